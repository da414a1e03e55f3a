/*
 * Declares the period and entity options and turns their text into a period entry and an entity
 * number. The period is checked first, so when both are wrong only the period is reported.
 */
#include "app/ArgumentosPeriodo.h"

#include "generator/Periodos.h"

#include <QCommandLineParser>

namespace {

// Takes ASCII digits only, so "-1", "+5" and "1.0" are refused, while "007" gives 7. `valor` is
// left untouched on refusal.
bool inteiroNaoNegativo(const QString &s, int &valor)
{
    // Nine digits at most keeps the largest value, 999999999, within a 32-bit int, so toInt cannot
    // overflow.
    if (s.isEmpty() || s.size() > 9)
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    valor = s.toInt();
    return true;
}

} // namespace

OpcoesPeriodoEntidade::OpcoesPeriodoEntidade()
    : periodo(QStringLiteral("period"), QStringLiteral("Período: 401, 402, 403, 901 (LOA) ou 999 (Balanço Geral)."),
              QStringLiteral("CÓDIGO")),
      entidade(QStringLiteral("entity"), QStringLiteral("Número da entidade; 0 para todas (consolidado)."),
               QStringLiteral("N"))
{
}

QString LePeriodoEntidade(const QCommandLineParser &parser, const OpcoesPeriodoEntidade &opcoes,
                          const PeriodoGeracao *&periodo, int &entidade)
{
    const QString codigo = parser.value(opcoes.periodo).trimmed();
    // Null for an unknown code; the caller may use `periodo` only when the returned message is
    // empty.
    periodo = BuscaPeriodo(codigo);
    if (!periodo)
        return QStringLiteral("Período desconhecido: \"") + codigo + QStringLiteral("\". Use 401, 402, 403, 901 ou 999.");
    // Zero passes here, as it means all entities. Whether the number exists in the database is not
    // checked at this point.
    if (!inteiroNaoNegativo(parser.value(opcoes.entidade).trimmed(), entidade))
        return QStringLiteral("Entidade inválida: \"") + parser.value(opcoes.entidade)
            + QStringLiteral("\". Informe o número da entidade, ou 0 para todas.");
    return {};
}
