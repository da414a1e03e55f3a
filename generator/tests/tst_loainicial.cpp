// The initial budget lines of the LOA file, through a whole "901" run: the
// forecast revenue and the appropriated expense of the opening entries.

#include "FonteTeste.h"


#include <QtTest>
#include <memory>

using namespace fonte_teste;

namespace {

// Revenue budget line 12 (source 1100, revenue code 1112...) and expense
// budget line 30 (source 1214, classification 04.122.0001.2001).
QString orcamento()
{
    return insere("RECORC", {{"FICHA", "12"}, {"EMPRESA", "1"}, {"CODRE", "'1112.02.00'"}, {"FONINDUSO", "'1'"},
                             {"FONGRUPO", "'1'"}, {"FONCODIGO", "'00'"}})
        + insere("RECORC", {{"FICHA", "13"}, {"EMPRESA", "1"}, {"CODRE", "'1210.01.00'"}, {"FONINDUSO", "'1'"},
                            {"FONGRUPO", "'1'"}, {"FONCODIGO", "'00'"}})
        + insere("DESORC", {{"FICHA", "30"}, {"EMPRESA", "1"}, {"ESFERA", "'10'"}, {"FUNCAO", "'04'"},
                            {"SUBFUNCAO", "'122'"}, {"PROGRAMA", "'0001'"}, {"PROJATIV", "'2001'"},
                            {"FONINDUSO", "'1'"}, {"FONGRUPO", "'02'"}, {"FONCODIGO", "'14'"}})
        + insere("TABPROGRAMA", {{"PROGRAMA", "'0001'"}, {"NOME", "'ADMINISTRAÇÃO GERAL'"}})
        + insere("TABPROJATIV", {{"PROJATIV", "'2001'"}, {"NOME", "'MANUTENÇÃO DO GABINETE'"}})
        + insere("PARAMORC", {{"LEI", "'1234'"}, {"DTLEI", "'2014-12-20'"}, {"DECABERTURA", "'1/2015'"},
                              {"DATAABERTURA", "'2015-01-02'"}});
}

// An opening leg on 2 January.
QString abertura(const QString &evento, const QString &eventoTce, Colunas mais)
{
    // `mais` is taken by value, so the columns added here never reach the caller's list. The event
    // is quoted here, which means callers pass it bare.
    mais << qMakePair(QStringLiteral("EVENTO"), "'" + evento + "'");
    bool temData = false;
    // A caller may bring its own DATAE, as exercicio2014() does. The default date goes in only
    // when none was given, so the column is never named twice.
    for (const auto &c : mais)
        temData = temData || c.first == QLatin1String("DATAE");
    if (!temData)
        mais << qMakePair(QStringLiteral("DATAE"), QStringLiteral("'2015-01-02'"));
    // An empty court event leaves the EVENTO_TCE column out of the row altogether instead of
    // storing an empty text. The 2014 entries rely on this.
    if (!eventoTce.isEmpty())
        mais << qMakePair(QStringLiteral("EVENTO_TCE"), "'" + eventoTce + "'");
    return lanca(mais);
}

} // namespace

// Each test calls prepara() first, since it creates the generator that everything else uses, then
// inserts its opening legs through m_t->banco, and only then calls gera(), which connects, runs
// the "901" period and returns the record-100 lines. Fields are then compared one by one through
// campo(). Rows inserted after gera() would not be in the file that was read.
class TstLoaInicial : public QObject {
    Q_OBJECT

    std::unique_ptr<GeradorTeste> m_t;

    // The installation of `ano` with two entities and the budget lines; the
    // data module connects in gera(), after the test's own rows.
    void prepara(int ano)
    {
        // The two entities differ in every argument, so fields 4, 5 and 16 show whose rows a line
        // came from: 1, 0000001231 and 1 for the first, 2, 0000001232 and 2 for the second.
        m_t = std::make_unique<GeradorTeste>(ano, entidade(1, 1, 1231, "D") + entidade(2, 2, 1232, "I") + orcamento(),
                                             false);
        QVERIFY2(m_t->ok(), qPrintable(m_t->erro()));
    }

