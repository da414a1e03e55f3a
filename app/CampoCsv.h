#pragma once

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
