#pragma once

#include <QString>

// Shared libraries loaded at run time through the platform's own loader
// (dlopen on Unix, LoadLibraryW on Windows). A library stays loaded for the
// life of the process once a symbol of it is in use.
namespace BibliotecaDinamica {

// Opens the library `arquivo` (a bare name is searched the platform's way).
// Null when it cannot be loaded; `erro` then gets the loader's reason.
void *abre(const QString &arquivo, QString *erro = nullptr);
// The address of `nome` in an open library; null when absent.
void *simbolo(void *biblioteca, const char *nome);
void fecha(void *biblioteca);

// The Firebird client's file name on this platform, used when ZORB.INI's
// DLL key is empty: "fbclient.dll" on Windows, "libfbclient.so.2" elsewhere.
QString clienteFirebirdPadrao();

} // namespace BibliotecaDinamica