    // A "901" run; the record-100 lines of the file.
    QStringList gera(const QString &entidadeEscolhida = QStringLiteral("0000 - CONSOLIDADO"))
    {
        m_t->dm.Conexao.abre();
        const auto r = m_t->g.Confirmar(m_t->opcoes(QStringLiteral("901 - LOA"), entidadeEscolhida));
        // ComErros is accepted too, because a run that logs messages still writes its file, and
        // historicoReceita() expects exactly that. Failures come back as a one-entry list with a
        // readable text, since the QtTest check macros return without a value and cannot be used
        // in a function that returns a list.
        if (r != ExecucaoGeracao::Resultado::Sucesso && r != ExecucaoGeracao::Resultado::ComErros) {
            qWarning() << m_t->msgs.textos();
            return {QStringLiteral("falhou")};
        }
        const QStringList todas = leLinhas(m_t->saida.filePath(QStringLiteral("LOA.TXT")));
        // An empty file is told apart from a file without records 100. The latter yields an empty
        // list, which is what the "sem abertura" case expects.
        if (todas.isEmpty())
            return {QStringLiteral("arquivo vazio")};
        // The length and the closing '*' are checked on every line of the file, not just on
        // records 100, so a record of another type with a wrong width also shows up here.
        for (const QString &l : todas)
            if (l.size() != 1200 || !l.endsWith(QLatin1Char('*')))
                return {QStringLiteral("linha fora do tamanho: ") + l};
        return registros100(todas);
    }

    // Keeps only the entries logged under this block's label, written as "number: description".
    // Messages that other blocks log in the same run therefore do not disturb the comparisons.
    QStringList logDoBloco() const
    {
        QStringList r;
        for (const EntradaLog &e : m_t->g.CdsLog())
            if (e.ARQUIVO == QLatin1String("100 - LOA Inicial"))
                r << QString::number(e.REGISTRO) + ": " + e.DESCRICAO;
        return r;
    }

private slots:
    // QtTest calls this after every test function and after every data row, also when the test
    // failed, so each prepara() starts from a new database and output folder.
    void cleanup()
    {
        m_t.reset();
    }

