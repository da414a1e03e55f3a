// The record-100 source statements on Firebird: what rows and columns each
// source hands to the row processor, and the order of the sources in a run.

#include "FonteTeste.h"

#include "generator/Fontes.h"

#include <QtTest>
#include <functional>
#include <memory>

using namespace fonte_teste;

namespace {

// The fragment opens with AND and ends with a space, so it can be appended to a statement's
// existing condition and take a further condition after it. A is the alias of the journal table.
// Both limits are inclusive, and the dotted form is one that Firebird reads as day, month and
// year.
const QString FILTRO_ANO = QStringLiteral("AND A.DATAE >= '01.01.2015' AND A.DATAE <= '31.12.2015' ");

using Construtor = std::function<QString(const QString &)>;

// The data tables name a source by a string, because a QFETCH column holds a plain value more
// easily than a function. A name added to a table must also be a key of this map.
Construtor fonte(const QString &nome)
{
    // The map is built on the first call and then reused by later calls. Its values are the
    // statement builders themselves; nothing is built until a caller passes a filter to the
    // returned function.
    static const QMap<QString, Construtor> fontes = {
        {"LoaAtualDespesa", SqlLoaAtualDespesa}, {"LoaAtualReceita", SqlLoaAtualReceita},
        {"Arrecadacao", SqlArrecadacao},         {"Empenho", SqlEmpenho},
        {"Liquidacao", SqlLiquidacao},           {"Financeiro", SqlFinanceiro},
        {"RegistrosContabeis", SqlRegistrosContabeis}, {"RestosPagar", SqlRestosPagar},
        {"Encerramento", SqlEncerramento},
    };
    // An unknown name gives an empty std::function, and calling that throws
    // std::bad_function_call. A misspelt name therefore stops the test instead of passing
    // unnoticed.
    return fontes.value(nome);
}

// Rows of one operation ("D" or "C").
QVector<QMap<QString, QString>> doLado(const QVector<QMap<QString, QString>> &r, const QString &op)
{
    // The rows found are copies and keep the relative order they had in the result. With no row of
    // that side the vector is empty, so callers either check its size first or read it with
    // value(0), which then gives an empty map.
    QVector<QMap<QString, QString>> s;
    for (const auto &l : r)
        if (l.value("OPERACAO") == op)
            s << l;
    return s;
}

} // namespace

// Checks each record-100 source against a real database that is rebuilt for every data row. A test
// inserts journal rows and their related records with the helpers of fonte_teste, builds a
// source's statement for a filter, runs it through executa and compares the result as text: a null
// appears as <null>, amounts with two decimals, dates as day/month/year. The later tests go beyond
// single statements: one runs the whole generator and reads what its observer recorded, and others
// check the filter that is passed as bound values.
class TstFontes : public QObject {
    Q_OBJECT

    std::unique_ptr<GeradorTeste> m_t;
    // One dataset serves all tests, while the database object behind m_t is replaced for each of
    // them. It must be attached to the current connection before a query. It is declared after
    // m_t, so it is destroyed before it.
    Dataset m_fonte{QStringLiteral("CdsFonte")};   // the source's rows, as the source step reads them

    // Runs `sql` through the data module as the source step does.
    QVector<QMap<QString, QString>> executa(const QString &sql)
    {
        // The connection belongs to the GeradorTeste that init has just made, so it is set again
        // at every call; the one from an earlier test no longer exists.
        m_fonte.setConexao(&m_t->dm.Conexao);
        m_t->dm.consulta(m_fonte, sql);
        // The rows are handed back as a separate vector, so a test can run a second statement and
        // still use the first result. The dataset itself stays on the last statement, which is why
        // colunas can ask it for names and count after the call.
        return linhas(m_fonte);
    }

private slots:
    // Qt Test calls this before each data row, not once per function, so no journal row from one
    // case can change the sums or counts of the next. The entity registered here is number 1 with
    // court code 1231, the ORGAO that later tests expect.
    void init()
    {
        m_t = std::make_unique<GeradorTeste>(2015, entidade(1, 1, 1231, "D"));
        // A failed check in init makes Qt Test skip the test function, so no statement is run on a
        // database that could not be prepared.
        QVERIFY2(m_t->ok(), qPrintable(m_t->erro()));
    }
    // The teardown is here and not at the end of each test because QCOMPARE and QVERIFY return
    // from the test function at the first mismatch; cleanup is called in that case too.
    void cleanup()
    {
        m_t.reset();
    }

    // The names (and their order) are the processor's contract; Firebird
    // reports unquoted aliases in capitals and a bare column by its own name.
    void colunas_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("esperadas");
        // These columns open the commitment and liquidation sources and, less CATEC, the two
        // closing ones. A change here therefore changes the expectation of four data rows.
        const QStringList empenho = {
            "EMPRESA", "ESFERA", "ORGAO", "DATA_LANCAMENTO", "EVENTO", "EVEN", "GREVEN", "CONTA", "OPERACAO",
            "HISTORICO", "COMPLEMENTO", "VINCULO", "TIPO_ORCAMENTO", "ADM", "FUNCAO", "SUBFUNCAO", "PROGRAMA",
            "NOME_PROGRAMA", "PROJATIV", "NOME_PROJATIV", "FONTE", "CATEC", "FICHA", "NUMERO_DOCUMENTO",
            "TIPO_DOCUMENTO", "CPF_CNPJ", "NOME_CREDOR", "TIPO_EMPENHO"};
        const QStringList licitacao = {"MODALIDADE_LICITACAO", "TIPO_LICITACAO", "NUMERO_LICITACAO",
                                       "DATA_LICITACAO", "OBJETO", "APURACAO", "PUBLICACAO", "DATA_PUBLICACAO",
                                       "VALOR_ADJUDICADO"};
        // Invoice columns shared by the liquidation and the payment source. The payment adds
        // VALIDADE_NOTA after them, so that name is not part of this list.
        const QStringList nota = {"TIPO_DOC_FISCAL", "SERIE_NOTA", "NUMERO_NOTA", "DATA_NOTA", "ICMS_RETIDO",
                                  "ICMS_NOTA", "SERIE_SELO", "NUMERO_SELO", "PERIODO_REFERENCIA", "CFOP",
                                  "ISS_NOTA", "INSS_NOTA"};
        // The carry-over and the closing have the commitment's columns without CATEC. The name
        // occurs once in the joined list, so removeOne is enough and the order of the others is
        // kept.
        QStringList encerramento = empenho + licitacao + QStringList{"VALOR"};
        encerramento.removeOne("CATEC");

