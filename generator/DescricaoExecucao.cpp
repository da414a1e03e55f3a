/*
 * Turns a period code, an entity and a year into the checked description of a run, and derives
 * from it the filter on the journal. The constructor throws before it computes a date, so an
 * existing object has a known period and a non-negative entity. The filter's text and its values
 * come from two methods that must branch on the same conditions.
 */
#include "generator/DescricaoExecucao.h"

#include "config/Erro.h"

namespace {

// "dd.mm." of the period table and the year: the day, or a null date.
QDate diaDoPeriodo(const QString &diaMes, int ano)
{
    if (diaMes.isEmpty())
        return {};
    // The day is at positions 0-1 and the month at 3-4: "31.12." with 2014 gives 31 December 2014.
    return QDate(ano, diaMes.mid(3, 2).toInt(), diaMes.left(2).toInt());
}

} // namespace

DescricaoExecucao::DescricaoExecucao(QStringView codigoPeriodo, int entidade, int ano, const QString &pasta,
                                     bool retificadora, const QString &declaracao, ModoEventos eventos)
    : m_entidade(entidade), m_ano(ano), m_retificadora(retificadora), m_declaracao(declaracao),
      m_eventos(eventos), m_pasta(pasta)
{
    const PeriodoGeracao *p = BuscaPeriodo(codigoPeriodo);
    if (!p)
        throw Erro(codigoPeriodo.trimmed().isEmpty()
                       ? QStringLiteral("Selecione a Referência!")
                       : QStringLiteral("Referência desconhecida: ") + codigoPeriodo.toString());
    if (entidade < 0)
        throw Erro(QStringLiteral("Entidade inválida para a geração: %1.").arg(entidade));
    if (ano < 1900 || ano > 9999)
        throw ErroConversao(QStringLiteral("Exercício inválido para a geração: %1.").arg(ano));
    m_periodo = *p;
    m_inicio = diaDoPeriodo(p->inicio, ano);
    m_fim = diaDoPeriodo(p->fim, ano);
    // arquivo() joins folder and file name directly, so the separator is added here; an empty
    // folder stays empty, since a lone slash would mean the root.
    if (!m_pasta.isEmpty() && !m_pasta.endsWith(QLatin1Char('/')) && !m_pasta.endsWith(QLatin1Char('\\')))
        m_pasta += QLatin1Char('/');
}

bool DescricaoExecucao::modoBalanco() const
{
    return balanco() && m_ano >= 2014;
}

QString DescricaoExecucao::condicaoDiario() const
{
    if (!temDatas())
        return {};
    // The placeholders run start, end, entity, the order in which valoresDiario() lists its
    // values; entity 0 leaves two of each.
    QString s = QStringLiteral("AND A.DATAE >= ? AND A.DATAE <= ? ");
    if (!todasEntidades())
        s += QStringLiteral(" AND A.UG = ? ");
    return s;
}

QVariantList DescricaoExecucao::valoresDiario() const
{
    if (!temDatas())
        return {};
    QVariantList v{m_inicio, m_fim};
    if (!todasEntidades())
        v << m_entidade;
    return v;
}

bool DeclaracaoValida(const QString &declaracao)
{
    if (declaracao.size() > DigitosDeclaracao)
        return false;
    for (const QChar c : declaracao)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString TextoDeclaracaoInvalida(const QString &declaracao)
{
    return QStringLiteral("Código da Última Declaração inválido: \"%1\". Informe só os dígitos do código (até %2).")
        .arg(declaracao)
        .arg(DigitosDeclaracao);
}