    // From 2015 on: each row's court event, the history by event, revenue
    // before expense, every field of both kinds of line.
    void linhas2015()
    {
        prepara(2015);
        // The expense leg goes in before the revenue leg on purpose: the revenue line must still
        // come first in the file, which shows that the order does not follow insertion.
        executaSql(m_t->banco, abertura("0.I.0004", "2001", {{"FICHA_DES", "30"}, {"SEQUENCIA", "7"}, {"DEBIT", "500.25"},
                                                       {"BALCO", "'52211000000'"}})
                         + abertura("0.I.0001", "1100", {{"FICHA_REC", "12"}, {"CREDI", "1000"},
                                                         {"BALCO", "'62110000000'"}}));
        const QStringList l = gera();
        QCOMPARE(l.size(), 2);
        const QString rec = l[0], des = l[1];

        // Fields both lines fill alike.
        for (const QString &x : l) {
            QCOMPARE(campo(x, 3), QStringLiteral(" "));
            QCOMPARE(campo(x, 4), QStringLiteral("1"));
            QCOMPARE(campo(x, 5), QStringLiteral("0000001231"));
            // The date is that of the leg, written as day, month, year: '2015-01-02' becomes
            // 02012015. It does not come from DATAABERTURA, as exercicio2014() gets 02012014 with
            // the same budget parameters.
            QCOMPARE(campo(x, 7), QStringLiteral("02012015"));
            QCOMPARE(campo(x, 14), QStringLiteral("0000000000"));
            QCOMPARE(campo(x, 16), QStringLiteral("1"));
            // Unused fields keep a filler that depends on their kind: the ones checked here and
            // just below hold zeros over their full width, while text fields such as 26 and 33
            // hold blanks.
            for (int n : {27, 29, 38, 42, 47, 56})
                QCOMPARE(campo(x, n), QStringLiteral("00000000"));
            for (int n : {43, 48, 49, 54, 55})
                QCOMPARE(campo(x, n), QString(15, QLatin1Char('0')));
            QCOMPARE(campo(x, 26), QString(10, QLatin1Char(' ')));
            QCOMPARE(campo(x, 33), QString(50, QLatin1Char(' ')));
            // The blank tail runs from offset 1057 for 142 characters, up to 1198, which leaves
            // offset 1199 for the '*' that closes the 1200 characters.
            QCOMPARE(x.mid(1057, 142), QString(142, QLatin1Char(' ')));
        }
        // Numbered without gaps after the records before them.
        QCOMPARE(campo(des, 2).toInt(), campo(rec, 2).toInt() + 1);
        QCOMPARE(campo(des, 6).toInt(), campo(rec, 6).toInt() + 1);

        QCOMPARE(campo(rec, 8), QStringLiteral("1100"));
        QCOMPARE(campo(rec, 9), QStringLiteral("62110000000"));
        // The side follows the column that holds the amount: CREDI gives C here, and DEBIT gives D
        // on the expense line.
        QCOMPARE(campo(rec, 10), QStringLiteral("C"));
        QCOMPARE(campo(rec, 11), QStringLiteral("11000"));
        QCOMPARE(campo(rec, 12).trimmed(), QStringLiteral("RECEITA PREVISTA"));
        // Amounts are written in cents, without a separator, padded to 15 digits: 1000 becomes
        // 100000 and the 500.25 of the expense becomes 50025.
        QCOMPARE(campo(rec, 13), QStringLiteral("000000000100000"));
        QCOMPARE(campo(rec, 15), QStringLiteral("10"));
        // The nine characters from offset 392 are the widths 2, 3 and 4 of function, subfunction
        // and programme. A revenue line has none of them, so all are zeros.
        QCOMPARE(rec.mid(392, 9), QStringLiteral("000000000"));   // fields 17-19
        QCOMPARE(campo(rec, 20), QString(100, QLatin1Char(' ')));
        QCOMPARE(campo(rec, 21), QStringLiteral("0000"));
        QCOMPARE(campo(rec, 23), QString(100, QLatin1Char(' ')));
        QCOMPARE(campo(rec, 24), QStringLiteral("1100000012"));

        QCOMPARE(campo(des, 8), QStringLiteral("2001"));
        QCOMPARE(campo(des, 9), QStringLiteral("52211000000"));
        QCOMPARE(campo(des, 10), QStringLiteral("D"));
        // From 2015 the expense event 2001 gives history 20001. In exercicio2014() the same event
        // code gets 12000.
        QCOMPARE(campo(des, 11), QStringLiteral("20001"));
        QCOMPARE(campo(des, 12).trimmed(), QStringLiteral("DESPESA PREVISTA"));
        QCOMPARE(campo(des, 13), QStringLiteral("000000000050025"));
        QCOMPARE(campo(des, 15), QStringLiteral("10"));
        QCOMPARE(campo(des, 17), QStringLiteral("04"));
        QCOMPARE(campo(des, 18), QStringLiteral("122"));
        QCOMPARE(campo(des, 19), QStringLiteral("0001"));
        QCOMPARE(campo(des, 20).trimmed(), QStringLiteral("ADMINISTRAÇÃO GERAL"));
        QCOMPARE(campo(des, 21), QStringLiteral("2001"));
        QCOMPARE(campo(des, 23).trimmed(), QStringLiteral("MANUTENÇÃO DO GABINETE"));
        QCOMPARE(campo(des, 24), QStringLiteral("1214000030"));

        // The observer must receive the block's label once, with the number of lines written. The
        // extra parentheses keep the commas of the initialiser from splitting the macro's
        // arguments.
        QCOMPARE(m_t->obs.blocos100(), (QVector<QPair<QString, int>>{{"100 - LOA Inicial", 2}}));
        QVERIFY(logDoBloco().isEmpty());
    }

