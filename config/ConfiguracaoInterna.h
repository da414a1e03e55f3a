#pragma once

// Helpers shared by the configuration sources and the connection set-up
// (data/Conexoes); not part of the interface the rest of the program uses.

#include "config/ArquivoIni.h"
#include "config/Configuracao.h"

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

// True when the DLL setting may be handed to the loader: a bare file name of
// sane length, or a path of sane length that names a file.
bool bibliotecaAceitavel(const QString &biblioteca);

// True when the shared library is acceptable and can be loaded (it is
// unloaded again).
bool bibliotecaCarrega(const QString &biblioteca);

// A setting as a message shows it: a very long one by its start and end.
QString nomeNaMensagem(const QString &texto);

} // namespace configuracao
