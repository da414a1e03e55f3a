#pragma once

#include "data/Dataset.h"
#include "data/LeituraXml.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>


// Reader of the XML data packet written by client datasets:
//   <DATAPACKET><METADATA><FIELDS><FIELD attrname=".." fieldtype=".." WIDTH=".."/>...
//   </FIELDS></METADATA><ROWDATA><ROW NAME="value" .../>...</ROWDATA></DATAPACKET>
// A value missing from a ROW is null. Rows deleted or superseded by a later
// version (RowState bits 1 and 2) are left out. Files come either as UTF-8 with
// an encoding declaration or as Windows-1252 bytes without one.
struct PacoteXml {
    QList<Dataset::Campo> campos;
    QVector<QVector<QVariant>> linhas; // values typed as the fields (see Dataset)
};

// Raises ErroArquivo naming the file when it cannot be read, is not a
// regular file (a pipe, a device, a folder) or is larger than the bound, and
// Erro naming the file when it is not a data packet. The file is parsed a
// block at a time: memory holds the rows, not the file's text.
PacoteXml LePacoteXml(const QString &arquivo, const LeituraXml &leitura = {});
PacoteXml LePacoteXml(const QByteArray &conteudo, const QString &nomeArquivo);

// Windows-1252 bytes to text (all 256 values; the five unassigned ones map to
// the control characters of the same number).
QString DeWindows1252(QByteArrayView bytes);
