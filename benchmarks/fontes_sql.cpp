// Prints the record-100 source statements of a period as the generator builds
// them, with the run's values written into the text, one statement per line
// ending in ";", in the order the run executes them. The performance script
// (benchmarks/desempenho.sh) hands them to isql-fb to time the database's
// share of a run on its own.
//
//   tcmpa_fontes_sql PERIODO ANO ENTIDADE      e.g. tcmpa_fontes_sql 999 2015 0

#include "generator/Fontes.h"
#include "generator/Periodos.h"

#include <QCoreApplication>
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    bool anoOk = false, entOk = false;
    if (a.size() != 4 || a[2].toInt(&anoOk) < 1900 || !anoOk || (a[3].toInt(&entOk), !entOk)) {
        std::fprintf(stderr, "uso: tcmpa_fontes_sql PERIODO ANO ENTIDADE (ex.: 999 2015 0)\n");
        return 2;
    }
    const QString f = filtro(a[1], a[2], QString::number(a[3].toInt()));
    if (f.isEmpty()) {
        std::fprintf(stderr, "tcmpa_fontes_sql: período sem fontes de lançamentos: %s\n", qPrintable(a[1]));
        return 2;
    }
    QStringList sql = {SqlLoaAtualDespesa(f), SqlLoaAtualReceita(f), SqlArrecadacao(f), SqlEmpenho(f),
                       SqlLiquidacao(f), SqlFinanceiro(f), SqlRegistrosContabeis(f)};
    if (a[1] == QLatin1String("999"))
        sql << SqlRestosPagar(f) << SqlEncerramento(f);
    for (const QString &s : sql)
        std::printf("%s;\n", s.toUtf8().constData());
    return 0;
}