    // History code of a 2015 revenue line by its court event; another event
    // keeps zeros and is logged with the line's number.
    void historicoReceita_data()
    {
        // The history is the event followed by a last digit equal to the event's own last digit,
        // so 1103 gives 11003. The row 1105 is the first event past that range.
        QTest::addColumn<QString>("eventoTce");
        QTest::addColumn<QString>("historico");
        QTest::newRow("1100") << "1100" << "11000";
        QTest::newRow("1101") << "1101" << "11001";
        QTest::newRow("1102") << "1102" << "11002";
        QTest::newRow("1103") << "1103" << "11003";
        QTest::newRow("1104") << "1104" << "11004";
        QTest::newRow("outro") << "1105" << "00000";
    }
    void historicoReceita()
    {
        QFETCH(QString, eventoTce);
        QFETCH(QString, historico);
        prepara(2015);
        executaSql(m_t->banco, abertura("0.I.0002", eventoTce, {{"FICHA_REC", "12"}, {"DEBIT", "10"}}));
        const QStringList l = gera();
        QCOMPARE(l.size(), 1);
        // An event without a history does not drop the line: it is still written, with the event
        // in field 8 and zeros only in the history.
        QCOMPARE(campo(l[0], 8), eventoTce);
        QCOMPARE(campo(l[0], 11), historico);
        // toInt() strips the zero padding of field 2, so the number can be compared with the plain
        // integer in the log entry.
        if (historico == QLatin1String("00000"))
            QCOMPARE(logDoBloco(), QStringList{QString::number(campo(l[0], 2).toInt()) + QStringLiteral(": Histórico não definido para o evento ")
                                               + eventoTce + QStringLiteral(" da receita prevista!!!")});
        else
            QVERIFY(logDoBloco().isEmpty());
    }

    // Before 2015: the old opening events, fixed event codes and the
    // statement's history; the new events are not read.
    void exercicio2014()
    {
        prepara(2014);
        executaSql(m_t->banco, abertura("001", "", {{"FICHA_REC", "12"}, {"DEBIT", "10"}, {"DATAE", "'2014-01-02'"}})
                         + abertura("023", "", {{"FICHA_DES", "30"}, {"CREDI", "20"}, {"DATAE", "'2014-01-02'"}})
                         // Makes the run accept the file; not an event of 2014.
                         + abertura("0.I.0001", "1100", {{"FICHA_REC", "12"}, {"DEBIT", "99"}})
                         // Events that are not numbers stay out without failing the statement.
                         + abertura("234-A", "", {{"DEBIT", "5"}}));
        const QStringList l = gera();
        // Four legs go in and two lines come out: events 001 and 023 are taken, while 0.I.0001 and
        // 234-A add nothing. The 99 of the third leg would show as a further line or a larger
        // amount.
        QCOMPARE(l.size(), 2);
        QCOMPARE(campo(l[0], 8), QStringLiteral("1001"));
        QCOMPARE(campo(l[0], 11), QStringLiteral("11000"));
        QCOMPARE(campo(l[0], 10), QStringLiteral("D"));
        QCOMPARE(campo(l[0], 13), QStringLiteral("000000000001000"));
        QCOMPARE(campo(l[0], 7), QStringLiteral("02012014"));
        QCOMPARE(campo(l[1], 8), QStringLiteral("2001"));
        QCOMPARE(campo(l[1], 11), QStringLiteral("12000"));
        QCOMPARE(campo(l[1], 10), QStringLiteral("C"));
    }

    // A negative forecast: the sign dropped and the side swapped.
    void previsaoNegativa_data()
    {
        // The same negative amount is tried on each side. A debit of -150.50 must come out as a
        // credit of 150.50 and the reverse, so the meaning of the entry is kept while the amount
        // field stays unsigned.
        QTest::addColumn<QString>("lado");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("débito negativo") << "DEBIT" << "C";
        QTest::newRow("crédito negativo") << "CREDI" << "D";
    }
    void previsaoNegativa()
    {
        QFETCH(QString, lado);
        QFETCH(QString, esperado);
        prepara(2015);
        // The amount sits on both a revenue and an expense leg, so the swap is checked for both
        // kinds of line in one run.
        executaSql(m_t->banco, abertura("0.I.0001", "1100", {{"FICHA_REC", "12"}, {lado, "-150.50"}})
                         + abertura("0.I.0004", "2001", {{"FICHA_DES", "30"}, {lado, "-150.50"}}));
        const QStringList l = gera();
        QCOMPARE(l.size(), 2);
        for (const QString &x : l) {
            QCOMPARE(campo(x, 10), esperado);
            QCOMPARE(campo(x, 13), QStringLiteral("000000000015050"));
        }
    }

