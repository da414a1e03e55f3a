#include "config/ConfiguracaoInterna.h"

#include <QFile>
#include <QLibrary>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace configuracao {

QString bibliotecaPadrao(const Ambiente &amb)
{
    return amb.bibliotecaCliente.trimmed().isEmpty() ? QStringLiteral("libfbclient.so.2") : amb.bibliotecaCliente;
}

bool bibliotecaCarrega(const QString &biblioteca)
{
    if (biblioteca.trimmed().isEmpty())
        return false;
#ifdef Q_OS_UNIX
    void *h = ::dlopen(QFile::encodeName(biblioteca).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h)
        return false;
    ::dlclose(h);
    return true;
#else
    QLibrary lib(biblioteca);
    const bool ok = lib.load();
    if (ok)
        lib.unload();
    return ok;
#endif
}

} // namespace configuracao
