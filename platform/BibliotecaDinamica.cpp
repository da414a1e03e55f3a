/*
 * Gives one interface to the system's library loader: abre yields an opaque handle, simbolo looks
 * up addresses in it and fecha releases it.
 */
#include "platform/BibliotecaDinamica.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <QFile>
#include <dlfcn.h>
#endif

namespace BibliotecaDinamica {

#ifdef _WIN32

void *abre(const QString &arquivo, QString *erro)
{
    // utf16() is null-terminated, and its units are as wide as wchar_t on Windows, so the cast is
    // enough.
    HMODULE h = ::LoadLibraryW(reinterpret_cast<LPCWSTR>(arquivo.utf16()));
    if (!h && erro)
        *erro = QStringLiteral("código %1 do Windows").arg(::GetLastError());
    return reinterpret_cast<void *>(h);
}

void *simbolo(void *biblioteca, const char *nome)
{
    return reinterpret_cast<void *>(::GetProcAddress(static_cast<HMODULE>(biblioteca), nome));
}

void fecha(void *biblioteca)
{
    if (biblioteca)
        ::FreeLibrary(static_cast<HMODULE>(biblioteca));
}

QString clienteFirebirdPadrao()
{
    return QStringLiteral("fbclient.dll");
}

#else

void *abre(const QString &arquivo, QString *erro)
{
    // RTLD_NOW makes unresolved functions fail here, not at a later call; RTLD_LOCAL keeps the
    // library's symbols from serving others.
    void *h = ::dlopen(QFile::encodeName(arquivo).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h && erro)
        *erro = QString::fromLocal8Bit(::dlerror());
    return h;
}

void *simbolo(void *biblioteca, const char *nome)
{
    // dlsym may take a null handle as a search of the whole process, hence the test.
    return biblioteca ? ::dlsym(biblioteca, nome) : nullptr;
}

void fecha(void *biblioteca)
{
    if (biblioteca)
        ::dlclose(biblioteca);
}

QString clienteFirebirdPadrao()
{
    return QStringLiteral("libfbclient.so.2");
}

#endif

} // namespace BibliotecaDinamica
