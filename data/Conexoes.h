#pragma once

#include <QString>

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

// Opens and closes a throw-away connection to RetornaCaminho(key with its
// first "D" replaced by "B") + file name; true when that succeeded.
bool TestaBase(const Ambiente &amb, const QString &arquivo, const QString &chave);

// Sets up a throw-away connection the way TestaBase opens one: user and
// password of the accounting database, the database location, and a check
// that the client library named by the DLL setting loads (raises ErroBanco
// when it does not). Does not open.
void PreparaConexaoAvulsa(const Ambiente &amb, ConexaoBanco &c, const QString &banco);

// A connection name nobody else uses.
QString NomeConexaoAvulsa(const QString &prefixo);

// Location and parameters of a connection of its own to the events database
// "TCE.FDB" in the folder of path key "TB", with the TCE user and password
// of ZORB.INI (the event lookup of the commitment form uses one). May raise
// what RetornaCaminho raises.
void ParametrosEventos(const Ambiente &amb, ConexaoBanco &c);
