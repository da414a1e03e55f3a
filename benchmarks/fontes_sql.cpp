// Prints the record-100 source statements of a period with the run's values
// written into the text, one statement per line ending in ";", in the order
// the run executes them. The performance script (benchmarks/desempenho.sh)
// hands them to isql-fb to time the database's share of a run on its own.
//
//   tcmpa_fontes_sql [--literal | --conjunto=SET] PERIODO ANO ENTIDADE   e.g. tcmpa_fontes_sql --literal 999 2015 0
//
// Without --literal: the statements as the generator builds them today, for a
// database whose commitment descriptions are stored in the character set SET
// (the generator reads it from the database; without --conjunto, the plain
// form it falls back to when it cannot). With
// it: the statements as first written (benchmarks/fontes-literais.sql, built
// into the program), the fixed baseline the generator's time is measured
// against, so that the baseline does not get faster when the generator does.

#include "benchmarks/FontesLiterais.h"
#include "generator/Fontes.h"
#include "generator/Periodos.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <cstdio>

namespace {

// The run filter of a period, as the run builds it: the period's dates as the
// database reads them, and the entity when one is chosen.
QString filtro(const QString &periodo, const QString &ano, const QString &entidade)
{
    const PeriodoGeracao *p = BuscaPeriodo(periodo);
    if (!p || p->inicio.isEmpty())
        return {};
    QString f = QStringLiteral("AND A.DATAE >= '") + p->inicio + ano + QStringLiteral("' AND A.DATAE <= '") + p->fim
        + ano + QStringLiteral("' ");
    if (entidade != QLatin1String("0"))
        f += QStringLiteral(" AND A.UG = '") + entidade + QStringLiteral("' ");
    return f;
}

// The first-written statements by title, built into the program.
QMap<QString, QString> literais()
{
    QFile arq(QStringLiteral(":/fontes-literais.sql"));
    return arq.open(QIODevice::ReadOnly) ? LeFontesLiterais(QString::fromUtf8(arq.readAll()))
                                         : QMap<QString, QString>();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    const bool literal = a.size() > 1 && a[1] == QLatin1String("--literal");
    if (literal)
        a.removeAt(1);
    QString conjunto;
    if (!literal && a.size() > 1 && a[1].startsWith(QLatin1String("--conjunto="))) {
        conjunto = a[1].mid(11);
        a.removeAt(1);
    }
    bool anoOk = false, entOk = false;
    if (a.size() != 4 || a[2].toInt(&anoOk) < 1900 || !anoOk || (a[3].toInt(&entOk), !entOk)) {
        std::fprintf(stderr, "uso: tcmpa_fontes_sql [--literal | --conjunto=CONJUNTO] PERIODO ANO ENTIDADE (ex.: 999 2015 0)\n");
        return 2;
    }
    const QString f = filtro(a[1], a[2], QString::number(a[3].toInt()));
    if (f.isEmpty()) {
        std::fprintf(stderr, "tcmpa_fontes_sql: período sem fontes de lançamentos: %s\n", qPrintable(a[1]));
        return 2;
    }
    const bool balanco = PeriodoDoTipo(a[1], TipoPeriodo::Balanco);
    QStringList sql;
    if (literal) {
        const QMap<QString, QString> l = literais();
        QStringList titulos = {"100 - LOA Atual - Despesa", "100 - LOA Atual - Receita",
                               "100 - Arrecadação de Receitas", "100 - Empenho/Anulação", "100 - Liquidação",
                               "100 - Financeiro", "100 - Registros Contabeis"};
        if (balanco)
            titulos << "100 - Apuração de Restos à Pagar" << "100 - Encerramento das Contas";
        for (const QString &t : titulos) {
            if (!l.contains(t)) {
                std::fprintf(stderr, "tcmpa_fontes_sql: comando literal ausente: %s\n", qPrintable(t));
                return 1;
            }
            sql << QString(l.value(t)).replace(QLatin1String("@FILTRO@"), f);
        }
    } else {
        sql = {SqlLoaAtualDespesa(f), SqlLoaAtualReceita(f), SqlArrecadacao(f), FonteEmpenho(conjunto).monta(f),
               SqlLiquidacao(f), SqlFinanceiro(f), SqlRegistrosContabeis(f)};
        if (balanco)
            sql << FonteRestosPagar(conjunto).monta(f) << FonteEncerramento(conjunto).monta(f);
    }
    for (const QString &s : sql)
        std::printf("%s;\n", s.toUtf8().constData());
    return 0;
}
