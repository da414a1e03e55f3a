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
