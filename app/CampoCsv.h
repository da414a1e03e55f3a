#pragma once

#include <QByteArray>
#include <QString>

// One value of a CSV line separated by ";": quoted (inner quotes doubled) only
// when it holds the separator, a quote or a line break, so that the log and
// the checker's findings open the same way in a spreadsheet.
inline QString campoCsv(const QString &valor)
{
    if (!valor.contains(QLatin1Char(';')) && !valor.contains(QLatin1Char('"'))
        && !valor.contains(QLatin1Char('\r')) && !valor.contains(QLatin1Char('\n')))
        return valor;
    QString v = valor;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// The bytes of a CSV file: UTF-8 after its byte-order mark, which a
// spreadsheet on Windows needs to read the accents as UTF-8 (without it the
// text is taken as the local code page).
inline QByteArray bytesCsv(const QString &texto)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + texto.toUtf8();
}
