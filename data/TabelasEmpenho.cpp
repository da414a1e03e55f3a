/*
 * Prepares the DESPES dataset, builds parameterised queries over DESHIS and EVENTO, and copies one
 * value to the DESPES rows that match a criterion. The query builders return SQL together with its
 * parameters and run nothing; abreEventos is the one that runs such a query, retrying with shorter
 * prefixes. The helpers that read a DESPES dataset work on its current row, so their answer
 * changes as the cursor moves. replica moves that cursor and leaves it on the first row.
 */
#include "data/TabelasEmpenho.h"

#include "config/Erro.h"
#include "data/ConexaoBanco.h"
#include "data/Dataset.h"

namespace TabelasEmpenho {

namespace {
// Allocations left out of the list: extra-budgetary ones whose account does
// not begin with 3211.
const QString kForaDaLista = QStringLiteral(
    "FICHA NOT IN (SELECT DESDIS.FICHA FROM DESDIS WHERE DESDIS.BALCO NOT LIKE '3211%' AND DESDIS.EXTRA = 'S')");
} // namespace

void configuraDespes(Dataset &ds, ConexaoBanco &cx)
{
    ds.setConexao(&cx);
    // DISCRIHISTO carries the first 255 characters of PRODU as a plain VARCHAR column beside the
    // full field.
    ds.setCommandText(QStringLiteral("SELECT DESPES.*, CAST(SUBSTRING(DESPES.PRODU FROM 1 FOR 255) AS VARCHAR(255)) "
                                     "AS DISCRIHISTO FROM DESPES WHERE ")
                      + kForaDaLista
                      + QStringLiteral(" ORDER BY DESPES.NEMPG"));
    ds.setNomesEntreAspas(true);
    ds.setTabelaAtualizacao(QStringLiteral("DESPES"));
    ds.setCamposChave({QStringLiteral("PKEMP"), QStringLiteral("NEMPG")});
    ds.setCamposDeclarados({
        {QStringLiteral("PKEMP"), QMetaType::LongLong, 0, true},
        {QStringLiteral("NEMPG"), QMetaType::LongLong, 0, true},
        {QStringLiteral("HISTO"), QMetaType::LongLong},
        {QStringLiteral("EVENTO_TCE"), QMetaType::LongLong},
        {QStringLiteral("TPEM"), QMetaType::QString, 2},
        {QStringLiteral("FICHA"), QMetaType::LongLong},
        {QStringLiteral("CATEC"), QMetaType::QString, 20},
        {QStringLiteral("CATEC_ANT"), QMetaType::QString, 20},
        {QStringLiteral("CATEGORIA"), QMetaType::QString, 1},
        {QStringLiteral("GRUPO"), QMetaType::QString, 1},
        {QStringLiteral("MODALIDADE"), QMetaType::QString, 2},
        {QStringLiteral("ELEMENTO"), QMetaType::QString, 2},
        {QStringLiteral("DESDOBRO"), QMetaType::QString, 2},
    });
}

// Conditions are appended to the SQL and their values to the parameters in the same order, which
// positional binding depends on. A null doTcm sets no restriction, while an empty list becomes "1
// = 0" and selects nothing.
Consulta filtroHistoricos(const QString &codigo, const QString &descricao, const QList<qlonglong> *doTcm)
{
    Consulta c{QStringLiteral("SELECT * FROM DESHIS WHERE HISTO>= 11000 "), {}};
    if (doTcm) {
        // Lists of at most 1000 values (the engine's limit is 1500 per IN).
        constexpr qsizetype Lote = 1000;
        QStringList listas;
        // 2500 values give three lists of 1000, 1000 and 500 placeholders. They are joined by OR
        // inside parentheses, because AND binds tighter and the other conditions would otherwise
        // apply to one list only.
        for (qsizetype i = 0; i < doTcm->size(); i += Lote) {
            const qsizetype n = qMin(Lote, doTcm->size() - i);
            QStringList marcas(n, QStringLiteral("?"));
            listas << QStringLiteral("HISTO IN (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
            for (qsizetype j = i; j < i + n; ++j)
                c.parametros << doTcm->at(j);
        }
        c.sql += listas.isEmpty() ? QStringLiteral(" AND 1 = 0 ")
                                  : QStringLiteral(" AND (") + listas.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
    }
    const QString cod = codigo.trimmed();
    const QString desc = descricao.trimmed();
    // The description, when given, replaces the code condition.
    if (!desc.isEmpty()) {
        c.sql += QStringLiteral(" AND PRODU LIKE ? ");
        c.parametros << QStringLiteral("%") + desc + QStringLiteral("%");
    } else if (!cod.isEmpty()) {
        bool ok = false;
        // The code is parsed only when the description is blank, so a malformed code raises no
        // error while a description is given.
        const qlonglong n = cod.toLongLong(&ok);
        if (!ok)
            throw ErroConversao(QStringLiteral("'%1' não é um código de histórico válido.").arg(cod));
        c.sql += QStringLiteral(" AND HISTO = ? ");
        c.parametros << n;
    }
    return c;
}

Consulta consultaEventos(const QString &ano, const QString &prefixo)
{
    // The year is bound twice, for the outer query and for the subquery. The subquery keeps events
    // beginning with 5 whose account begins with 3 and also with the DESDOBRAR of its own GRUPO
    // row; the prefix then narrows DESDOBRAR.
    return {QStringLiteral("SELECT EVENTO.* FROM EVENTO WHERE EVENTO.UF = 'PA' AND EVENTO.ANO = ? "
                           "AND EVENTO.EVENTO in (SELECT GRUPO.EVENTO FROM GRUPO "
                           "                      WHERE GRUPO.UF = 'PA' AND GRUPO.ANO = ? "
                           "                      AND SUBSTRING(GRUPO.CONTA FROM 1 FOR 1) = '3' "
                           "                      AND GRUPO.CONTA LIKE DESDOBRAR||'%' "
                           "                      AND SUBSTRING(GRUPO.EVENTO FROM 1 FOR 1) = '5' "
                           "                      AND GRUPO.DESDOBRAR LIKE ?) "
                           "ORDER BY EVENTO.EVENTO ASC "),
            {ano, ano, prefixo + QStringLiteral("%")}};
}

void abreEventos(Dataset &eventos, const QString &ano, const QString &prefixo)
{
    // A part longer than the prefix is the prefix itself: its query is not
    // run twice.
    for (int n = qMin<qsizetype>(9, qMax<qsizetype>(1, prefixo.size())); n >= 1; --n) {
        const Consulta c = consultaEventos(ano, prefixo.left(n));
        eventos.close();
        eventos.setCommandText(c.sql);
        eventos.setParams(c.parametros);
        eventos.open();
        if (!eventos.isEmpty())
            return;
    }
}

bool ehExercicioAnterior(const Dataset &despes)
{
    return despes.asString(QStringLiteral("TPEM")) == QLatin1String("EX");
}

QString campoCategoria(const Dataset &despes)
{
    return ehExercicioAnterior(despes) ? QStringLiteral("CATEC_ANT") : QStringLiteral("CATEC");
}

QString prefixoConta(const Dataset &despes)
{
    if (ehExercicioAnterior(despes))
        return QStringLiteral("3") + despes.asString(QStringLiteral("CATEC_ANT")).remove(QLatin1Char('.'));
    QString p = QStringLiteral("3");
    for (const char *parte : {"CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO"})
        p += despes.asString(QLatin1String(parte));
    return p;
}

int replica(Dataset &despes, const QString &campo, const QVariant &valor, const Replicacao &criterio)
{
    // Comes before the walk and outside the try block, so a failure here reaches the caller with
    // no matching row changed and the cursor not rewound.
    despes.post();
    // The rows are picked first and changed by key afterwards: a change may
    // move a row when the list is sorted by the changed column.
    QVariantList chaves;
    for (despes.first(); !despes.eof(); despes.next()) {
        // FICHA is compared as text with the criterion. An empty campoCategoria drops the category
        // test, leaving FICHA alone to decide.
        const bool mesmaFicha = despes.asString(QStringLiteral("FICHA")) == criterio.ficha;
        const bool mesmaCategoria =
            criterio.campoCategoria.isEmpty() || despes.asString(criterio.campoCategoria) == criterio.categoria;
        if (mesmaFicha && mesmaCategoria)
            chaves << despes.value(QStringLiteral("PKEMP"));
    }
    int alterados = 0;
    try {
        for (const QVariant &chave : std::as_const(chaves)) {
            // A key that can no longer be found is skipped and not counted, so the result may be
            // lower than the number of rows picked.
            if (!despes.locate(QStringLiteral("PKEMP"), chave))
                continue;
            despes.edit();
            despes.setValue(campo, valor);
            despes.post();
            ++alterados;
        }
    } catch (...) {
        // The failing row keeps its former values; the rows before it keep theirs.
        despes.cancel();
        despes.first();
        // Rethrows the same exception after the cursor is back on the first row; the count of rows
        // already changed does not reach the caller.
        throw;
    }
    despes.first();
    return alterados;
}

} // namespace TabelasEmpenho
