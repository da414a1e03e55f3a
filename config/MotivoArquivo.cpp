/*
 * Picks the reason from the state of the path on disk at the time of the call, before falling back
 * to the error text kept in the QFile.
 */
#include "config/MotivoArquivo.h"

#include <QFile>
#include <QFileInfo>

QString MotivoFalhaAbertura(const QFile &f)
{
    const QFileInfo info(f.fileName());
    if (!info.exists())
        return QStringLiteral("o arquivo não existe");
    if (info.isDir())
        return QStringLiteral("é uma pasta, não um arquivo");
    if (!info.isReadable())
        return QStringLiteral("sem permissão de leitura");
    return f.errorString();
}
