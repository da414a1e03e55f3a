#pragma once

// Helpers shared by the record-100 source tests: journal rows for the fixture
// database, the rows a statement returns and the record-100 lines of a file.

#include "GeradorTeste.h"
#include "config/Erro.h"
#include "data/Dataset.h"
#include "generator/Layout100.h"

#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVector>
#include <QtTest>

namespace fonte_teste {

using Colunas = QList<QPair<QString, QString>>;   // column, SQL literal

// Runs fixture rows; a refused statement fails the test (with the
// database's message) instead of ending the test program.
inline void executaSql(BancoTeste &banco, const QString &sql)
{
    try {
        banco.executa(sql);
    } catch (const Erro &e) {
        QFAIL(qPrintable(e.mensagem()));
    }
}

// INSERT of one row: `valores` are (column, literal) pairs, e.g. {"UG", "1"}.
inline QString insere(const QString &tabela, const Colunas &valores)
{
    QStringList nomes, literais;
    for (const auto &v : valores) {
        nomes << v.first;
        literais << v.second;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);\n")
        .arg(tabela, nomes.join(QLatin1Char(',')), literais.join(QLatin1Char(',')));
}

// One journal leg. Unless given: entity 1, 10 Feb 2015, group 1, account
// 62211000000, no amount.
inline QString lanca(Colunas valores)
{
    const Colunas padrao = {{"UG", "1"},         {"DATAE", "'2015-02-10'"}, {"GRUPO", "'1'"},
                            {"BALCO", "'62211000000'"}, {"DEBIT", "0"},      {"CREDI", "0"}};
    for (const auto &p : padrao) {
        bool dado = false;
        for (const auto &v : valores)
            dado = dado || v.first.compare(p.first, Qt::CaseInsensitive) == 0;
        if (!dado)
            valores << p;
    }
    return insere(QStringLiteral("CONDIA_TCE"), valores);
}

// Entity 1 of direct administration, sphere 1, court code 1231.
inline QString entidade(int numero = 1, int tipo = 1, int orgao = 1231, const QString &adm = "D")
{
    return insere(QStringLiteral("TABEMPRESA"), {{"EMPRESA", QString::number(numero)},
                                                 {"NOME", QStringLiteral("'ENTIDADE %1'").arg(numero)},
                                                 {"TIPO", QString::number(tipo)},
                                                 {"CODAUDESP", QString::number(orgao)},
                                                 {"ADM", "'" + adm + "'"}});
}

// The rows of the open dataset as maps of upper-case column name -> text
// (null -> "<null>", so that a null is told from an empty text).
inline QVector<QMap<QString, QString>> linhas(Dataset &ds)
{
    QVector<QMap<QString, QString>> r;
    for (ds.first(); !ds.eof(); ds.next()) {
        QMap<QString, QString> m;
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const QString nome = ds.campo(i).nome.toUpper();
            if (m.contains(nome))
                continue;   // a repeated name: the first one, as the processor reads it
            m.insert(nome, ds.value(i).isNull() ? QStringLiteral("<null>") : ds.asString(nome));
        }
        r << m;
    }
    return r;
}

inline QStringList nomesColunas(const Dataset &ds)
{
    QStringList r;
    for (int i = 0; i < ds.fieldCount(); ++i)
        r << ds.campo(i).nome.toUpper();
    return r;
}

// Field `numero` of a record-100 line, as the layout places it.
inline QString campo(const QString &linha, int numero)
{
    const CampoLayout100 &c = Layout100::campo(numero);
    return linha.mid(c.inicio - 1, c.tamanho);
}

inline QStringList registros100(const QStringList &linhasArquivo)
{
    QStringList r;
    for (const QString &l : linhasArquivo)
        if (l.startsWith(QLatin1String("100")))
            r << l;
    return r;
}

} // namespace fonte_teste