        QTest::newRow("LOA Atual - Despesa") << "LoaAtualDespesa" << QStringList{
            "EMPRESA", "ESFERA", "ORGAO", "DATA_LANCAMENTO", "EVENTO", "EVEN", "GREVEN", "CONTA", "OPERACAO",
            "HISTORICO", "COMPLEMENTO", "VINCULO", "TIPO_ORCAMENTO", "ADM", "FUNCAO", "SUBFUNCAO", "PROGRAMA",
            "NOME_PROGRAMA", "PROJATIV", "NOME_PROJATIV", "FONTE", "FICHA", "CATEC", "TIPO_ALTERACAO", "LEI",
            "DATA_LEI", "DECRETO", "DATA_DECRETO", "VALOR"};
        QTest::newRow("LOA Atual - Receita") << "LoaAtualReceita" << QStringList{
            "ESFERA", "DATA_LANCAMENTO", "EVENTO", "EVEN", "GREVEN", "CONTA", "OPERACAO", "HISTORICO",
            "COMPLEMENTO", "TIPO_ORCAMENTO", "ADM", "FONTE", "FICHA", "CODRE", "EMPRESA", "ORGAO", "VALOR"};
        QTest::newRow("Arrecadação") << "Arrecadacao" << QStringList{
            "NUMERO_DOCUMENTO", "TIPO_DOCUMENTO", "ESFERA", "DATA_LANCAMENTO", "EVENTO", "EVEN", "GREVEN", "CONTA",
            "CODRE", "OPERACAO", "HISTORICO", "COMPLEMENTO", "TIPO_ORCAMENTO", "ADM", "FONTE", "FICHA", "EMPRESA",
            "ORGAO", "VALOR", "BANCO", "AGENCIA", "CONTA_CORRENTE", "CPF_CNPJ", "NOME_CREDOR"};
        QTest::newRow("Empenho/Anulação") << "Empenho" << (empenho + licitacao + QStringList{"VALOR"});
        QTest::newRow("Liquidação") << "Liquidacao" << (empenho + nota + QStringList{"VALOR"});
        // The list is written out because the payment source starts with ESFERA before EMPRESA and
        // has no CATEC, so the shared commitment list would not match its order.
        QTest::newRow("Financeiro") << "Financeiro" << (QStringList{
            "ESFERA", "EMPRESA", "ORGAO", "DATA_LANCAMENTO", "EVENTO", "EVEN", "GREVEN", "CONTA", "OPERACAO",
            "HISTORICO", "COMPLEMENTO", "VINCULO", "TIPO_ORCAMENTO", "ADM", "FUNCAO", "SUBFUNCAO", "PROGRAMA",
            "NOME_PROGRAMA", "PROJATIV", "NOME_PROJATIV", "FONTE", "FICHA", "NUMERO_DOCUMENTO", "TIPO_DOCUMENTO",
            "CPF_CNPJ", "NOME_CREDOR", "TIPO_EMPENHO"} + nota + QStringList{
            "VALIDADE_NOTA", "AGENCIA", "BANCO", "CONTA_CORRENTE", "TIPO_TRANSACAO", "NUMERO_TRANSACAO", "VALOR"});
        QTest::newRow("Registros Contabeis") << "RegistrosContabeis" << QStringList{
            "ESFERA", "EMPRESA", "ORGAO", "DATA_LANCAMENTO", "EVENTO", "EVEN", "GREVEN", "CONTA", "TIPO_DOCUMENTO",
            "CPF_CNPJ", "OPERACAO", "HISTORICO", "CODRE", "CATEC", "COMPLEMENTO", "VINCULO", "VALOR"};
        QTest::newRow("Restos à Pagar") << "RestosPagar" << encerramento;
        QTest::newRow("Encerramento") << "Encerramento" << encerramento;
    }
    void colunas()
    {
        QFETCH(QString, nome);
        QFETCH(QStringList, esperadas);
        // The journal is empty at this point. The statement still has to be accepted by the
        // database and still reports its columns, so this case checks names and syntax without
        // depending on data.
        executa(fonte(nome)(FILTRO_ANO));
        // QStringList equality compares position by position, so a column that only moved fails as
        // well as one that is missing or renamed.
        QCOMPARE(nomesColunas(m_fonte), esperadas);
        QCOMPARE(m_fonte.recordCount(), 0);
    }

    // Every source: a leg with a debit and a credit gives one row of each side
    // with its own amount; a leg with neither gives none; the run filter keeps
    // other entities and other dates out of both branches.
    void debitoECredito_data()
    {
        QTest::addColumn<QString>("nome");
        // Seven sources are picked by the event, the two closing ones by the entry kind IE. The
        // text after the equals sign is an SQL literal, so '223' keeps its quotes while 33 has
        // none.
        QTest::addColumn<QString>("seletor");   // column = value that selects the leg
        QTest::newRow("LOA Atual - Despesa") << "LoaAtualDespesa" << "EVENTO='223'";
        QTest::newRow("LOA Atual - Receita") << "LoaAtualReceita" << "EVENTO='002'";
        QTest::newRow("Arrecadação") << "Arrecadacao" << "EVENTO='004'";
        QTest::newRow("Empenho") << "Empenho" << "EVENTO='229'";
        QTest::newRow("Liquidação") << "Liquidacao" << "EVENTO='231'";
        QTest::newRow("Financeiro") << "Financeiro" << "EVENTO='233'";
        QTest::newRow("Registros Contabeis") << "RegistrosContabeis" << "EVENTO='237'";
        QTest::newRow("Restos à Pagar") << "RestosPagar" << "IE=33";
        QTest::newRow("Encerramento") << "Encerramento" << "IE=32";
    }
    void debitoECredito()
    {
        QFETCH(QString, nome);
        QFETCH(QString, seletor);
        // Gives two parts, for example EVENTO and '223', which become a column name and its value
        // in the inserted row. The selectors must contain a single equals sign, since only the
        // first two parts are used.
        const auto sel = seletor.split(QLatin1Char('='));
        // Four legs go in and one may come out. The first has both amounts, the second has
        // neither, the third belongs to entity 2 and the fourth is dated after the year. The
        // amount 7 is used on both sides of the unwanted legs, so one that slipped into a sum
        // would also spoil 10.50 or 4.25.
        executaSql(m_t->banco, entidade(2, 2, 1232, "I")
                         + lanca({{sel[0], sel[1]}, {"DEBIT", "10.50"}, {"CREDI", "4.25"}})
                         + lanca({{sel[0], sel[1]}, {"BALCO", "'999'"}})
                         + lanca({{sel[0], sel[1]}, {"UG", "2"}, {"DEBIT", "7"}, {"CREDI", "7"}})
                         + lanca({{sel[0], sel[1]}, {"DATAE", "'2016-01-02'"}, {"DEBIT", "7"}, {"CREDI", "7"}}));
        // The entity condition goes after the dates in the same text, and the source has to apply
        // the whole of it to the debit and to the credit branch. If one branch ignored it, entity
        // 2's leg would show up on that side.
        const auto r = executa(fonte(nome)(FILTRO_ANO + QStringLiteral(" AND A.UG = '1' ")));
        QCOMPARE(r.size(), 2);
        const auto d = doLado(r, "D"), c = doLado(r, "C");
        // Both sizes are checked before the elements are read: QCOMPARE leaves the function on a
        // mismatch, so d[0] and c[0] are reached only when they exist.
        QCOMPARE(d.size(), 1);
        QCOMPARE(c.size(), 1);
        QCOMPARE(d[0].value("VALOR"), QStringLiteral("10.50"));
        QCOMPARE(c[0].value("VALOR"), QStringLiteral("4.25"));
        // Account and date were not given to lanca, so they are its defaults. The date was stored
        // as a date and is expected back as day/month/year text.
        QCOMPARE(d[0].value("CONTA"), QStringLiteral("62211000000"));
        QCOMPARE(d[0].value("DATA_LANCAMENTO"), QStringLiteral("10/02/2015"));
        QCOMPARE(d[0].value("ESFERA"), QStringLiteral("1"));
        if (d[0].contains("ADM"))   // not delivered by the other journal entries
            QCOMPARE(d[0].value("ADM"), QStringLiteral("1"));
        QCOMPARE(d[0].value("ORGAO"), QStringLiteral("1231"));
    }

    // Kind of budget change: tests in order, the allocation's appropriation
    // tested for zero; no match (or no budget change) is null.
    void tipoAlteracao_data()
    {
        QTest::addColumn<QString>("credito");
        QTest::addColumn<QString>("dotac");
        QTest::addColumn<QString>("ie");   // empty: the journal row has no budget change
        QTest::addColumn<QString>("esperado");
        // Kind 1 with an appropriation of 100 would give 03, as the next row shows. The credit EX
        // gives 11 with the same values, so the credit has to be tested before the kind.
        QTest::newRow("extraordinário antes do tipo") << "EX" << "100" << "1" << "11";
        QTest::newRow("suplementar com dotação") << "SU" << "100" << "1" << "03";
        // An appropriation of zero moves each of the kinds 1 to 4 up by four: 03 becomes 07, 02
        // becomes 06, 01 becomes 05 and 04 becomes 08.
        QTest::newRow("suplementar sem dotação") << "SU" << "0" << "1" << "07";
        QTest::newRow("2 com dotação") << "SU" << "100" << "2" << "02";
        QTest::newRow("2 sem dotação") << "SU" << "0" << "2" << "06";
        QTest::newRow("3 com dotação") << "SU" << "100" << "3" << "01";
        QTest::newRow("3 sem dotação") << "SU" << "0" << "3" << "05";
        QTest::newRow("4 com dotação") << "SU" << "100" << "4" << "04";
        QTest::newRow("4 sem dotação") << "SU" << "0" << "4" << "08";
        // Together with the next row this fixes the limit: kind 6 gives 12, while kind 5 matches
        // no test and stays null. A comparison that included 5 would break the second row.
        QTest::newRow("acima de 5") << "SU" << "0" << "6" << "12";
        QTest::newRow("5 não tem tipo") << "SU" << "100" << "5" << "<null>";
        QTest::newRow("sem alteração") << "SU" << "100" << "" << "<null>";
    }
    void tipoAlteracao()
    {
        QFETCH(QString, credito);
        QFETCH(QString, dotac);
        QFETCH(QString, ie);
        QFETCH(QString, esperado);
        // The allocation and the decree are inserted in every case, also when the journal row has
        // no budget change. The nulls expected then come from the missing link, not from a missing
        // decree.
        QString sql = insere("DESDIS", {{"FICHA", "7"}, {"ESFERA", "'10'"}, {"CREDITO", "'" + credito + "'"},
                                        {"DOTAC", dotac}, {"CATEC", "'3.3.90.30'"}})
            + insere("CADDECRETO", {{"DECRETO", "'15/2015'"}, {"LEI", "'1234'"}, {"DTLEI", "'2014-12-20'"}});
        Colunas leg = {{"EVENTO", "'224'"}, {"FICHA_DES", "7"}, {"DEBIT", "50"}, {"CREDI", "50"}};
        if (!ie.isEmpty()) {
            // The leg's DESALD column holds 3, the NLANC of the budget change, and the change
            // names decree 15/2015, which leads on to the law. Without this row and the leg's
            // link, kind, law and decree date have nothing to be read from.
            sql += insere("DESALD", {{"NLANC", "3"}, {"IE", ie}, {"DECRETO", "'15/2015'"}, {"DTLAN", "'2015-02-09'"}});
            leg << qMakePair(QStringLiteral("DESALD"), QStringLiteral("3"));
        }
        executaSql(m_t->banco, sql + lanca(leg));
        const auto r = executa(SqlLoaAtualDespesa(FILTRO_ANO));
        QCOMPARE(r.size(), 2);
        for (const auto &l : r) {
            QCOMPARE(l.value("TIPO_ALTERACAO"), esperado);
            // The category comes from allocation 7, which the leg names in FICHA_DES, so it is
            // present on both sides even in the case without a budget change.
            QCOMPARE(l.value("CATEC"), QStringLiteral("3.3.90.30"));
            QCOMPARE(l.value("HISTORICO"), QStringLiteral("12000"));
            QCOMPARE(l.value("LEI"), ie.isEmpty() ? QStringLiteral("<null>") : QStringLiteral("1234"));
            // The date is the budget change's DTLAN, 9 February 2015. The decree's own record
            // holds only the law's date here, 20 December 2014, so mixing up the two tables would
            // show.
            QCOMPARE(l.value("DATA_DECRETO"), ie.isEmpty() ? QStringLiteral("<null>") : QStringLiteral("09/02/2015"));
        }
        // The two sides carry different texts.
        QCOMPARE(doLado(r, "D").value(0).value("COMPLEMENTO"), QStringLiteral("ALTERAÇÃO DO ORÇAMENTO"));
        QCOMPARE(doLado(r, "C").value(0).value("COMPLEMENTO"), QStringLiteral("DESPESA PREVISTA"));
    }

    // Revenue budget type by the allocation's revenue code, in both branches
    // of both revenue sources.
    void tipoOrcamentoReceita_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("evento");
        QTest::addColumn<QString>("codre");   // empty: no revenue allocation
        QTest::addColumn<QString>("esperado");
        // The two sources are crossed with four allocations, which gives eight data rows. An
        // allocation code of 1210 gives type 20, 2110 gives 30 and 1112 gives 10; a leg without an
        // allocation also gets 10.
        for (const auto &f : {qMakePair(QStringLiteral("LoaAtualReceita"), QStringLiteral("002")),
                              qMakePair(QStringLiteral("Arrecadacao"), QStringLiteral("004"))}) {
            const QByteArray n = f.first.toUtf8();
            QTest::newRow(n + " 12") << f.first << f.second << "1210.01.00" << "20";
            QTest::newRow(n + " 2") << f.first << f.second << "2110.01.00" << "30";
            QTest::newRow(n + " 11") << f.first << f.second << "1112.02.00" << "10";
            QTest::newRow(n + " sem ficha") << f.first << f.second << "" << "10";
        }
    }
    void tipoOrcamentoReceita()
    {
        QFETCH(QString, nome);
        QFETCH(QString, evento);
        QFETCH(QString, codre);
        QFETCH(QString, esperado);
        QString sql;
        // The leg always has its own revenue code 9999, different from any allocation's. This
        // shows that the budget type is taken from the allocation and lets the end of the test
        // tell which of the two codes was delivered.
        Colunas leg = {{"EVENTO", "'" + evento + "'"}, {"DEBIT", "5"}, {"CREDI", "5"}, {"CODRE", "'9999'"}};
        if (!codre.isEmpty()) {
            sql += insere("RECDIS", {{"FICHA", "9"}, {"EMPRESA", "1"}, {"CODRE", "'" + codre + "'"},
                                     {"EXTRA", "'N'"}, {"FONINDUSO", "'1'"}, {"FONGRUPO", "'1'"},
                                     {"FONCODIGO", "'00'"}});
            // FICHA_REC is what ties the leg to allocation 9. It is added only together with the
            // allocation, so the case without one has a leg with no link at all.
            leg << qMakePair(QStringLiteral("FICHA_REC"), QStringLiteral("9"));
        }
        executaSql(m_t->banco, sql + lanca(leg));
        const auto r = executa(fonte(nome)(FILTRO_ANO));
        QCOMPARE(r.size(), 2);
        for (const auto &l : r) {
            QCOMPARE(l.value("TIPO_ORCAMENTO"), esperado);
            // The source of funds joins the allocation's three parts: 1, 1 and 00 give 1100.
            // Without an allocation it is 0100.
            QCOMPARE(l.value("FONTE"), codre.isEmpty() ? QStringLiteral("0100") : QStringLiteral("1100"));
        }
        // The revenue code: the journal row's own first in the budget change,
        // the allocation's first in the revenue collected.
        const QString codigo = doLado(r, "D").value(0).value("CODRE");
        // For allocation 1210.01.00 the budget change must still deliver 9999, while the revenue
        // collected must deliver 1210.01.00. With no allocation both fall back to 9999.
        if (codre.isEmpty() || nome == QLatin1String("LoaAtualReceita"))
            QCOMPARE(codigo, QStringLiteral("9999"));
        else
            QCOMPARE(codigo, codre);
    }

    // Revenue collected: every leg is a row of its own, also without a receipt
    // or an allocation; the budget change sums identical legs.
    void arrecadacaoSemReciboNemFicha()
    {
        // Receipt 999 is never inserted, so both 005 legs point to nothing. The two 002 legs are
        // there for the second query: the revenue collected must not pick them up, and the budget
        // change must pick up only them.
        executaSql(m_t->banco, lanca({{"EVENTO", "'005'"}, {"RECEIT", "999"}, {"DEBIT", "3"}})
                         + lanca({{"EVENTO", "'005'"}, {"RECEIT", "999"}, {"DEBIT", "4"}})
                         + lanca({{"EVENTO", "'002'"}, {"DEBIT", "3"}})
                         + lanca({{"EVENTO", "'002'"}, {"DEBIT", "4"}}));
        const auto r = executa(SqlArrecadacao(FILTRO_ANO));
        // The legs differ only in amount, 3 and 4. Two rows prove that this source does not add
        // them up.
        QCOMPARE(r.size(), 2);
        for (const auto &l : r) {
            QCOMPARE(l.value("TIPO_DOCUMENTO"), QStringLiteral("02"));
            QCOMPARE(l.value("EVENTO"), QStringLiteral("49999"));
            QCOMPARE(l.value("HISTORICO"), QStringLiteral("13000"));
            // These columns come from the receipt, the bank account, the payer or the allocation.
            // With left joins the leg is still delivered and they are null; EMPRESA is among them
            // because this source takes it from the allocation.
            for (const char *nulo : {"NUMERO_DOCUMENTO", "COMPLEMENTO", "BANCO", "AGENCIA", "CONTA_CORRENTE",
                                     "CPF_CNPJ", "NOME_CREDOR", "EMPRESA", "FICHA"})
                QCOMPARE(l.value(nulo), QStringLiteral("<null>"));
        }
        // Runs on the same data. Its two legs are alike except for the amount, so they end in one
        // row of 3 + 4 = 7.00.
        const auto soma = executa(SqlLoaAtualReceita(FILTRO_ANO));
        QCOMPARE(soma.size(), 1);
        QCOMPARE(soma[0].value("VALOR"), QStringLiteral("7.00"));
    }

    // Revenue collected with its receipt, bank account, payer and allocation.
    void arrecadacaoComRecibo_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("codre");
        QTest::addColumn<QString>("historico");
        // The extra-budgetary flag is tested before the revenue code: 1931.01.00 gives 24000 with
        // S but 14000 with N in the next row.
        QTest::newRow("extraorçamentária") << "S" << "1931.01.00" << "24000";
        QTest::newRow("1931") << "N" << "1931.01.00" << "14000";
        QTest::newRow("1932") << "N" << "1932.99.00" << "15000";
        QTest::newRow("outra") << "N" << "1112.02.00" << "13000";
    }
    void arrecadacaoComRecibo()
    {
        QFETCH(QString, extra);
        QFETCH(QString, codre);
        QFETCH(QString, historico);
        // The leg leads to receipt 55, the receipt to the bank account by CONTA and to the payer
        // by CODIF. The allocation belongs to entity 2 while the leg is of entity 1, so the checks
        // can tell from which of them each column was read.
        executaSql(m_t->banco, 
            entidade(2, 2, 1232, "I")
            + insere("RECDIS", {{"FICHA", "9"}, {"EMPRESA", "2"}, {"CODRE", "'" + codre + "'"},
                                {"EXTRA", "'" + extra + "'"}, {"FONINDUSO", "'1'"}, {"FONGRUPO", "'1'"},
                                {"FONCODIGO", "'00'"}})
            + insere("DESCON", {{"CONTA", "'12345-6'"}, {"BANCO", "'001'"}, {"AGENCIA", "'1234-5'"}})
            + insere("DESFOR", {{"CODIF", "4"}, {"INSMF", "'123.456.789-09'"}, {"NOME", "'FULANO'"}})
            + insere("RECEIT", {{"NLANC", "55"}, {"VAREC", "-3"}, {"HISTO", "'" + QString(130, 'X') + "'"},
                                {"CONTA", "'12345-6'"}, {"CODIF", "4"}})
            + lanca({{"EVENTO", "'007'"}, {"RECEIT", "55"}, {"FICHA_REC", "9"}, {"CREDI", "3"}}));
        const auto r = executa(SqlArrecadacao(FILTRO_ANO));
        // Only CREDI has an amount, so there is a credit row and no debit row to go with it.
        QCOMPARE(r.size(), 1);
        const auto &l = r[0];
        QCOMPARE(l.value("OPERACAO"), QStringLiteral("C"));
        QCOMPARE(l.value("HISTORICO"), historico);
        QCOMPARE(l.value("NUMERO_DOCUMENTO"), QStringLiteral("55"));
        QCOMPARE(l.value("TIPO_DOCUMENTO"), QStringLiteral("02"));   // receipt of negative value
        // The receipt's text was inserted with 130 characters; the source cuts it to 120.
        QCOMPARE(l.value("COMPLEMENTO").size(), 120);
        QCOMPARE(l.value("BANCO"), QStringLiteral("001"));
        QCOMPARE(l.value("AGENCIA"), QStringLiteral("1234-5"));
        QCOMPARE(l.value("CONTA_CORRENTE"), QStringLiteral("12345-6"));
        QCOMPARE(l.value("CPF_CNPJ"), QStringLiteral("123.456.789-09"));
        QCOMPARE(l.value("NOME_CREDOR"), QStringLiteral("FULANO"));
        QCOMPARE(l.value("CODRE"), codre);
        // The allocation's entity, while sphere and court code are the journal row's.
        QCOMPARE(l.value("EMPRESA"), QStringLiteral("2"));
        QCOMPARE(l.value("ESFERA"), QStringLiteral("1"));
        QCOMPARE(l.value("ORGAO"), QStringLiteral("1231"));
    }

    // Commitment type through the commitment or the first commitment that
    // names the row's commitment as its origin; a row without a commitment is
    // an annulment with document type 03 and commitment type 1.
    void tipoEmpenho_data()
    {
        QTest::addColumn<QString>("tpem");       // empty: no DESPES row
        QTest::addColumn<QString>("derivado");   // TPEM of a commitment with PKEMPA = the row's; empty: none
        QTest::addColumn<QString>("evento");
        QTest::addColumn<QString>("tipoDocumento");
        QTest::addColumn<QString>("tipoEmpenho");
        // OR, ES and GL give the types 1, 2 and 3 directly, with event 3001 and document type 03.
        // The derived commitment is not needed for them.
        QTest::newRow("ordinário") << "OR" << "" << "3001" << "03" << "1";
        QTest::newRow("estimativo") << "ES" << "" << "3001" << "03" << "2";
        QTest::newRow("global") << "GL" << "" << "3001" << "03" << "3";
        // AN says nothing about the type, so it is read from the commitment whose PKEMPA names
        // this one: ES gives 2 and GL gives 3. If there is none, the type falls back to 1.
        QTest::newRow("anulação de estimativo") << "AN" << "ES" << "3003" << "04" << "2";
        QTest::newRow("anulação de global") << "AN" << "GL" << "3003" << "04" << "3";
        QTest::newRow("anulação sem origem") << "AN" << "" << "3003" << "04" << "1";
        // The leg still has commitment number 5, but no DESPES row answers to it. It gets the
        // annulment's event 3003, yet document type 03 and not the 04 of a commitment marked AN.
        QTest::newRow("sem empenho") << "" << "" << "3003" << "03" << "1";
    }
    void tipoEmpenho()
    {
        QFETCH(QString, tpem);
        QFETCH(QString, derivado);
        QFETCH(QString, evento);
        QFETCH(QString, tipoDocumento);
        QFETCH(QString, tipoEmpenho);
        QString sql;
        if (!tpem.isEmpty())
            sql += insere("DESPES", {{"PKEMP", "5"}, {"NEMPG", "12"}, {"TPEM", "'" + tpem + "'"}, {"HISTO", "20001"},
                                     {"PRODU", "'MATERIAL'"}, {"BALCO_TCE", "'333903000'"}});
        // Commitment 6 points back to 5 through PKEMPA. Its number 13 must not appear in the
        // result: it lends its type, while the document number remains the 12 of the row's own
        // commitment.
        if (!derivado.isEmpty())
            sql += insere("DESPES", {{"PKEMP", "6"}, {"PKEMPA", "5"}, {"NEMPG", "13"}, {"TPEM", "'" + derivado + "'"}});
        executaSql(m_t->banco, sql + lanca({{"EVENTO", "'230'"}, {"PKEMP", "5"}, {"DEBIT", "8"}}));
        const auto r = executa(SqlEmpenho(FILTRO_ANO));
        // One debit must give one row. Joining the derived commitment must not multiply the leg.
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].value("EVENTO"), evento);
        QCOMPARE(r[0].value("TIPO_DOCUMENTO"), tipoDocumento);
        QCOMPARE(r[0].value("TIPO_EMPENHO"), tipoEmpenho);
        QCOMPARE(r[0].value("NUMERO_DOCUMENTO"), tpem.isEmpty() ? QStringLiteral("<null>") : QStringLiteral("12"));
        if (!tpem.isEmpty()) {
            QCOMPARE(r[0].value("HISTORICO"), QStringLiteral("20001"));
            QCOMPARE(r[0].value("COMPLEMENTO"), QStringLiteral("MATERIAL"));
            // The commitment's account 333903000 loses one leading 3 and becomes the eight-digit
            // category 33903000.
            QCOMPARE(r[0].value("CATEC"), QStringLiteral("33903000"));
        }
    }

    // The budget classification: the journal row's own codes first, the
    // allocation's otherwise; the source of funds defaults to 0100.
    void classificacao()
    {
        // Three legs of three commitments, so they are not summed. The first uses allocation 7
        // alone, the second overrides some of its codes, the third has no allocation. Their
        // sources of funds are 1 + 2 + 14 = 1214, where group 02 counts as 2, then 1 + 3 + 01 =
        // 1301, and the default 0100.
        executaSql(m_t->banco, 
            insere("DESDIS", {{"FICHA", "7"}, {"ESFERA", "'10'"}, {"FUNCAO", "'04'"}, {"SUBFUNCAO", "'122'"},
                              {"PROGRAMA", "'0001'"}, {"PROJATIV", "'2001'"}, {"FONINDUSO", "'1'"},
                              {"FONGRUPO", "'02'"}, {"FONCODIGO", "'14'"}})
            + insere("TABPROGRAMA", {{"PROGRAMA", "'0001'"}, {"NOME", "'" + QString(120, 'P') + "'"}})
            + insere("TABPROGRAMA", {{"PROGRAMA", "'0002'"}, {"NOME", "'PROPRIO'"}})
            + insere("TABPROJATIV", {{"PROJATIV", "'2001'"}, {"NOME", "'MANUTENCAO'"}})
            + lanca({{"EVENTO", "'229'"}, {"FICHA_DES", "7"}, {"PKEMP", "1"}, {"DEBIT", "1"}})
            + lanca({{"EVENTO", "'229'"}, {"FICHA_DES", "7"}, {"PKEMP", "2"}, {"DEBIT", "1"}, {"CDFUNCAO", "'10'"},
                     {"CDPROGRAMA", "'0002'"}, {"FONGRUPO", "'3'"}, {"FONCODIGO", "'01'"}})
            + lanca({{"EVENTO", "'229'"}, {"PKEMP", "3"}, {"DEBIT", "1"}}));
        const auto r = executa(SqlEmpenho(FILTRO_ANO));
        QCOMPARE(r.size(), 3);
        // The source of funds differs in all three rows, so it can serve as a key and the checks
        // do not depend on the order of the result. QMap returns its keys sorted, hence the fixed
        // list below.
        QMap<QString, QMap<QString, QString>> porFonte;
        for (const auto &l : r)
            porFonte.insert(l.value("FONTE"), l);
        QCOMPARE(porFonte.keys(), (QList<QString>{"0100", "1214", "1301"}));
        const auto &ficha = porFonte["1214"];
        QCOMPARE(ficha.value("FUNCAO"), QStringLiteral("04"));
        // The programme name was inserted with 120 characters and is cut to 100.
        QCOMPARE(ficha.value("NOME_PROGRAMA").size(), 100);
        QCOMPARE(ficha.value("PROJATIV"), QStringLiteral("2001"));
        QCOMPARE(ficha.value("NOME_PROJATIV"), QStringLiteral("MANUTENCAO"));
        QCOMPARE(ficha.value("FICHA"), QStringLiteral("7"));
        // The budget type is the allocation's ESFERA, 10, which is not the sphere delivered in the
        // ESFERA column.
        QCOMPARE(ficha.value("TIPO_ORCAMENTO"), QStringLiteral("10"));
        // The fallback works code by code. The leg's function 10 wins over the allocation's 04,
        // but the leg has no subfunction, so 122 still comes from the allocation. The programme
        // name follows the code that won, 0002.
        const auto &proprio = porFonte["1301"];
        QCOMPARE(proprio.value("FUNCAO"), QStringLiteral("10"));
        QCOMPARE(proprio.value("SUBFUNCAO"), QStringLiteral("122"));
        QCOMPARE(proprio.value("PROGRAMA"), QStringLiteral("0002"));
        QCOMPARE(proprio.value("NOME_PROGRAMA"), QStringLiteral("PROPRIO"));
        // Without an allocation its number and budget type are null, while the source of funds
        // still has its default.
        const auto &semFicha = porFonte["0100"];
        QCOMPARE(semFicha.value("FICHA"), QStringLiteral("<null>"));
        QCOMPARE(semFicha.value("TIPO_ORCAMENTO"), QStringLiteral("<null>"));
    }

    // Liquidation and payment: invoice data from the commitment's first
    // invoice; the payment's document, bank account and history rule.
    void liquidacaoEPagamento()
    {
        // All three legs use commitment 5. Event 231 belongs to the liquidation, events 233 and
        // 234 to the payment. Both allocations are marked extra-budgetary but have different
        // accounts, 3211000 and 2188101, which the history of the payment depends on.
        executaSql(m_t->banco, 
            insere("DESDIS", {{"FICHA", "7"}, {"BALCO", "'3211000'"}, {"EXTRA", "'S'"}})
            + insere("DESDIS", {{"FICHA", "8"}, {"BALCO", "'2188101'"}, {"EXTRA", "'S'"}})
            + insere("DESFOR", {{"CODIF", "4"}, {"INSMF", "'12345678000195'"}, {"NOME", "'EMPRESA LTDA'"}})
            + insere("DESPES", {{"PKEMP", "5"}, {"NEMPG", "12"}, {"TPEM", "'OR'"}, {"HISTO", "20002"}, {"CODIF", "4"}})
            + insere("NOTA", {{"PKEMP", "5"}, {"NOTA", "4711"}, {"SERIE", "'A1'"}, {"DTLAN", "'2015-03-05'"},
                              {"ICMS_RETIDO", "1.5"}, {"ICMS_DESTACADO", "2.5"}, {"CODIGO_CFOP", "5102"},
                              {"VALIDADE_NOTA", "'2015-12-31'"}})
            + insere("DESCON", {{"CONTA", "'12345-6'"}, {"BANCO", "'001'"}, {"AGENCIA", "'1234-5'"}})
            + lanca({{"EVENTO", "'231'"}, {"PKEMP", "5"}, {"FICHA_DES", "7"}, {"DEBIT", "9"}})
            + lanca({{"EVENTO", "'233'"}, {"PKEMP", "5"}, {"FICHA_DES", "7"}, {"CREDI", "9"}, {"NDOC", "'OB-77'"},
                     {"CONTA", "'12345-6'"}})
            + lanca({{"EVENTO", "'234'"}, {"PKEMP", "5"}, {"FICHA_DES", "8"}, {"CREDI", "2"}, {"NDOC", "'OB-78'"}}));
        const auto liq = executa(SqlLiquidacao(FILTRO_ANO));
        QCOMPARE(liq.size(), 1);
        QCOMPARE(liq[0].value("EVENTO"), QStringLiteral("5999"));
        QCOMPARE(liq[0].value("HISTORICO"), QStringLiteral("20002"));
        // The trailing space is part of the delivered text and the comparison is exact; the
        // payment's text has none.
        QCOMPARE(liq[0].value("COMPLEMENTO"), QStringLiteral("LIQUIDAÇÃO DA DESPESA "));
        QCOMPARE(liq[0].value("TIPO_DOCUMENTO"), QStringLiteral("09"));
        QCOMPARE(liq[0].value("TIPO_DOC_FISCAL"), QStringLiteral("01"));
        QCOMPARE(liq[0].value("NUMERO_NOTA"), QStringLiteral("4711"));
        QCOMPARE(liq[0].value("SERIE_NOTA"), QStringLiteral("A1"));
        // The month is written without a leading zero and joined to the year: an invoice of 5
        // March 2015 gives 32015.
        QCOMPARE(liq[0].value("PERIODO_REFERENCIA"), QStringLiteral("32015"));
        QCOMPARE(liq[0].value("ICMS_RETIDO"), QStringLiteral("1.50"));
        QCOMPARE(liq[0].value("ICMS_NOTA"), QStringLiteral("2.50"));
        QCOMPARE(liq[0].value("CFOP"), QStringLiteral("5102"));
        QCOMPARE(liq[0].value("CPF_CNPJ"), QStringLiteral("12345678000195"));

        const auto pag = executa(SqlFinanceiro(FILTRO_ANO));
        QCOMPARE(pag.size(), 2);
        // The payment's document number is the leg's NDOC, not the commitment's number 12. It is
        // different in the two legs, so it identifies the rows whatever their order.
        QMap<QString, QMap<QString, QString>> porDoc;
        for (const auto &l : pag)
            porDoc.insert(l.value("NUMERO_DOCUMENTO"), l);
        const auto &orc = porDoc["OB-77"];
        // The allocation is marked extra-budgetary, yet the commitment's own history 20002 is kept
        // because of its account. The other payment, on account 2188101, gets 25000.
        QCOMPARE(orc.value("HISTORICO"), QStringLiteral("20002"));   // account 3211...
        QCOMPARE(orc.value("TIPO_DOCUMENTO"), QStringLiteral("05"));
        QCOMPARE(orc.value("COMPLEMENTO"), QStringLiteral("PAGAMENTO DA DESPESA"));
        QCOMPARE(orc.value("BANCO"), QStringLiteral("001"));
        QCOMPARE(orc.value("AGENCIA"), QStringLiteral("1234-5"));
        QCOMPARE(orc.value("CONTA_CORRENTE"), QStringLiteral("12345-6"));
        QCOMPARE(orc.value("TIPO_TRANSACAO"), QStringLiteral("1"));
        QCOMPARE(orc.value("NUMERO_TRANSACAO"), QStringLiteral("OB-77"));
        QCOMPARE(orc.value("VALIDADE_NOTA"), QStringLiteral("31/12/2015"));
        QCOMPARE(porDoc["OB-78"].value("HISTORICO"), QStringLiteral("25000"));   // extra-budgetary
        // This leg has no bank account, and the payment must still be delivered with a null bank.
        QCOMPARE(porDoc["OB-78"].value("BANCO"), QStringLiteral("<null>"));
    }

    // An entity without a TABEMPRESA row: delivered with the defaults by the
    // left joins, not delivered where the entity is an inner join.
    void entidadeSemCadastro_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("seletor");
        // Debits and credits are counted separately because the branches of one source can join
        // the entity differently, as the payment does.
        QTest::addColumn<int>("debitos");
        QTest::addColumn<int>("creditos");
        QTest::newRow("Empenho") << "Empenho" << "EVENTO='229'" << 1 << 1;
        QTest::newRow("Liquidação") << "Liquidacao" << "EVENTO='231'" << 1 << 1;
        // The debit branch keeps the leg and the credit branch drops it. The two branches must not
        // be made alike without changing this expected result.
        QTest::newRow("Financeiro: só o débito") << "Financeiro" << "EVENTO='233'" << 1 << 0;
        QTest::newRow("Registros Contabeis: nada") << "RegistrosContabeis" << "EVENTO='237'" << 0 << 0;
        QTest::newRow("Restos à Pagar") << "RestosPagar" << "IE=33" << 1 << 1;
        QTest::newRow("Encerramento") << "Encerramento" << "IE=34" << 1 << 1;
    }
    void entidadeSemCadastro()
    {
        QFETCH(QString, nome);
        QFETCH(QString, seletor);
        QFETCH(int, debitos);
        QFETCH(int, creditos);
        const auto sel = seletor.split(QLatin1Char('='));
        // Entity 9 is not registered. The filter used below has only dates, so a missing row comes
        // from the join and not from the run's condition.
        executaSql(m_t->banco, lanca({{sel[0], sel[1]}, {"UG", "9"}, {"DEBIT", "1"}, {"CREDI", "1"}}));
        const auto r = executa(fonte(nome)(FILTRO_ANO));
        QCOMPARE(doLado(r, "D").size(), debitos);
        QCOMPARE(doLado(r, "C").size(), creditos);
        // The loop checks the rows that were delivered, so it does nothing for the other journal
        // entries, whose result is empty. The sphere defaults to 1, the entity number falls back
        // to the leg's own 9, and the court code has no default.
        for (const auto &l : r) {
            QCOMPARE(l.value("ESFERA"), QStringLiteral("1"));
            QCOMPARE(l.value("ADM"), QStringLiteral("9"));
            QCOMPARE(l.value("ORGAO"), QStringLiteral("<null>"));
            QCOMPARE(l.value("EMPRESA"), QStringLiteral("9"));
        }
    }

    // The other journal entries: history by event and entry kind, the two
    // branches trying the tests in a different order.
    void historicoRegistrosContabeis_data()
    {
        // The values are complete SQL literals, quotes included, so that one row can insert a real
        // NULL instead of the text NULL.
        QTest::addColumn<QString>("evento");   // SQL literal
        QTest::addColumn<int>("ie");
        QTest::addColumn<QString>("debito");
        QTest::addColumn<QString>("credito");
        // The debit tests entry kind 1 before the event and gives 31000; the credit tests the
        // event first and gives 3007. With kind 5, further down, both sides give 3007. Event 001
        // of the next row is also of kind 1 and gives 11000, so it is tested before the kind on
        // the debit side too.
        QTest::newRow("234-A de tipo 1") << "'234-A'" << 1 << "31000" << "3007";
        QTest::newRow("001") << "'001'" << 1 << "11000" << "11000";
        QTest::newRow("023") << "'023'" << 5 << "12000" << "12000";
        QTest::newRow("sem evento, tipo 0") << "NULL" << 0 << "31000" << "31000";
        QTest::newRow("237") << "'237'" << 5 << "15300" << "15300";
        QTest::newRow("234-A de outro tipo") << "'234-A'" << 5 << "3007" << "3007";
        QTest::newRow("3.1.275.1") << "'3.1.275.1'" << 5 << "15400" << "15400";
        QTest::newRow("3.1.283.1") << "'3.1.283.1'" << 5 << "15300" << "15300";
        QTest::newRow("3.1.286.1") << "'3.1.286.1'" << 5 << "15400" << "15400";
        QTest::newRow("3.1.297.1") << "'3.1.297.1'" << 5 << "15300" << "15300";
        QTest::newRow("tipo 10") << "'500'" << 10 << "32300" << "32300";
        // The two branches end in different defaults when no test matches: 32300 on the debit side
        // and 11000 on the credit side.
        QTest::newRow("nenhum teste") << "' X'" << 5 << "32300" << "11000";
    }
    void historicoRegistrosContabeis()
    {
        QFETCH(QString, evento);
        QFETCH(int, ie);
        QFETCH(QString, debito);
        QFETCH(QString, credito);
        // The description and the creditor's document type and number come straight from the
        // journal row; no commitment or creditor record is inserted.
        executaSql(m_t->banco, lanca({{"EVENTO", evento}, {"IE", QString::number(ie)}, {"DEBIT", "2"}, {"CREDI", "2"},
                                {"DISCRI", "'TEXTO'"}, {"FORN_TIPO", "'02'"}, {"FORN_IDENT", "'12345678000195'"}}));
        const auto r = executa(SqlRegistrosContabeis(FILTRO_ANO));
        QCOMPARE(r.size(), 2);
        // The debit CASE has the type of its five-character texts, so "3007"
        // comes blank-padded there (the history field keeps only digits).
        QCOMPARE(doLado(r, "D").value(0).value("HISTORICO").trimmed(), debito);
        QCOMPARE(doLado(r, "C").value(0).value("HISTORICO"), credito);
        for (const auto &l : r) {
            QCOMPARE(l.value("EVENTO"), QStringLiteral("9999"));
            QCOMPARE(l.value("COMPLEMENTO"), QStringLiteral("TEXTO"));
            QCOMPARE(l.value("TIPO_DOCUMENTO"), QStringLiteral("02"));
            QCOMPARE(l.value("CPF_CNPJ"), QStringLiteral("12345678000195"));
        }
    }

    // Revenue code and category of the other entries: the allocation's first.
    void registrosContabeisCodigos()
    {
        // The texts A, B and C come back as COMPLEMENTO and identify the three legs. A and B each
        // have a code of their own that must lose against the allocation; C has no allocation, so
        // its own codes must be used.
        executaSql(m_t->banco, insere("RECDIS", {{"FICHA", "9"}, {"CODRE", "'1112.02.00'"}})
                         + insere("DESDIS", {{"FICHA", "7"}, {"CATEC", "'3.3.90.30'"}})
                         + lanca({{"EVENTO", "'237'"}, {"FICHA_REC", "9"}, {"CODRE", "'OUTRO'"}, {"DEBIT", "1"},
                                  {"DISCRI", "'A'"}})
                         + lanca({{"EVENTO", "'237'"}, {"FICHA_DES", "7"}, {"CDCATEC", "'OUTRA'"}, {"DEBIT", "1"},
                                  {"DISCRI", "'B'"}})
                         + lanca({{"EVENTO", "'237'"}, {"CODRE", "'PROPRIO'"}, {"CDCATEC", "'PROPRIA'"},
                                  {"DEBIT", "1"}, {"DISCRI", "'C'"}}));
        const auto r = executa(SqlRegistrosContabeis(FILTRO_ANO));
        QCOMPARE(r.size(), 3);
        QMap<QString, QPair<QString, QString>> por;
        for (const auto &l : r)
            por.insert(l.value("COMPLEMENTO"), qMakePair(l.value("CODRE"), l.value("CATEC")));
        // Leg A has an expense category neither of its own nor through an allocation, so CATEC is
        // null. Leg B is the mirror case, with a null revenue code.
        QCOMPARE(por["A"], qMakePair(QStringLiteral("1112.02.00"), QStringLiteral("<null>")));
        QCOMPARE(por["B"], qMakePair(QStringLiteral("<null>"), QStringLiteral("3.3.90.30")));
        QCOMPARE(por["C"], qMakePair(QStringLiteral("PROPRIO"), QStringLiteral("PROPRIA")));
    }

    // Carry-over and closing: the court's event by the database's event;
    // history 15700 for their entry kinds.
    void eventoEncerramento_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("ie");
        QTest::addColumn<QString>("evento");   // SQL literal
        QTest::addColumn<QString>("esperado");
        QTest::newRow("restos 3.4.1.3") << "RestosPagar" << 33 << "'3.4.1.3'" << "5579";
        QTest::newRow("restos 3.4.1.2") << "RestosPagar" << 33 << "'3.4.1.2'" << "5785";
        QTest::newRow("restos 3.4.1.10") << "RestosPagar" << 33 << "'3.4.1.10'" << "5783";
        QTest::newRow("restos 3.4.1.11") << "RestosPagar" << 33 << "'3.4.1.11'" << "5784";
        QTest::newRow("restos outro") << "RestosPagar" << 33 << "'3.4.1.1'" << "9004";
        QTest::newRow("restos sem evento") << "RestosPagar" << 33 << "NULL" << "9004";
        // Of the events beginning with 4.0.0, those ending in 0 and 1 give 6004 below, while this
        // one gets the default 9004.
        QTest::newRow("encerramento 4.0.0.4") << "Encerramento" << 32 << "'4.0.0.4'" << "9004";
        QTest::newRow("encerramento 3.4.4.1.1") << "Encerramento" << 32 << "'3.4.4.1.1'" << "6001";
        QTest::newRow("encerramento 3.4.4.1.3") << "Encerramento" << 34 << "'3.4.4.1.3'" << "6001";
        QTest::newRow("encerramento 3.4.4.2.1") << "Encerramento" << 32 << "'3.4.4.2.1'" << "6002";
        QTest::newRow("encerramento 3.4.4.3") << "Encerramento" << 34 << "'3.4.4.3'" << "6002";
        QTest::newRow("encerramento 4.0.0.0") << "Encerramento" << 32 << "'4.0.0.0'" << "6004";
        QTest::newRow("encerramento 4.0.0.1") << "Encerramento" << 34 << "'4.0.0.1'" << "6004";
        QTest::newRow("encerramento sem evento") << "Encerramento" << 32 << "NULL" << "9004";
        // The same event gives 5579 in the carry-over. Each of the two sources has its own table
        // of events.
        QTest::newRow("encerramento não é restos") << "Encerramento" << 34 << "'3.4.1.3'" << "9004";
    }
    void eventoEncerramento()
    {
        QFETCH(QString, nome);
        QFETCH(int, ie);
        QFETCH(QString, evento);
        QFETCH(QString, esperado);
        executaSql(m_t->banco, lanca({{"EVENTO", evento}, {"IE", QString::number(ie)}, {"DEBIT", "1"}, {"CREDI", "1"},
                                {"PKEMP", "5"}})
                         // A row of another kind is not selected.
                         + lanca({{"EVENTO", evento}, {"IE", "31"}, {"DEBIT", "1"}, {"PKEMP", "5"}}));
        const auto r = executa(fonte(nome)(FILTRO_ANO));
        QCOMPARE(r.size(), 2);
        for (const auto &l : r) {
            QCOMPARE(l.value("EVENTO"), esperado);
            QCOMPARE(l.value("HISTORICO"), QStringLiteral("15700"));
        }
    }

    // The closing takes the creditor's document, else the journal row's; the
    // carry-over takes the allocation through the commitment.
    void encerramentoCredor()
    {
        // Commitment 5 leads to creditor 4 and to allocation 7, while commitment 6 has no DESPES
        // row. The first leg also has a document of its own, 99, to show that the creditor's is
        // preferred. The last leg names no allocation, so function 12 can reach it only through
        // the commitment.
        executaSql(m_t->banco, 
            insere("DESDIS", {{"FICHA", "7"}, {"FUNCAO", "'12'"}, {"FONINDUSO", "'1'"}, {"FONGRUPO", "'1'"},
                              {"FONCODIGO", "'01'"}})
            + insere("DESFOR", {{"CODIF", "4"}, {"INSMF", "'12345678000195'"}, {"NOME", "'CREDOR'"}})
            + insere("DESPES", {{"PKEMP", "5"}, {"NEMPG", "12"}, {"TPEM", "'OR'"}, {"FICHA", "7"}, {"CODIF", "4"}})
            + lanca({{"IE", "32"}, {"PKEMP", "5"}, {"DEBIT", "1"}, {"FORN_IDENT", "'99'"}})
            + lanca({{"IE", "32"}, {"PKEMP", "6"}, {"DEBIT", "1"}, {"FORN_IDENT", "'98765432100'"}})
            + lanca({{"IE", "33"}, {"PKEMP", "5"}, {"DEBIT", "1"}}));
        // Commitment 5 is delivered with its number 12, and the leg of the unknown commitment 6
        // with a null number, which is the text <null> here. That is enough to keep the two
        // closing rows apart.
        QMap<QString, QString> cpf;
        for (const auto &l : executa(SqlEncerramento(FILTRO_ANO)))
            cpf.insert(l.value("NUMERO_DOCUMENTO"), l.value("CPF_CNPJ"));
        QCOMPARE(cpf.value("12"), QStringLiteral("12345678000195"));
        QCOMPARE(cpf.value("<null>"), QStringLiteral("98765432100"));
        const auto restos = executa(SqlRestosPagar(FILTRO_ANO));
        QCOMPARE(restos.size(), 1);
        QCOMPARE(restos[0].value("FUNCAO"), QStringLiteral("12"));
        // The parts of the allocation found through the commitment are joined as usual: 1, 1 and
        // 01 give 1101.
        QCOMPARE(restos[0].value("FONTE"), QStringLiteral("1101"));
        QCOMPARE(restos[0].value("NOME_CREDOR"), QStringLiteral("CREDOR"));
    }

    // The expense budget change: every debit before every credit, each side by
    // the database's event.
    void ordemLoaAtualDespesa()
    {
        // Event 228 is inserted before 223, so a result in insertion order would fail.
        executaSql(m_t->banco, lanca({{"EVENTO", "'228'"}, {"DEBIT", "1"}, {"CREDI", "1"}})
                         + lanca({{"EVENTO", "'223'"}, {"DEBIT", "2"}, {"CREDI", "2"}}));
        // Each entry joins the side and the database's event, for example D and 223. EVEN is used
        // because EVENTO holds the court's code.
        QStringList ordem;
        for (const auto &l : executa(SqlLoaAtualDespesa(FILTRO_ANO)))
            ordem << l.value("OPERACAO") + l.value("EVEN");
        QCOMPARE(ordem, (QStringList{"D223", "D228", "C223", "C228"}));
    }

    // Journal rows of one commitment and date are summed by the execution
    // sources; different commitments stay apart.
    void somaPorEmpenho()
    {
        // The two legs of commitment 5 give 1.10 + 2.20 = 3.30. Commitment 6 has the same event
        // and date and must remain a row of its own.
        executaSql(m_t->banco, lanca({{"EVENTO", "'229'"}, {"PKEMP", "5"}, {"DEBIT", "1.10"}})
                         + lanca({{"EVENTO", "'229'"}, {"PKEMP", "5"}, {"DEBIT", "2.20"}})
                         + lanca({{"EVENTO", "'229'"}, {"PKEMP", "6"}, {"DEBIT", "4"}}));
        QStringList valores;
        for (const auto &l : executa(SqlEmpenho(FILTRO_ANO)))
            valores << l.value("VALOR");
        // The order of the two commitments is not part of what is checked, so the amounts are
        // sorted as text before the comparison.
        valores.sort();
        QCOMPARE(valores, (QStringList{"3.30", "4.00"}));
    }

    // A whole run: the record-100 sources open their progress lines in order,
    // the carry-over and the closing only for the annual balance, and each
    // line closes with its number of source rows.
    void blocosDoPeriodo_data()
    {
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QStringList>("titulos");
        const QStringList quadrimestre = {"100 - LOA Atual - Despesa", "100 - LOA Atual - Receita",
                                          "100 - Arrecadação de Receitas", "100 - Empenho/Anulação",
                                          "100 - Liquidação", "100 - Financeiro", "100 - Registros Contabeis"};
        QTest::newRow("401") << "401 - 1º QUADRIMESTRE" << quadrimestre;
        QTest::newRow("403") << "403 - 3º QUADRIMESTRE" << quadrimestre;
        // The annual balance runs the same seven sources first and appends the two closing ones,
        // so their place at the end is checked too.
        QTest::newRow("999") << "999 - BALANÇO GERAL"
                             << (quadrimestre + QStringList{"100 - Apuração de Restos à Pagar",
                                                            "100 - Encerramento das Contas"});
    }
    void blocosDoPeriodo()
    {
        QFETCH(QString, periodo);
        QFETCH(QStringList, titulos);
        // One budget change on 10 Feb and 10 Oct: a debit and a credit row each.
        executaSql(m_t->banco, lanca({{"EVENTO", "'223'"}, {"DEBIT", "1"}, {"CREDI", "1"}})
                         + lanca({{"EVENTO", "'223'"}, {"DATAE", "'2015-10-10'"}, {"DEBIT", "1"}, {"CREDI", "1"}}));
        // A run that ends with errors is accepted as well, since this test looks only at the
        // blocks that were opened. With any other result the collected messages are shown.
        const auto resultado = m_t->g.Confirmar(m_t->opcoes(periodo, QStringLiteral("0000 - CONSOLIDADO")));
        QVERIFY2(resultado == ExecucaoGeracao::Resultado::Sucesso || resultado == ExecucaoGeracao::Resultado::ComErros,
                 qPrintable(m_t->msgs.textos().join(" | ")));
        const ObservadorTeste &obs = m_t->obs;
        QStringList vistos;
        for (const auto &b : obs.blocos100())
            vistos << b.first;
        // Comparing the titles first also makes sure that the list is not empty before its first
        // element is read.
        QCOMPARE(vistos, titulos);
        // The first block is the expense budget change, the source that selects event 223. The
        // annual balance covers both dates, 2 legs of 2 rows each = 4. Period 401 takes the
        // February leg and 403 the October leg, so each gives 2.
        QCOMPARE(obs.blocos100().first().second, periodo.startsWith("999") ? 4 : 2);
        for (int i = 1; i < obs.blocos100().size(); ++i)
            QCOMPARE(obs.blocos100()[i].second, 0);
    }

    // The run's condition on the journal reaches the database as bound values
    // and keeps the rows of the condition written out as text: the period's
    // first and last day in, the days around them out, the chosen entity only.
    void filtroComValores_data()
    {
        QTest::addColumn<int>("entidade");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<int>("quantas");
        const QString datas = QStringLiteral("AND A.DATAE >= '01.01.2015' AND A.DATAE <= '30.04.2015' ");
        // Three legs fall within the period: 1 January and 30 April for entity 1, and 10 February
        // for entity 2. Each gives a debit and a credit, so 6 rows for all, 4 for entity 1 and 2
        // for entity 2. Entity number 0 stands for all entities.
        QTest::newRow("todas") << 0 << datas << 6;
        QTest::newRow("entidade 1") << 1 << datas + QStringLiteral(" AND A.UG = '1' ") << 4;
        QTest::newRow("entidade 2") << 2 << datas + QStringLiteral(" AND A.UG = '2' ") << 2;
        QTest::newRow("entidade sem lançamentos") << 3 << datas + QStringLiteral(" AND A.UG = '3' ") << 0;
    }
    void filtroComValores()
    {
        QFETCH(int, entidade);
        QFETCH(QString, escrito);
        QFETCH(int, quantas);
        // Both arguments are SQL literals, so the dates are passed with their own quotes.
        const auto leg = [](const char *data, const char *ug) {
            return lanca({{"EVENTO", "'223'"}, {"DATAE", data}, {"UG", ug}, {"DEBIT", "1"}, {"CREDI", "1"}});
        };
        // The qualified name is needed because the local variable entidade fetched above hides the
        // helper function.
        executaSql(m_t->banco, fonte_teste::entidade(2) + leg("'2014-12-31'", "1") + leg("'2015-01-01'", "1")
                                   + leg("'2015-04-30'", "1") + leg("'2015-05-01'", "1") + leg("'2015-02-10'", "2"));
        const DescricaoExecucao d(u"401", entidade, 2015);
        const ComandoSql ligado = FonteLoaAtualDespesa().monta(FiltroDiario(d));
        // With the dates passed as values, the year must not appear in the statement's text. If it
        // did, part of the condition would still be written out.
        QVERIFY(!ligado.texto.contains(QLatin1String("2015")));
        m_fonte.setConexao(&m_t->dm.Conexao);
        // executa takes no values, so the statement and its bound values are handed to the data
        // module directly. The order of the values must match the placeholders.
        m_t->dm.consulta(m_fonte, ligado.texto, ligado.valores);
        const auto comValores = linhas(m_fonte);
        // The count is checked on its own because the comparison that follows would also succeed
        // if both forms were wrong in the same way.
        QCOMPARE(comValores.size(), quantas);
        // executa reuses m_fonte for the written-out form, which is why the first result was
        // copied to comValores beforehand. The comparison covers every column and the order of the
        // rows.
        QCOMPARE(comValores, executa(SqlLoaAtualDespesa(escrito)));
    }

    // The LOA's entity condition: none for all entities, else the number bound.
    void entidadeDaLoa()
    {
        QCOMPARE(CondicaoEntidadeLoa(0).texto, QString());
        QVERIFY(CondicaoEntidadeLoa(0).valores.isEmpty());
        // The spaces at both ends let the text be appended to other conditions. The number 12 is
        // not in the text; it travels in the value list, in the place of the question mark.
        QCOMPARE(CondicaoEntidadeLoa(12).texto, QStringLiteral(" AND A.UG = ? "));
        QCOMPARE(CondicaoEntidadeLoa(12).valores, QVariantList{12});
    }
};

// The main function made here uses QCoreApplication, so the tests need no display. The moc output
// is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TstFontes)
#include "tst_fontes.moc"
