/*
 * Derives the line count from the size alone, without opening the file: 2404 bytes divided by 1202
 * give 2 lines.
 */
#include "app/ArquivoGravado.h"

#include "generator/LayoutRegistro.h"

#include <QDir>
#include <QFileInfo>

QString LinhaArquivoGravado(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    const qint64 linhas = info.size() / (LayoutRegistro::TamanhoLinha + 2);
    return QStringLiteral("Arquivo gravado: %1 (%2 linhas)")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath())))
        .arg(linhas);
}
