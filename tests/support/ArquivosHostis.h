#pragma once

#include <QFile>
#include <QString>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Files a reader must refuse without reading them: a named pipe (no writer
// ever comes), a link to /dev/zero (it never ends) and a file one byte past
// the reader's bound (holes only: no disk taken).
namespace arquivoshostis {

enum class Forma { Pipe, Zero, Grande };

// Whether the system has named pipes (the POSIX ones).
constexpr bool TemPipe =
#ifdef Q_OS_UNIX
    true;
#else
    false;
#endif

// Creates the file at `caminho` (nothing there yet); `limite` is the
// reader's bound, for Grande. Empty on success, else what failed.
inline QString cria(const QString &caminho, Forma forma, qint64 limite = 0)
{
    switch (forma) {
    case Forma::Pipe:
#ifdef Q_OS_UNIX
        if (::mkfifo(QFile::encodeName(caminho).constData(), 0600) != 0)
            return QStringLiteral("mkfifo falhou: ") + caminho;
        return {};
#else
        return QStringLiteral("sem pipes com nome neste sistema");
#endif
    case Forma::Zero:
        return QFile::link(QStringLiteral("/dev/zero"), caminho) ? QString()
                                                                 : QStringLiteral("link falhou: ") + caminho;
    case Forma::Grande: {
        QFile f(caminho);
        return f.open(QIODevice::WriteOnly) && f.resize(limite + 1) ? QString()
                                                                    : QStringLiteral("resize falhou: ") + caminho;
    }
    }
    return QStringLiteral("forma desconhecida");
}

} // namespace arquivoshostis
