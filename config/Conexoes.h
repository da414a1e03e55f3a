#pragma once

class TDM;
class ConexaoBanco;
struct Ambiente;
class ServicoMensagens;

// Installs the before-connect steps and the connection parameters of the
// data module's three connections (Conexao, cxPCASP, CxTce). Called by the
// data module's constructor; nothing opens here.
void ConfiguraConexoes(TDM &dm);

// Parameters of a throw-away connection to the accounting database or a
// TABDEF database (user, password, dialect...), as TestaBase uses them.
void ParametrosPadrao(const Ambiente &amb, ConexaoBanco &c);

// Location and parameters of a connection of its own to the events database
// "TCE.FDB" in the folder of path key "TB", with the TCE user and password
// of ZORB.INI (the event lookup of the commitment form uses one). May raise
// what RetornaCaminho raises.
void ParametrosEventos(const Ambiente &amb, ConexaoBanco &c);
