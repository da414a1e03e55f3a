// The reconciliation of record 100 with the journal, after the sources have
// been read, in the run's snapshot.
//
// One statement sums the journal legs of the period (and those without a
// date, which belong to no period) by entity, journal event, and whether
// each source's written condition selects them; the sums give, per source,
// entity and side, what the source should carry, and what it cannot
// (no date, no amount, no row for one of its inner joins). The journal less
// those must be what the engine's lines carry; any other difference is
// logged too. Only a source with such legs, or an allocation that record 020
// leaves out, runs a second statement that names them one by one.

#include "generator/Reconciliacao.h"

#include "config/Erro.h"
#include "data/BaseDados.h"
#include "data/ComandoBanco.h"
#include "data/Decimal.h"
#include "generator/DescricaoExecucao.h"
#include "generator/MotorRegistro100.h"
#include "generator/Registro100.h"
#include "generator/SaidaGeracao.h"

#include <QRegularExpression>
#include <QSet>
#include <map>

namespace {

const QString Titulo = QStringLiteral("Conciliação do Diário");
// More legs than this are counted in one row instead of one row each: the
// totals stay complete, and the log stays readable.
constexpr int MaximoListados = 10000;

// "D" / "C" as the log says them.
QString nomeLado(QChar lado)
{
    return lado == QLatin1Char('D') ? QStringLiteral("débito") : QStringLiteral("crédito");
}

// A join of a source read inside out: "INNER JOIN TABEMPRESA C ON C.EMPRESA =
// A.UG" drops a leg whose A.UG no row of TABEMPRESA holds.
struct JuncaoInterna {
    // For the join above these hold TABEMPRESA, C, EMPRESA and UG, all upper-cased by leFonte, so
    // that colunaDiario can be looked up among the column names planoSoma collects.
    QString tabela, alias, coluna, colunaDiario;
    // A join that is inner in both branches gives two entries, one per side, since a leg's debit
    // and credit are judged apart.
    QChar lado;   // the branch that has it
};

// One source as the reconciliation reads it.
struct Fonte {
    // It is also the key by which comparaComLinhas finds the source of a line total, so two
    // sources with one title could not be told apart there.
    QString titulo;
    QString condicao;              // its written condition on the journal, in parentheses
    QVector<JuncaoInterna> internas;
    QStringList juncoes;           // the joins the listing needs, inner ones read as left ones
    // Either is a typed NULL when the source has no EVENTO column, so the listing's column
    // positions don't shift.
    QString eventoDebito, eventoCredito;   // its EVENTO column, without the alias
    // When false, the totals of this source are kept under an empty entity and compared for the
    // source as a whole.
    bool porEntidade = false;      // its EMPRESA column is the journal's entity
    bool temFicha = false;         // its allocation is the journal row's (B, DESDIS by FICHA_DES)
};

// Finds the X of "X.COLUMN". The lookbehind keeps it from starting in the middle of a word, right
// after a quote or after another dot.
const QRegularExpression &reAlias()
{
    static const QRegularExpression re(QStringLiteral("(?<![\\w'.])([A-Za-z]\\w*)\\."));
    return re;
}

// The aliases are upper-cased, so callers can compare them with "A" or with aliasDaJuncao without
// regard to how the SQL was typed.
QSet<QString> aliasesDe(const QString &texto)
{
    QSet<QString> r;
    // Quoted texts ('3.1.275.1') are no aliases.
    QString semTextos = texto;
    // The quotes stay and only their content goes, so the text around a literal keeps its shape
    // for the alias search.
    semTextos.replace(QRegularExpression(QStringLiteral("'[^']*'")), QStringLiteral("''"));
    for (auto it = reAlias().globalMatch(semTextos); it.hasNext();)
        r.insert(it.next().captured(1).toUpper());
    return r;
}

// Cuts a trailing column name, so "A.UG AS EMPRESA" gives "A.UG". The pattern must reach the end
// of the text, which leaves the AS inside "CAST(NULL AS VARCHAR(10))" alone.
QString semAlias(const QString &expressao)
{
    static const QRegularExpression re(QStringLiteral("\\s+AS\\s+\\w+\\s*$"), QRegularExpression::CaseInsensitiveOption);
    QString e = expressao;
    e.remove(re);
    return e;
}

// "LEFT JOIN DESDIS B ON ..." gives "B". A join without an alias gives an empty string, which no
// set from aliasesDe can contain, so leFonte would leave that join out of the listing.
QString aliasDaJuncao(const QString &juncao)
{
    static const QRegularExpression re(QStringLiteral("JOIN\\s+\\w+\\s+(\\w+)\\s+ON\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(juncao);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// An inner join would drop the very legs the listing has to name. As a left join it keeps them,
// with a null key column that listaLancamentos tests. The 10 is the length of "INNER JOIN".
QString comoEsquerda(const QString &juncao)
{
    QString j = juncao.trimmed();
    if (j.startsWith(QLatin1String("INNER JOIN"), Qt::CaseInsensitive))
        j = QStringLiteral("LEFT JOIN") + j.mid(10);
    return j;
}

// Reads a source's pieces; raises Erro for a piece the reconciliation cannot
// follow (a condition on a joined table, an inner join on anything but a
// journal column), so that a new source is never reconciled wrongly.
Fonte leFonte(const FonteRegistro100 &f)
{
    Fonte r;
    r.titulo = f.titulo;
    QString cond = f.comando.condicao.trimmed();
    // The keyword goes because the condition is used inside CASE WHEN in planoSoma and next to
    // other tests in listaLancamentos.
    if (cond.startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive))
        cond = cond.mid(5).trimmed();
    // The summing statement reads CONDIA_TCE A and no other table, so a condition naming another
    // alias could not be evaluated there.
    for (const QString &a : aliasesDe(cond))
        if (a != QLatin1String("A"))
            throw Erro(QStringLiteral("A conciliação do diário não acompanha a condição da fonte \"%1\".").arg(f.titulo));
    // Without the parentheses, an OR in the condition would bind wrongly with the period filter
    // that listaLancamentos adds with AND.
    r.condicao = QLatin1Char('(') + cond + QLatin1Char(')');

    // The accepted shape is one equality, with the joined table's column on the left and a journal
    // column on the right. The anchors refuse a further AND, which chavesDe could not reproduce
    // with its plain set of keys.
    static const QRegularExpression reInterna(
        QStringLiteral("^INNER JOIN\\s+(\\w+)\\s+(\\w+)\\s+ON\\s+(\\w+)\\.(\\w+)\\s*=\\s*A\\.(\\w+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList todas;
    for (const Trecho &j : f.comando.juncoes) {
        // The two branches of a source may join differently, for example inner for the debit and
        // left for the credit. Each is read by itself so that a missing key costs only the side
        // that has the inner join.
        for (const QChar lado : {QLatin1Char('D'), QLatin1Char('C')}) {
            const QString texto = j.doRamo(lado == QLatin1Char('C')).trimmed();
            if (!texto.startsWith(QLatin1String("INNER"), Qt::CaseInsensitive))
                continue;
            const auto m = reInterna.match(texto);
            // The alias before the dot must be the one the join declares; otherwise the column
            // would belong to another table than the one whose keys are read.
            if (!m.hasMatch() || m.captured(3).compare(m.captured(2), Qt::CaseInsensitive) != 0)
                throw Erro(QStringLiteral("A conciliação do diário não acompanha a junção \"%1\" da fonte \"%2\".")
                               .arg(texto, f.titulo));
            r.internas.append({m.captured(1).toUpper(), m.captured(2).toUpper(), m.captured(4).toUpper(),
                               m.captured(5).toUpper(), lado});
        }
        // The listing runs one statement for both sides, so the branches must agree once inner
        // joins are read as left ones. Inner against left on the same table passes; two different
        // tables or ON clauses raise the error.
        const QString esquerda = comoEsquerda(j.doRamo(false));
        if (esquerda != comoEsquerda(j.doRamo(true)))
            throw Erro(QStringLiteral("A conciliação do diário não acompanha as junções da fonte \"%1\".").arg(f.titulo));
        todas << esquerda;
    }
    // The join is recognised by its exact text, after comoEsquerda has trimmed it and made it a
    // left join. Writing it differently in a source turns off the allocation test for that source.
    r.temFicha = todas.contains(QStringLiteral("LEFT JOIN DESDIS B ON B.FICHA = A.FICHA_DES"));

    // posicao counts from one, hence the "- 1" on the index; a result that is not positive means
    // the source has no such column.
    const int ev = f.comando.posicao(QStringLiteral("EVENTO"));
    if (ev > 0) {
        r.eventoDebito = semAlias(f.comando.colunas[ev - 1].doRamo(false));
        r.eventoCredito = semAlias(f.comando.colunas[ev - 1].doRamo(true));
    } else {
        r.eventoDebito = r.eventoCredito = QStringLiteral("CAST(NULL AS VARCHAR(10))");
    }
    const int emp = f.comando.posicao(QStringLiteral("EMPRESA"));
    r.porEntidade = emp > 0 && semAlias(f.comando.colunas[emp - 1].debito).trimmed().compare(
                                   QLatin1String("A.UG"), Qt::CaseInsensitive) == 0;

    // The joins the listing reads: those of its event and inner-join keys
    // and the allocation, with the joins they stand on.
    QSet<QString> precisa = aliasesDe(r.eventoDebito) + aliasesDe(r.eventoCredito);
    // The listing tests the joined key for null, so the join must be there even if no event
    // expression reads from it.
    for (const JuncaoInterna &i : r.internas)
        precisa.insert(i.alias);
    if (r.temFicha)
        precisa.insert(QStringLiteral("B"));
    // Repeats until a pass adds no alias. If a needed join X is written ON X.K = B.FICHA, the
    // first pass adds B and a later one adds what B's own join refers to. The set only grows and
    // the joins are finite, so the loop ends.
    for (bool mudou = true; mudou;) {
        mudou = false;
        for (const QString &j : todas)
            if (precisa.contains(aliasDaJuncao(j)))
                for (const QString &a : aliasesDe(j))
                    if (!precisa.contains(a)) {
                        precisa.insert(a);
                        mudou = true;
                    }
    }
    // The joins keep the order of the source, so a join still comes after the ones its ON clause
    // refers to.
    for (const QString &j : todas)
        if (precisa.contains(aliasDaJuncao(j)))
            r.juncoes << j;
    return r;
}

// The run's legs: its entity, its dates, and the legs without a date.
ComandoSql filtroDoPeriodo(const DescricaoExecucao &d)
{
    // Both dates are inclusive. The values follow the order of the question marks: start, end,
    // then the entity if the run has one. planoSoma has a filter of its own that must select the
    // same legs, or the sums and the listing would disagree.
    ComandoSql f{QStringLiteral("((A.DATAE >= ? AND A.DATAE <= ?) OR A.DATAE IS NULL)"), {d.inicio(), d.fim()}};
    if (!d.todasEntidades()) {
        f.texto += QStringLiteral(" AND A.UG = ?");
        f.valores << d.entidade();
    }
    return f;
}

// The statement that sums the period's journal for the sources, and the
// journal columns it groups by before the event and the sources' flags.
struct PlanoSoma {
    ComandoSql sql;
    QStringList colunasDiario;
};
// Declared ahead because Conciliacao calls it, while the definition comes after the class.
PlanoSoma planoSoma(const QVector<Fonte> &fontes, const DescricaoExecucao &d);

// 0 a leg with an amount, 1 one whose amount is null, 2 one of zero on both
// sides (no leg for any source's amount test).
const QString ClasseValor = QStringLiteral(
    "CASE WHEN COALESCE(A.DEBIT, 0) <> 0 OR COALESCE(A.CREDI, 0) <> 0 THEN 0 "
    "WHEN A.DEBIT IS NULL OR A.CREDI IS NULL THEN 1 ELSE 2 END");
// Needs DESDIS under the alias B. Where a left join found no allocation, B is all null and the
// first tests fail; NOT EXISTS alone would be true for such a row. An allocation whose own
// FONCODIGO is null does count as unregistered.
const QString SemFonteCadastrada = QStringLiteral(
    "B.FICHA IS NOT NULL AND B.EXTRA = 'N' AND NOT EXISTS (SELECT 1 FROM FONCODIGO FC WHERE FC.FONCODIGO = "
    "B.FONCODIGO)");

// Identifies one total on both sides of the comparison. The source is an index into m_fontes, and
// the entity is empty for a source without porEntidade, so the maps must be filled by the same
// rule to meet.
struct ChaveFonte {
    int fonte;
    QString entidade;
    QChar lado;
    bool operator<(const ChaveFonte &o) const
    {
        return std::tie(fonte, entidade, lado) < std::tie(o.fonte, o.entidade, o.lado);
    }
};

// For a source the legs are those with a non-zero amount on that side; for the excluded events
// they are plain journal rows.
struct Totais {
    SomaValores valor;
    qlonglong legs = 0;
};

// Per event of the file, the figures the log shows.
struct TotaisEvento {
    SomaValores arquivo[2], perdidos[2], listados[2];
    qlonglong nListados = 0;
};

int indiceLado(QChar lado) { return lado == QLatin1Char('D') ? 0 : 1; }

// Runs once per object: executa sums the journal, lists the problem legs, compares with the
// engine's lines and logs the totals. The steps hand over through the member maps, so none can run
// before the one that fills its input.
class Conciliacao {
public:
    // leFonte raises here, before any statement is run, if a source cannot be followed. The
    // position in m_fontes becomes the source's number in the flags, the keys and the listing.
    Conciliacao(const DescricaoExecucao &d, TDM &dm, SaidaGeracao &saida, MotorRegistro100 &motor, bool sempreTotais)
        : m_d(d), dm(dm), saida(saida), motor(motor), m_sempreTotais(sempreTotais)
    {
        for (const FonteRegistro100 &f : motor.fontesExecutadas())
            m_fontes.append(leFonte(f));
    }

    void executa()
    {
        if (m_fontes.isEmpty())
            return;
        // Decides in m_listar which sources need the second statement, and must therefore come
        // before the loop below.
        somaDiario();
        const bool fichasSemFonte = existemFichasSemFonte();
        // The sums cannot show an unregistered funding source, because DESDIS is not in that
        // statement. Sources with an allocation are therefore listed whenever such an allocation
        // exists, even if nothing of theirs was lost.
        for (int i = 0; i < m_fontes.size(); ++i)
            if (m_listar.contains(i) || (fichasSemFonte && m_fontes[i].temFicha))
                listaLancamentos(i);
        // Must follow the listing: it subtracts what registra put in m_listadosPerdidos, and
        // without that each lost leg would show up again as an unexplained difference.
        comparaComLinhas();
        if (m_listados > 0 || m_diferencas > 0 || m_sempreTotais)
            registraTotais();
    }

private:
    // The keys of an inner join's table (TABEMPRESA: a few rows).
    const QSet<QString> &chavesDe(const JuncaoInterna &j)
    {
        const QString id = j.tabela + QLatin1Char('.') + j.coluna;
        auto it = m_chaves.find(id);
        if (it != m_chaves.end())
            return *it;
        Dataset ds(QStringLiteral("CdsConciliacao"));
        ds.setConexao(&dm.Conexao);
        dm.consulta(ds, QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL").arg(j.coluna, j.tabela));
        QSet<QString> chaves;
        // Keys are trimmed, as are the journal values they are compared with, so padding in a
        // fixed-width column makes no difference.
        for (ds.first(); !ds.eof(); ds.next())
            chaves.insert(TextoValor(ds.value(0)).trimmed());
        return *m_chaves.insert(id, chaves);
    }

    void somaDiario()
    {
        // The plan is built even when the cursor was opened ahead, because its column list tells
        // where each value stands in the rows. That cursor must come from the same sources in the
        // same order.
        const PlanoSoma plano = planoSoma(m_fontes, m_d);
        const QStringList &colunasDiario = plano.colunasDiario;
        // Read ahead with the sources, when the run had the connections.
        std::unique_ptr<ComandoBanco> adiante = motor.tomaSomaDoDiario();
        // The destructor closes the dataset on every way out, also when an exception leaves the
        // loop. Sequential mode is set in the constructor because it has to be chosen before the
        // dataset is opened.
        struct LeituraSequencial {
            Dataset ds{QStringLiteral("CdsConciliacao")};
            LeituraSequencial() { ds.setSequencial(true); }
            ~LeituraSequencial() { ds.close(); }
        } leitura;
        Dataset &ds = leitura.ds;
        ds.setConexao(&dm.Conexao);
        if (adiante)
            ds.abreComCursor(std::move(adiante), plano.sql.texto);
        else
            dm.consulta(ds, plano.sql.texto, plano.sql.valores);
        // Row layout: journal columns, undated flag, amount class, one flag per source, row count,
        // two sums, two leg counts. With 4 journal columns and 3 sources, the flags start at 6,
        // the count is at 9, the sums at 10 and 11, the leg counts at 12 and 13. It must match the
        // select list of planoSoma.
        const int nDiario = int(colunasDiario.size());
        const int iEvento = 1, iSemData = nDiario, iClasse = nDiario + 1, iFlags = nDiario + 2;
        const int iN = iFlags + int(m_fontes.size());
        // The rows are read forward once, starting at the current one, with no call to first() as
        // in the other loops.
        for (; !ds.eof(); ds.next()) {
            saida.verificaCancelamento();
            QHash<QString, QString> diario;
            for (int c = 0; c < nDiario; ++c)
                diario.insert(colunasDiario[c], TextoValor(ds.value(c)).trimmed());
            const int classe = int(ds.value(iClasse).toInt());
            const bool semData = ds.value(iSemData).toInt() == 1;
            const qlonglong n = ds.value(iN).toLongLong();
            const QVariant valores[2] = {ds.value(iN + 1), ds.value(iN + 2)};
            const qlonglong pernas[2] = {ds.value(iN + 3).toLongLong(), ds.value(iN + 4).toLongLong()};
            bool alguma = false;
            for (int i = 0; i < m_fontes.size(); ++i) {
                // A group may be selected by more than one source; it then counts for each of
                // them, as each would carry it.
                if (ds.value(iFlags + i).toInt() != 1)
                    continue;
                alguma = true;
                // A leg of zero on both sides is still marked as selected, but adds nothing to the
                // source; the test after the loop counts it among the excluded ones.
                if (classe == 2)
                    continue;
                const Fonte &f = m_fontes[i];
                const QString entidade = f.porEntidade ? diario.value(QStringLiteral("UG")) : QString();
                // A null amount adds nothing to the sums and could not be seen as a difference, so
                // the class alone sends the source to the listing.
                if (classe == 1)
                    m_listar.insert(i);
                for (const QChar lado : {QLatin1Char('D'), QLatin1Char('C')}) {
                    const int k = indiceLado(lado);
                    // This total includes the legs that cannot reach the file. They are taken off
                    // later, once the listing has named them.
                    Totais &t = m_diario[{i, entidade, lado}];
                    t.valor.soma(TextoValor(valores[k]));
                    t.legs += pernas[k];
                    bool perdida = semData;
                    // Repeats the inner join in memory: the key's absence from the joined table
                    // means the database would have dropped the leg. With an inner join on the
                    // debit branch only, the credit of the same leg is not lost.
                    for (const JuncaoInterna &j : f.internas)
                        if (j.lado == lado && !chavesDe(j).contains(diario.value(j.colunaDiario)))
                            perdida = true;
                    // A side without a non-zero amount has nothing to lose, so an undated debit
                    // does not mark the credit side.
                    if (perdida && pernas[k] > 0) {
                        Totais &p = m_perdidos[{i, entidade, lado}];
                        p.valor.soma(TextoValor(valores[k]));
                        p.legs += pernas[k];
                        m_listar.insert(i);
                    }
                }
            }
            // These groups belong to no source or have no amount. They are counted under the
            // journal's own event, by rows, for the closing line of the totals.
            if (!alguma || classe == 2) {
                Totais &e = m_excluidos[TextoValor(ds.value(iEvento)).trimmed()];
                e.legs += n;
                e.valor.soma(TextoValor(valores[0]));
            }
        }
    }

    // One cheap look before the listing: FIRST 1 stops at the first allocation found, and with
    // none the sources that lost nothing need no second statement.
    bool existemFichasSemFonte()
    {
        Dataset ds(QStringLiteral("CdsConciliacao"));
        ds.setConexao(&dm.Conexao);
        QString sql = QStringLiteral("SELECT FIRST 1 B.FICHA FROM DESDIS B WHERE ") + SemFonteCadastrada;
        QVariantList valores;
        if (!m_d.todasEntidades()) {
            sql += QStringLiteral(" AND B.EMPRESA = ?");
            valores << m_d.entidade();
        }
        dm.consulta(ds, sql, valores);
        return ds.recordCount() > 0;
    }

    // The legs of source `i` that reached no line, or a line naming an
    // allocation that record 020 leaves out, one by one.
    void listaLancamentos(int i)
    {
        const Fonte &f = m_fontes[i];
        // The loop below reads these ten columns by position, 0 to 9; the inner-join keys follow
        // from 10. A column added here shifts the 10 used there.
        QStringList selecao{QStringLiteral("A.SEQUENCIA"), QStringLiteral("A.UG"), QStringLiteral("A.DATAE"),
                            QStringLiteral("A.DEBIT"), QStringLiteral("A.CREDI"), QStringLiteral("A.EVENTO"),
                            QStringLiteral("A.GRUPO"), f.eventoDebito, f.eventoCredito,
                            QStringLiteral("A.FICHA_DES")};
        QStringList perdas{QStringLiteral("A.DATAE IS NULL"),
                           QStringLiteral("(COALESCE(A.DEBIT, 0) = 0 AND COALESCE(A.CREDI, 0) = 0 AND "
                                          "(A.DEBIT IS NULL OR A.CREDI IS NULL))")};
        // Key k of f.internas lands in column 10 + k. A join that is inner on both sides is
        // selected twice, which keeps that numbering true.
        for (const JuncaoInterna &j : f.internas) {
            selecao << j.alias + QLatin1Char('.') + j.coluna;
            perdas << j.alias + QLatin1Char('.') + j.coluna + QStringLiteral(" IS NULL");
        }
        // Taken before the flag is appended, so it is the flag's position; it is read only when
        // temFicha has added the column.
        const int iSemFonte = int(selecao.size());
        if (f.temFicha) {
            selecao << QStringLiteral("CASE WHEN ") + SemFonteCadastrada + QStringLiteral(" THEN 1 ELSE 0 END");
            perdas << QLatin1Char('(') + SemFonteCadastrada + QLatin1Char(')');
        }
        const ComandoSql filtro = filtroDoPeriodo(m_d);
        // The reasons are joined by OR inside their own parentheses, so the source's condition and
        // the period apply to each of them. The period values are the ones bound to the statement.
        const QString sql = QStringLiteral("SELECT ") + selecao.join(QStringLiteral(", "))
            + QStringLiteral(" FROM CONDIA_TCE A ") + f.juncoes.join(QLatin1Char(' ')) + QStringLiteral(" WHERE ")
            + f.condicao + QStringLiteral(" AND ") + filtro.texto + QStringLiteral(" AND (")
            + perdas.join(QStringLiteral(" OR ")) + QStringLiteral(") ORDER BY A.SEQUENCIA");
        Dataset ds(QStringLiteral("CdsConciliacao"));
        ds.setConexao(&dm.Conexao);
        dm.consulta(ds, sql, filtro.valores);
        for (ds.first(); !ds.eof(); ds.next()) {
            saida.verificaCancelamento();
            Perna p;
            p.fonte = i;
            p.sequencia = TextoValor(ds.value(0)).trimmed();
            p.entidade = TextoValor(ds.value(1)).trimmed();
            const bool semData = ds.value(2).isNull();
            const QVariant valor[2] = {ds.value(3), ds.value(4)};
            const QString even = TextoValor(ds.value(5)), greven = TextoValor(ds.value(6));
            const QString eventoFonte[2] = {TextoValor(ds.value(7)), TextoValor(ds.value(8))};
            p.ficha = TextoValor(ds.value(9)).trimmed();
            const bool semFonte = f.temFicha && ds.value(iSemFonte).toInt() == 1;

            // Looks at either side, as the class 1 test of the sums does, and matters only when
            // both amounts add up to zero.
            const bool nulo = TextoValor(valor[0]).isEmpty() || TextoValor(valor[1]).isEmpty();
            SomaValores d, c;
            d.soma(TextoValor(valor[0]));
            c.soma(TextoValor(valor[1]));
            if (d.zero() && c.zero()) {
                if (!nulo)
                    continue;   // zero on both sides: no leg, excluded by the amount test
                // The side blamed is the null one: DEBIT 0 with CREDI null goes to credit. With
                // both null the leg is logged once, as a debit, and the text names both columns.
                p.lado = TextoValor(valor[0]).isEmpty() ? QLatin1Char('D') : QLatin1Char('C');
                // The event comes from the engine, given the source's expression for this side and
                // the journal's two event columns; the result is the key under which registra adds
                // to m_eventos.
                p.evento = motor.eventoDaLinha(eventoFonte[indiceLado(p.lado)], even, greven);
                p.valorNulo = true;
                p.motivo = QStringLiteral("o valor do lançamento (%1) é nulo").arg(
                    TextoValor(valor[0]).isEmpty() && TextoValor(valor[1]).isEmpty()
                        ? QStringLiteral("DEBIT e CREDI")
                        : (p.lado == QLatin1Char('D') ? QStringLiteral("DEBIT") : QStringLiteral("CREDI")));
                p.dica = QStringLiteral("Informe o valor do lançamento no diário pelo sistema de contabilidade e "
                                        "gere o arquivo novamente.");
                // The amount is still zero here, so the leg raises the counts and leaves the sums
                // as they are.
                registra(p);
                continue;
            }
            for (const QChar lado : {QLatin1Char('D'), QLatin1Char('C')}) {
                const SomaValores &v = lado == QLatin1Char('D') ? d : c;
                if (v.zero())
                    continue;
                // Each side starts from a fresh copy, so a reason found for the debit does not
                // carry over to the credit.
                Perna q = p;
                q.lado = lado;
                q.valor = v;
                q.evento = motor.eventoDaLinha(eventoFonte[indiceLado(lado)], even, greven);
                // The reasons are tried in order and the first one wins: no date, then a missing
                // join row, then the allocation. One leg side is thus logged once for this source.
                if (semData) {
                    q.motivo = QStringLiteral("o lançamento não tem data (DATAE nula)");
                    q.dica = QStringLiteral("Informe a data do lançamento no diário pelo sistema de contabilidade e "
                                            "gere o arquivo novamente.");
                } else {
                    for (int k = 0; k < f.internas.size() && q.motivo.isEmpty(); ++k) {
                        const JuncaoInterna &j = f.internas[k];
                        // A null key on a join of the other branch doesn't concern this side,
                        // which is read through a left join there.
                        if (j.lado != lado || !ds.value(10 + k).isNull())
                            continue;
                        if (j.tabela == QLatin1String("TABEMPRESA")) {
                            q.motivo = QStringLiteral("a entidade %1 não está cadastrada em TABEMPRESA").arg(q.entidade);
                            q.dica = QStringLiteral("Cadastre a entidade %1 no cadastro de entidades do sistema de "
                                                    "contabilidade (TABEMPRESA) ou corrija a entidade do lançamento.")
                                         .arg(q.entidade);
                        } else {
                            q.motivo = QStringLiteral("nenhuma linha de %1 tem %2 = %3").arg(
                                j.tabela, j.coluna, QStringLiteral("A.") + j.colunaDiario);
                            q.dica = QStringLiteral("Corrija o lançamento ou cadastre a linha que falta em %1.").arg(j.tabela);
                        }
                    }
                }
                // Considered only when nothing else kept the leg out, since this reason says that
                // the leg did reach a line. Such a leg is not subtracted from the expected total.
                if (q.motivo.isEmpty() && semFonte) {
                    q.noArquivo = true;
                    q.motivo = QStringLiteral("a ficha %1 tem uma fonte de recurso que não está cadastrada em FONCODIGO, "
                                              "e o registro 020 deixa a ficha fora")
                                   .arg(q.ficha);
                    q.dica = QStringLiteral("Cadastre a fonte de recurso na tabela de fontes (FONCODIGO) ou corrija a "
                                            "fonte da dotação, e gere o arquivo novamente.");
                    // This is the one reason that passes a correction to the log, with the
                    // allocation as its key; the others leave it at its default.
                    q.correcao = {RegraPendencia::FonteRecurso, q.ficha};
                }
                // No reason is left when the row was returned for the sake of its other side.
                if (!q.motivo.isEmpty())
                    registra(q);
            }
        }
    }

    // One side of one journal row for one source. A row with both a debit and a credit problem
    // becomes two of these.
    struct Perna {
        int fonte = 0;
        QString sequencia, entidade, evento, ficha, motivo, dica;
        QChar lado;
        SomaValores valor;
        bool valorNulo = false;
        bool noArquivo = false;   // it reached a line all the same
        Correcao correcao;
    };

    void registra(const Perna &p)
    {
        ++m_listados;
        TotaisEvento &t = m_eventos[p.evento.trimmed()];
        ++t.nListados;
        t.listados[indiceLado(p.lado)].soma(p.valor);
        // A leg that is in the file is already within the lines' sum; counting it as lost too
        // would make the comparison fail by its amount.
        if (!p.noArquivo) {
            t.perdidos[indiceLado(p.lado)].soma(p.valor);
            // The key follows the same entity rule as m_diario in somaDiario, so that the
            // subtraction in comparaComLinhas finds its total.
            m_listadosPerdidos[{p.fonte, m_fontes[p.fonte].porEntidade ? p.entidade : QString(), p.lado}].soma(p.valor);
        }
        // The return comes after the sums on purpose: legs over the limit lose their log row but
        // still count in each total.
        if (m_listados > MaximoListados)
            return;
        const QString valor = p.valorNulo ? QStringLiteral("valor nulo") : QStringLiteral("valor ") + p.valor.texto();
        const QString onde = p.noArquivo ? QStringLiteral("chegou ao arquivo, mas ") : QStringLiteral("não chegou ao arquivo: ");
        saida.Log(Titulo,
                  QStringLiteral("Lançamento SEQUENCIA %1 (entidade %2, evento %3, %4, %5; fonte \"%6\") %7%8.")
                      .arg(p.sequencia, p.entidade, p.evento.trimmed(), nomeLado(p.lado), valor,
                           m_fontes[p.fonte].titulo, onde, p.motivo),
                  p.dica, 0, p.correcao);
    }

    // What the engine's lines carry against what the journal says they
    // should; a difference no listed leg explains is logged as such.
    void comparaComLinhas()
    {
        if (m_listados > MaximoListados)
            saida.Log(Titulo,
                      QStringLiteral("Mais %1 lançamentos com problemas não foram listados um a um; os totais abaixo os "
                                     "incluem.")
                          .arg(m_listados - MaximoListados),
                      QStringLiteral("Corrija os lançamentos listados e gere o arquivo novamente."), 0);
        std::map<ChaveFonte, SomaValores> linhas;
        // The engine's totals name a source by its title, so the titles are mapped back to the
        // numbers used in the keys.
        QHash<QString, int> indice;
        for (int i = 0; i < m_fontes.size(); ++i)
            indice.insert(m_fontes[i].titulo, i);
        for (const auto &[chave, soma] : motor.totaisLinhas().somas()) {
            const int i = indice.value(chave.fonte, -1);
            // A total whose source was not among those executed has no journal sum to be compared
            // with.
            if (i < 0)
                continue;
            // Whatever is not "C" counts as debit here, including the null character
            // TotaisLinhas::soma stores for an empty side.
            const QChar lado = chave.lado == QLatin1Char('C') ? QLatin1Char('C') : QLatin1Char('D');
            // The engine keeps its totals per event, and the key here has none, so the events of
            // one source, entity and side are added together.
            linhas[{i, m_fontes[i].porEntidade ? chave.entidade.trimmed() : QString(), lado}].soma(soma.valor);
            m_eventos[chave.evento.trimmed()].arquivo[indiceLado(lado)].soma(soma.valor);
        }
        // The union of both key sets: a total found only in the journal or only in the lines is
        // compared with zero instead of being passed over. The lookups by operator[] below create
        // that zero entry.
        std::map<ChaveFonte, bool> todas;
        for (const auto &[k, v] : m_diario)
            todas[k] = true;
        for (const auto &[k, v] : linhas)
            todas[k] = true;
        for (const auto &[k, v] : todas) {
            SomaValores esperado = m_diario[k].valor;
            // If the journal has 1000 and the listing named 150 without a date, the lines must
            // carry 850. Lines of 800 leave a difference of 50 that is logged.
            esperado.subtrai(m_listadosPerdidos[k]);
            const SomaValores &noArquivo = linhas[k];
            if (esperado == noArquivo)
                continue;
            // A difference also makes executa log the totals, even if no leg was listed.
            ++m_diferencas;
            SomaValores diferenca = esperado;
            diferenca.subtrai(noArquivo);
            saida.Log(Titulo,
                      QStringLiteral("Fonte \"%1\"%2, %3: o diário soma %4 a levar ao arquivo (fora os lançamentos "
                                     "listados) e as linhas do arquivo somam %5; diferença de %6 sem lançamento "
                                     "identificado.")
                          .arg(m_fontes[k.fonte].titulo,
                               k.entidade.isEmpty() ? QString() : QStringLiteral(", entidade ") + k.entidade,
                               nomeLado(k.lado), esperado.texto(), noArquivo.texto(), diferenca.texto()),
                      QStringLiteral("Confira os lançamentos do período no diário (CONDIA_TCE) e gere o arquivo "
                                     "novamente."),
                      0);
        }
    }

    // One row per event: the journal (what the lines carry plus the legs
    // that reached none), the file, the legs listed; then the legs left out
    // by a written rule of the sources.
    void registraTotais()
    {
        const QString dica = QStringLiteral("Totais da conciliação: diário = arquivo + listados que não chegaram ao "
                                            "arquivo.");
        for (auto it = m_eventos.cbegin(); it != m_eventos.cend(); ++it) {
            const TotaisEvento &t = it.value();
            // The journal figure is built up from the file, not read from the sums: a file debit
            // of 850 and a lost one of 150 show as 1000. An unexplained difference is therefore
            // not part of it and appears only in its own log row.
            SomaValores diario[2] = {t.arquivo[0], t.arquivo[1]};
            diario[0].soma(t.perdidos[0]);
            diario[1].soma(t.perdidos[1]);
            saida.Log(Titulo,
                      QStringLiteral("Evento %1: diário D %2 / C %3; arquivo D %4 / C %5; listados %6 (D %7 / C %8).")
                          .arg(it.key().isEmpty() ? QStringLiteral("(vazio)") : it.key(), diario[0].texto(),
                               diario[1].texto(), t.arquivo[0].texto(), t.arquivo[1].texto())
                          .arg(t.nListados)
                          .arg(t.listados[0].texto(), t.listados[1].texto()),
                      dica, 0);
        }
        qlonglong n = 0;
        QStringList eventos;
        // The events here are the journal's own, so they need not match the ones in the rows
        // above, which are the file's.
        for (auto it = m_excluidos.cbegin(); it != m_excluidos.cend(); ++it) {
            n += it->legs;
            eventos << QStringLiteral("%1 (%2)").arg(it.key().isEmpty() ? QStringLiteral("vazio") : it.key()).arg(it->legs);
        }
        saida.Log(Titulo,
                  QStringLiteral("Excluídos por regra das fontes: %1 lançamentos do diário no período (eventos do "
                                 "diário: %2).")
                      .arg(n)
                      .arg(eventos.isEmpty() ? QStringLiteral("nenhum") : eventos.join(QStringLiteral(", "))),
                  QStringLiteral("Lançamentos que nenhuma fonte do registro 100 leva, ou de valor zero: não são "
                                 "problemas."),
                  0);
    }

    // The references are borrowed from the caller, so the object must not outlive the call of
    // ReconciliaDiario that creates it.
    const DescricaoExecucao &m_d;
    TDM &dm;
    SaidaGeracao &saida;
    MotorRegistro100 &motor;
    // Filled in the constructor and left unchanged, because the indexes into it serve as keys in
    // the other members.
    QVector<Fonte> m_fontes;
    QHash<QString, QSet<QString>> m_chaves;
    QSet<int> m_listar;
    std::map<ChaveFonte, Totais> m_diario, m_perdidos;
    std::map<ChaveFonte, SomaValores> m_listadosPerdidos;
    // A QMap, so the totals are logged in the order of the events.
    QMap<QString, TotaisEvento> m_eventos;
    QMap<QString, Totais> m_excluidos;
    // Goes on counting beyond MaximoListados, which is how comparaComLinhas knows how many legs
    // had no row.
    qlonglong m_listados = 0;
    qlonglong m_diferencas = 0;
    bool m_sempreTotais = false;
};

PlanoSoma planoSoma(const QVector<Fonte> &fontes, const DescricaoExecucao &d)
{
    // The legs are grouped by the journal columns the sources' conditions
    // and inner joins read, so each flag is one value per group and the sort
    // stays narrow; the flags are computed from the grouped columns.
    PlanoSoma p;
    // UG and EVENTO must stay first and be present even if no condition reads them: somaDiario
    // takes the event from column 1 and the entity by its name.
    p.colunasDiario << QStringLiteral("UG") << QStringLiteral("EVENTO");
    for (const Fonte &f : fontes)
        for (const JuncaoInterna &j : f.internas)
            if (!p.colunasDiario.contains(j.colunaDiario))
                p.colunasDiario << j.colunaDiario;
    static const QRegularExpression reColuna(QStringLiteral("(?<![\\w.])A\\.(\\w+)"));
    // A journal column read by a condition has to be among the grouped ones, otherwise its flag
    // would not have a single value per group.
    for (const Fonte &f : fontes)
        for (auto it = reColuna.globalMatch(f.condicao); it.hasNext();) {
            const QString c = it.next().captured(1).toUpper();
            if (!p.colunasDiario.contains(c))
                p.colunasDiario << c;
        }
    QStringList selecao;
    for (const QString &c : std::as_const(p.colunasDiario))
        selecao << QStringLiteral("A.") + c;
    selecao << QStringLiteral("CASE WHEN A.DATAE IS NULL THEN 1 ELSE 0 END") << ClasseValor;
    // Counts the grouping columns, which are the journal columns plus the undated flag and the
    // class; 4 journal columns give 6. It is taken before the flags are added, as they follow from
    // the grouped columns and need no grouping.
    const int chaves = int(selecao.size());
    // One flag per source, in the order of the list. A condition that comes out as unknown gives
    // 0, just as a WHERE would reject the row.
    for (const Fonte &f : fontes)
        selecao << QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(f.condicao);
    // Natural order: the whole year or a quadrimester of the journal is read
    // faster from its pages than through the date index.
    selecao << QStringLiteral("COUNT(*)") << QStringLiteral("SUM(A.DEBIT)") << QStringLiteral("SUM(A.CREDI)")
            << QStringLiteral("SUM(CASE WHEN A.DEBIT <> 0 THEN 1 ELSE 0 END)")
            << QStringLiteral("SUM(CASE WHEN A.CREDI <> 0 THEN 1 ELSE 0 END)");
    // Adding 0 to the date makes it an expression, which the date index cannot serve, and leaves
    // the selection the same as in filtroDoPeriodo. A change to the period has to be made in both.
    ComandoSql filtro{QStringLiteral("((A.DATAE + 0 >= ? AND A.DATAE + 0 <= ?) OR A.DATAE + 0 IS NULL)"),
                      {d.inicio(), d.fim()}};
    if (!d.todasEntidades()) {
        filtro.texto += QStringLiteral(" AND A.UG = ?");
        filtro.valores << d.entidade();
    }
    p.sql.texto = QStringLiteral("SELECT ") + selecao.join(QStringLiteral(", "))
        + QStringLiteral(" FROM CONDIA_TCE A WHERE ") + filtro.texto + QLatin1Char(' ') + AgrupaPosicoes(chaves);
    p.sql.valores = filtro.valores;
    return p;
}

} // namespace

// Gives the summing statement to a caller that wants to start it early. somaDiario reads the rows
// by position, so it must be built from the sources the engine will report as executed, in that
// order. It is empty when there is nothing to reconcile, and raises Erro like leFonte does.
ComandoSql SomaDoDiario(const QVector<FonteRegistro100> &fontes, const DescricaoExecucao &d)
{
    if (!d.temDatas() || fontes.isEmpty())
        return {};
    QVector<Fonte> lidas;
    for (const FonteRegistro100 &f : fontes)
        lidas.append(leFonte(f));
    return planoSoma(lidas, d).sql;
}

namespace {

// The millionths of "[-]digits[.digits]" (what the database hands back),
// without building a canonical text; false for any other form.
bool somaCanonico(QStringView t, __int128 &destino)
{
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo)
        t = t.mid(1);
    __int128 n = 0;
    qsizetype i = 0, digitos = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give nonsense;
    // the limit of 128 keeps to the ASCII ones.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digitos)
        n = n * 10 + (t[i].unicode() - '0');
    int casas = 0;
    if (i < t.size() && t[i] == QLatin1Char('.'))
        for (++i; i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9'; ++i)
            if (casas < 6) {
                n = n * 10 + (t[i].unicode() - '0');
                ++casas;
            }
    // The whole text must have been read, with at least one digit before the point, so ".5" is
    // left to the slower way. Thirty digits plus six places stay within the range of 128 bits.
    if (i != t.size() || digitos == 0 || digitos > 30)
        return false;
    // Brings shorter fractions to the common scale: "12.5" arrives as 125 with one place and
    // becomes 12500000.
    for (; casas < 6; ++casas)
        n *= 10;
    destino += negativo ? -n : n;
    return true;
}

} // namespace

// An empty or blank text is a null amount and counts as zero, with true as the result. False means
// the text is no number, and the sum is then as it was before.
bool SomaValores::soma(QStringView valor)
{
    if (valor.isEmpty() || somaCanonico(valor, m_milionesimos))
        return true;
    if (valor.trimmed().isEmpty())
        return true;
    QString canonico;
    if (!Decimal::normaliza(valor, canonico))
        return false;
    const bool negativo = canonico.startsWith(QLatin1Char('-'));
    const QStringView t = QStringView(canonico).mid(negativo ? 1 : 0);
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    const QStringView inteiro = ponto < 0 ? t : t.left(ponto);
    const QStringView fracao = ponto < 0 ? QStringView() : t.mid(ponto + 1);
    __int128 n = 0;
    for (const QChar c : inteiro)
        n = n * 10 + (c.unicode() - '0');
    // Takes six places, with zeros for those missing and the rest cut off, as somaCanonico does:
    // "3.25" becomes 3250000.
    for (int k = 0; k < 6; ++k)
        n = n * 10 + (k < fracao.size() ? fracao[k].unicode() - '0' : 0);
    m_milionesimos += negativo ? -n : n;
    return true;
}

QString SomaValores::texto() const
{
    const bool negativo = m_milionesimos < 0;
    __int128 n = negativo ? -m_milionesimos : m_milionesimos;
    QString digitos;
    // The loop runs at least once, so that zero gives the digit "0" and not an empty text.
    do {
        digitos.prepend(QChar(char16_t(u'0' + int(n % 10))));
        n /= 10;
    } while (n > 0);
    // Seven digits are one before the point and six after. The 50000 millionths of 0.05 become
    // "0050000", which splits into "0" and "050000".
    digitos = digitos.rightJustified(7, QLatin1Char('0'));
    QString fracao = digitos.right(6);
    // Drops trailing zeros but keeps two places: 1234500000 millionths come out as 1234.50.
    while (fracao.size() > 2 && fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    const QString canonico = (negativo ? QStringLiteral("-") : QString()) + digitos.left(digitos.size() - 6)
        + QLatin1Char('.') + fracao;
    return Decimal::formataBrasileiro(canonico);
}

// Keys that compare equal must hash equal, so a field may enter here only if the key's comparison
// looks at it too.
size_t TotaisLinhas::HashChave::operator()(const Chave &c) const
{
    return qHashMulti(0, c.fonte, c.entidade, c.evento, c.lado);
}

// Called for one line at a time. Remembering the last key and its total spares the map lookup, and
// the building of strings from the views, while consecutive lines share source, entity, event and
// side.
void TotaisLinhas::soma(const QString &fonte, QStringView entidade, QStringView evento, QStringView lado,
                        QStringView valor)
{
    // Only the first character of the side is kept; an empty one becomes the null character.
    const QChar l = lado.isEmpty() ? QChar() : lado.front();
    if (!m_ultimaSoma || l != m_ultima.lado || fonte != m_ultima.fonte || entidade != m_ultima.entidade
        || evento != m_ultima.evento) {
        m_ultima = {fonte, entidade.toString(), evento.toString(), l};
        // operator[] creates a zero total the first time a key appears, and the pointer is used
        // until the key changes.
        m_ultimaSoma = &m_somas[m_ultima];
    }
    ++m_ultimaSoma->linhas;
    // A text that is no number stops the run here instead of being left out of the total, which
    // would later look like a difference with the journal.
    if (!m_ultimaSoma->valor.soma(valor))
        throw ErroConversao(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(valor.toString()));
}

// Adds another object's totals to this one, key by key; a key seen for the first time starts from
// zero.
void TotaisLinhas::acrescenta(const TotaisLinhas &outra)
{
    for (const auto &[chave, total] : outra.m_somas) {
        Total &t = m_somas[chave];
        t.linhas += total.linhas;
        t.valor.soma(total.valor);
    }
    m_ultimaSoma = nullptr;   // the map may have grown
}

void ReconciliaDiario(const DescricaoExecucao &d, TDM &dm, SaidaGeracao &saida, MotorRegistro100 &motor,
                      bool sempreTotais)
{
    // The period filter needs both dates, so a run without them is not reconciled; SomaDoDiario
    // makes the same test and prepares no statement for it.
    if (!d.temDatas())
        return;
    Conciliacao(d, dm, saida, motor, sempreTotais).executa();
}
