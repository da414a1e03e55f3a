#pragma once

// Reading of benchmarks/fontes-literais.sql, the record-100 source statements
// as first written, shared by the benchmark's statement printer and the
// oracle test.

#include <QMap>
#include <QString>
#include <QStringList>

// The statements by source title: each "/* <title> */" line is followed by its
// statement, on one line ending in ";" (left out of the text returned).
inline QMap<QString, QString> LeFontesLiterais(const QString &arquivo)
{
    QMap<QString, QString> r;
    QString titulo;
    for (const QString &linha : arquivo.split(QLatin1Char('\n'))) {
        if (linha.startsWith(QLatin1String("/* 100 - ")) && linha.endsWith(QLatin1String(" */")))
            titulo = linha.mid(3, linha.size() - 6);
        else if (!titulo.isEmpty() && linha.endsWith(QLatin1Char(';'))) {
            r.insert(titulo, linha.chopped(1));
            titulo.clear();
        }
    }
    return r;
}