    // Entity "0" takes every entity; a chosen entity only its own rows; an
    // entity without opening entries writes nothing and closes with 0.
    void escolhaDaEntidade_data()
    {
        // Entities 1 and 2 each have one revenue and one expense leg, hence 4 lines for all and 2
        // for one entity.
        QTest::addColumn<QString>("escolhida");
        QTest::addColumn<int>("linhas");
        QTest::newRow("todas") << "0000 - CONSOLIDADO" << 4;
        QTest::newRow("entidade 2") << "0002 - ENTIDADE 2" << 2;
        QTest::newRow("sem abertura") << "0003 - ENTIDADE 3" << 0;
    }
    void escolhaDaEntidade()
    {
        QFETCH(QString, escolhida);
        QFETCH(int, linhas);
        prepara(2015);
        // Entity 3 is added here without any legs, so it can be chosen but has nothing to write.
        // The legs without a UG column are those of entity 1; the others name entity 2.
        executaSql(m_t->banco, entidade(3, 1, 1233)
                         + abertura("0.I.0001", "1100", {{"FICHA_REC", "12"}, {"DEBIT", "1"}})
                         + abertura("0.I.0004", "2001", {{"FICHA_DES", "30"}, {"DEBIT", "1"}})
                         + abertura("0.I.0001", "1100", {{"UG", "2"}, {"FICHA_REC", "12"}, {"DEBIT", "2"}})
                         + abertura("0.I.0004", "2001", {{"UG", "2"}, {"FICHA_DES", "30"}, {"DEBIT", "2"}}));
        const QStringList l = gera(escolhida);
        QCOMPARE(l.size(), linhas);
        if (linhas == 2)
            for (const QString &x : l) {
                QCOMPARE(campo(x, 4), QStringLiteral("2"));
                QCOMPARE(campo(x, 5), QStringLiteral("0000001232"));
                QCOMPARE(campo(x, 16), QStringLiteral("2"));
            }
        QCOMPARE(m_t->obs.blocos100(), (QVector<QPair<QString, int>>{{"100 - LOA Inicial", linhas}}));
    }

    // The revenue lines come by budget line, then court event, debits first;
    // legs of one budget line, event, date and account are summed.
    void ordemESomaDaReceita()
    {
        prepara(2015);
        // The legs are inserted out of order. The two credits of 3 and 4 share budget line, event,
        // date and account and merge into one line of 7, so four legs give three lines.
        executaSql(m_t->banco, abertura("0.I.0001", "1101", {{"FICHA_REC", "13"}, {"DEBIT", "1"}})
                         + abertura("0.I.0001", "1101", {{"FICHA_REC", "12"}, {"CREDI", "3"}})
                         + abertura("0.I.0001", "1101", {{"FICHA_REC", "12"}, {"CREDI", "4"}})
                         + abertura("0.I.0002", "1100", {{"FICHA_REC", "12"}, {"DEBIT", "5"}}));
        QStringList ordem;
        for (const QString &x : gera())
            ordem << campo(x, 24).right(2) + campo(x, 8) + campo(x, 10) + campo(x, 13).right(3)
                         + campo(x, 15);
        QCOMPARE(ordem, (QStringList{"121100D50010", "121101C70010", "131101D10020"}));
    }

    // Rows without a budget line: no source of funds nor budget line number;
    // the expense line has no budget type or classification, the revenue line
    // the budget type 10.
    void semFicha()
    {
        prepara(2015);
        // Neither leg names a budget line, yet both must still be written. The ten zeros of field
        // 24 are the four digits of the source and the six of the budget line.
        executaSql(m_t->banco, abertura("0.I.0001", "1100", {{"DEBIT", "1"}})
                         + abertura("0.I.0004", "2001", {{"DEBIT", "1"}}));
        const QStringList l = gera();
        QCOMPARE(l.size(), 2);
        QCOMPARE(campo(l[0], 24), QStringLiteral("0000000000"));
        QCOMPARE(campo(l[0], 15), QStringLiteral("10"));
        QCOMPARE(campo(l[1], 24), QStringLiteral("0000000000"));
        QCOMPARE(campo(l[1], 15), QStringLiteral("00"));
        QCOMPARE(l[1].mid(392, 9), QStringLiteral("000000000"));   // fields 17-19
        QCOMPARE(campo(l[1], 20), QString(100, QLatin1Char(' ')));
        QCOMPARE(campo(l[1], 21), QStringLiteral("0000"));
    }
};

// Runs under a QCoreApplication, so no display is needed. The .moc include has to stay in this
// file because the Q_OBJECT class is defined in the .cpp itself.
QTEST_GUILESS_MAIN(TstLoaInicial)
#include "tst_loainicial.moc"
