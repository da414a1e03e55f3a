#pragma once

// Helpers shared by the configuration sources (not part of the interface the
// rest of the program uses).

#include "config/ArquivoIni.h"
#include "config/Configuracao.h"

class ConexaoBanco;

namespace configuracao {

// The program folder as a path ending with a separator ("/" appended unless it
// already ends with "/" or "\").
QString pastaPrograma(const Ambiente &amb);

// ZORB.INI of the program folder itself (never the per-user copy).
ArquivoIni iniDoPrograma(const Ambiente &amb);

// ZORB.INI of the folder LocalizaIni gives.
ArquivoIni iniEmUso(const Ambiente &amb);

// Library that plays the part of the Firebird client for this process:
// `Ambiente::bibliotecaCliente`, or the platform's default client library.
QString bibliotecaPadrao(const Ambiente &amb);

// True when the shared library can be loaded (it is unloaded again).
bool bibliotecaCarrega(const QString &biblioteca);

// Sets up a throw-away connection the way TestaBase opens one: user and
// password of the accounting database, the database location, and a check
// that the client library named by the DLL setting loads (raises ErroBanco
// when it does not). Does not open.
void preparaConexaoAvulsa(const Ambiente &amb, ConexaoBanco &c, const QString &banco);

// A connection name nobody else uses.
QString nomeConexaoAvulsa(const QString &prefixo);

} // namespace configuracao
