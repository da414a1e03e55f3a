// The demo installation (cria-demo.sh) and the test fixture BancoTeste: both
// build real Firebird databases from demo/sql, so these tests check that the
// schema holds what the program relies on and that the demo data is whole.

#include "BancoTeste.h"
#include "GeradorTeste.h"
#include "config/Erro.h"
#include "data/ConexaoBanco.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// A connection of this process to one database file (embedded engine).
class Banco {
public:
    // Takes the next number from s_n for the connection name (tst_demo_1, tst_demo_2 and so on),
    // since a test may hold several Bancos at once, as fixtureBancosSeparados does. A database
    // that can't be opened doesn't throw out of the constructor: the message is kept, and the
    // caller has to ask ok() and erro().
    explicit Banco(const QString &arquivo) : m_cx(QStringLiteral("tst_demo_%1").arg(++s_n))
    {
        m_cx.banco = arquivo;
        m_cx.usuario = QStringLiteral("DBOZORB8");
        try {
            m_cx.abre();
            m_ok = true;
        } catch (const ErroBanco &e) {
            m_erro = e.mensagem();
        }
    }
    bool ok() const { return m_ok; }
    QString erro() const { return m_erro; }
    // Direct access for statements that write. Errors raised through it reach the caller as
    // exceptions, since only linhas turns them into a row.
    ConexaoBanco &cx() const { return m_cx; }

    // Every row, its columns joined by "|" (a null as "<null>"). A failing
    // statement is returned as the single row "ERRO: " + message.
    QStringList linhas(const QString &sql) const
    {
        // Rows become plain strings so that a test can compare a whole result with one QCOMPARE
        // and see readable text when it fails.
        QStringList r;
        try {
            for (const QVariantList &l : m_cx.consulta(sql)) {
                QStringList cols;
                // A null gets its own marker because toString() would make it look like an empty
                // text: the columns 7, null and 'X' give "7|<null>|X".
                for (const QVariant &v : l)
                    cols << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                r << cols.join(QLatin1Char('|'));
            }
        } catch (const ErroBanco &e) {
            // Replaces whatever rows were gathered so far. Tests that expect an empty result
            // depend on this: a query with broken SQL yields one row and fails, where an empty
            // list would pass as "nothing wrong found".
            return {QStringLiteral("ERRO: ") + e.mensagem()};
        }
        return r;
    }
    // Gives the whole first row, so a query with two columns still comes back as "a|b". No row at
    // all gives a null QString, and a failing statement gives its "ERRO: " text, which toInt()
    // turns into 0.
    QString valor(const QString &sql) const
    {
        const QStringList r = linhas(sql);
        return r.isEmpty() ? QString() : r.first();
    }

private:
    // Shared by all instances and never reset, so a name isn't used twice in one run even after an
    // earlier Banco is gone.
    static inline int s_n = 0;
    // Mutable so that the const query methods, and cx(), can use the connection of a const or
    // temporary Banco.
    mutable ConexaoBanco m_cx;
    bool m_ok = false;
    QString m_erro;
};

// An empty erro means the packet was read whole. Each row maps attribute name to value, so an
// attribute that a ROW leaves out reads as an empty string through value().
struct PacoteXml {
    QStringList campos;
    QList<QMap<QString, QString>> linhas;
    QString erro;
};

// A client-dataset XML data packet: its field names and rows.
PacoteXml lePacote(const QString &arquivo)
{
    PacoteXml p;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        p.erro = f.errorString();
        return p;
    }
    const QByteArray bytes = f.readAll();
    // Compared on the raw bytes because the XML reader accepts other spellings of the declaration,
    // such as single quotes or no standalone. Reading goes on after a mismatch, so the fields and
    // rows are still filled in, but erro makes the caller's check fail.
    if (!bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"))
        p.erro = QStringLiteral("declaração XML diferente da esperada");
    QXmlStreamReader x(bytes);
    // atEnd() is also true once the reader has met an error, so malformed XML ends the loop
    // instead of spinning; hasError() below tells the two cases apart.
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Fields are appended in document order, and pacotesXml compares that order as well as the
        // names.
        if (x.name() == QLatin1String("FIELD")) {
            p.campos << x.attributes().value(QLatin1String("attrname")).toString();
        } else if (x.name() == QLatin1String("ROW")) {
            QMap<QString, QString> linha;
            for (const auto &a : x.attributes())
                linha.insert(a.name().toString(), a.value().toString());
            p.linhas << linha;
        }
    }
    // A syntax error takes the place of a declaration mismatch noted earlier, so erro holds one
    // message, the later one.
    if (x.hasError())
        p.erro = x.errorString();
    return p;
}

// Runs the script from the source tree, whose path is the build-time macro TCMPA_SOURCE_DIR joined
// to the literal. The tests take 0 as success and use the text put in saida as the failure
// message.
int rodaScript(const QStringList &argumentos, QByteArray *saida)
{
    return rodaPrograma(QStringLiteral(TCMPA_SOURCE_DIR "/demo/cria-demo.sh"), argumentos, saida);
}

// Expected both in the demo's CADCLI and in the one a BancoTeste builds, so a change of the client
// name in the seed has to be made here too.
const QString kCliente = QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO ARAGUAIA DO NORTE");

} // namespace

// Qt Test runs the private slots in the order they are declared, each once per row of its _data
// slot. The tests of the demo share the one installation made by initTestCase, so what one of them
// writes is seen by the next; the fixture tests build a BancoTeste of their own. A new test that
// changes the demo must put it back, as the "--recria" row of scriptMantemOuRecria does.
class TstDemo : public QObject {
    Q_OBJECT

    QTemporaryDir m_pasta;
    // Set by initTestCase, and empty before it; the paths below are built from it. The folder lies
    // inside m_pasta, which deletes its contents when the test object is destroyed.
    QString m_demo;

    QString contabil() const { return m_demo + QStringLiteral("/ZORB_8/ARQ2015/ZORB2015.FDB"); }
    QString tabdef() const { return m_demo + QStringLiteral("/ZORB_8/TABDEF/"); }

private slots:
    // Builds the demo once for the whole run. If a check fails here, Qt Test skips the remaining
    // tests, so they don't each fail for want of a database.
    void initTestCase()
    {
        QVERIFY(m_pasta.isValid());
        // A subfolder that isn't created here, so the script also has to cope with a destination
        // that doesn't exist yet.
        m_demo = m_pasta.path() + QStringLiteral("/demo");
        QByteArray saida;
        QVERIFY2(rodaScript({m_demo}, &saida) == 0, saida.constData());
    }

    // ---- the demo script ----

    void scriptCriaAInstalacao()
    {
        // The names are relative to m_demo and double as the failure message, which shows at once
        // which file was not created.
        for (const char *arquivo : {"ZORB.INI", "ZORB_8/ARQ2015/ZORB2015.FDB", "ZORB_8/TABDEF/TCE.FDB",
                                    "ZORB_8/TABDEF/TCE_PCASP.FDB", "ZORB_8/TABDEF/TCMPA_HISTO.XML",
                                    "ZORB_8/TABDEF/TCMPA_ORGAO.XML"})
            QVERIFY2(QFile::exists(m_demo + QLatin1Char('/') + QLatin1String(arquivo)), arquivo);

        QFile ini(m_demo + QStringLiteral("/ZORB.INI"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The file is opened without the Text flag, so the comparison covers the CRLF line ends
        // too. Servidor must be present but empty, and the base path must end in a slash.
        QCOMPARE(ini.readAll(), "[ZORB]\r\nServidor=\r\nCaminho_Base_Dados=" + m_demo.toUtf8() +
                                    "/ZORB_8/\r\nAno=2015\r\n");
    }

    // A second run over the same folder keeps the installation and what was
    // typed in it; with --recria it starts again from the seed, nothing doubled.
    void scriptMantemOuRecria_data()
    {
        QTest::addColumn<QStringList>("opcoes");
        QTest::addColumn<QString>("entidades");
        QTest::addColumn<QByteArray>("aviso");
        // This row must come first: entity 99 survives it, and the "--recria" row then shows that
        // the same entity disappears.
        QTest::newRow("mantém") << QStringList() << QStringLiteral("1,2,3,99") << QByteArray("mantido como está");
        QTest::newRow("--recria") << QStringList{QStringLiteral("--recria")} << QStringLiteral("1,2,3")
                                  << QByteArray("Demo criado");
    }

    void scriptMantemOuRecria()
    {
        QFETCH(QStringList, opcoes);
        QFETCH(QString, entidades);
        QFETCH(QByteArray, aviso);
        {
            // The braces end this Banco's life before the script runs, so the test doesn't hold
            // the database open while --recria starts it again from the seed.
            Banco b(contabil());
            QVERIFY2(b.ok(), qPrintable(b.erro()));
            // UPDATE OR INSERT, because entity 99 is still there from the "mantém" row when the
            // second row runs; a plain INSERT would then add it twice or fail on the key.
            b.cx().executa(QStringLiteral("UPDATE OR INSERT INTO TABEMPRESA (EMPRESA, NOME) "
                                          "VALUES (99, 'ENTIDADE A MAIS') MATCHING (EMPRESA)"));
        }
        QByteArray saida;
        // Options go before the destination folder, so the second row runs the script with
        // "--recria <folder>" and the first with the folder alone.
        QVERIFY2(rodaScript(opcoes << m_demo, &saida) == 0, saida.constData());
        QVERIFY2(saida.contains(aviso), saida.constData());
        Banco b(contabil());
        // LIST joins the values with commas, and the ordered subquery gives it the entities in
        // ascending order, hence "1,2,3,99". The CADCLI count below would be 2 if the seed had
        // been loaded again over the existing data.
        QCOMPARE(b.valor(QStringLiteral("SELECT LIST(EMPRESA) FROM (SELECT EMPRESA FROM TABEMPRESA ORDER BY 1)")),
                 entidades);
        QCOMPARE(b.valor(QStringLiteral("SELECT COUNT(*) FROM CADCLI")), QStringLiteral("1"));
    }

    // Kept, the script names the command that recreates the demo: its own,
    // or the one its caller gives (scripts/demo.sh names itself).
    void scriptMantidoNomeiaOComando_data()
    {
        QTest::addColumn<QByteArray>("comando");
        QTest::addColumn<QByteArray>("esperado");
        // m_demo can be used here because Qt Test calls the _data slots after initTestCase. An
        // empty command stands for "variable not set".
        QTest::newRow("próprio") << QByteArray() << QByteArray("cria-demo.sh --recria " + m_demo.toUtf8());
        // The line break at the end of the expected text matters: it shows that the caller's
        // command is printed as given, with no destination folder added after it.
        QTest::newRow("de quem chama") << QByteArray("scripts/demo.sh --recria")
                                       << QByteArray("dados iniciais: scripts/demo.sh --recria\n");
    }

    void scriptMantidoNomeiaOComando()
    {
        QFETCH(QByteArray, comando);
        QFETCH(QByteArray, esperado);
        // The script inherits this process's environment. The variable is removed explicitly for
        // the first row, so that a DEMO_RECRIA set in the shell that started the tests can't
        // change the result.
        if (comando.isEmpty())
            qunsetenv("DEMO_RECRIA");
        else
            qputenv("DEMO_RECRIA", comando);
        QByteArray saida;
        const int status = rodaScript({m_demo}, &saida);
        // Done before the checks, because a failing QCOMPARE or QVERIFY2 returns from the slot at
        // once and would leave the variable set for the tests that follow.
        qunsetenv("DEMO_RECRIA");
        QCOMPARE(status, 0);
        QVERIFY2(saida.contains(esperado), saida.constData());
    }

    // Leaving out the destination is an error (non-zero status plus the usage), while asking for
    // help succeeds; both must print something the user can act on.
    void scriptSemDestinoMostraOUso()
    {
        QByteArray saida;
        QVERIFY(rodaScript({}, &saida) != 0);
        QVERIFY2(saida.contains("uso:"), saida.constData());
        QVERIFY(rodaScript({QStringLiteral("--help")}, &saida) == 0);
        QVERIFY2(saida.contains("--recria"), saida.constData());
    }

    // ---- the demo data ----

    // Accented text arrives intact through a UTF-8 client and is stored as
    // WIN1252, one byte per character.
    void textoAcentuado_data()
    {
        // Each query selects the text and its length in bytes, in that order, which is what the
        // comparison in textoAcentuado expects from valor().
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cliente") << "SELECT CLNT1, OCTET_LENGTH(CLNT1) FROM CADCLI" << kCliente;
        QTest::newRow("ordenador") << "SELECT NOME, OCTET_LENGTH(NOME) FROM TCMPA_CARGOS WHERE CPF = '23456789173'"
                                   << QStringLiteral("JOSÉ RAIMUNDO DA CONCEIÇÃO");
        QTest::newRow("fonte") << "SELECT FONCODIGODESC, OCTET_LENGTH(FONCODIGODESC) FROM FONCODIGO WHERE FONCODIGO = '02'"
                               << QStringLiteral("RECEITAS DE IMPOSTOS E TRANSFERÊNCIAS - SAÚDE");
        QTest::newRow("receita nº") << "SELECT HISTO, OCTET_LENGTH(HISTO) FROM RECEIT WHERE NLANC = 2"
                                    << QStringLiteral("MULTA POR INFRAÇÃO À POSTURA MUNICIPAL - AUTO Nº 17/2015");
        // The cast reads at most 255 characters while OCTET_LENGTH measures the whole field, so
        // the match also shows that the cast cut nothing off.
        QTest::newRow("empenho (texto longo)")
            << "SELECT CAST(SUBSTRING(PRODU FROM 1 FOR 255) AS VARCHAR(255)), OCTET_LENGTH(PRODU) FROM DESPES "
               "WHERE PKEMP = 5"
            << QStringLiteral("CONSTRUÇÃO DE POSTO DE SAÚDE NA VILA SÃO FRANCISCO - 1ª ETAPA");
    }
    void textoAcentuado()
    {
        QFETCH(QString, sql);
        QFETCH(QString, texto);
        Banco b(contabil());
        QVERIFY2(b.ok(), qPrintable(b.erro()));
        // "JOSÉ RAIMUNDO DA CONCEIÇÃO" has 26 characters, so the row must be that text plus "|26";
        // stored as UTF-8 it would take 29 bytes, since É, Ç and Ã need two each. size() counts
        // UTF-16 units, which equals the character count for these texts.
        QCOMPARE(b.valor(sql), texto + QLatin1Char('|') + QString::number(texto.size()));
    }

    // Every quadrimester has rows for every record-100 source that runs in
    // it; the carry-over and closing rows lie at the end of the year.
    void diarioTemLinhasDeCadaFonte_data()
    {
        // selecao is pasted into the WHERE clause, and each entry of periodos supplies both ends
        // of its BETWEEN.
        QTest::addColumn<QString>("selecao");
        QTest::addColumn<QStringList>("periodos");
        // With dots, Firebird reads dates as day.month.year, so '01.05.2015' is the first of May.
        // The three ranges meet without a gap or an overlap and cover the whole year.
        const QStringList quadrimestres = {QStringLiteral("'01.01.2015' AND '30.04.2015'"),
                                           QStringLiteral("'01.05.2015' AND '31.08.2015'"),
                                           QStringLiteral("'01.09.2015' AND '31.12.2015'")};
        const QStringList ano = {QStringLiteral("'01.01.2015' AND '31.12.2015'")};
        QTest::newRow("LOA Atual - Despesa") << "A.EVENTO IN ('223','224','225','226','227','228')" << quadrimestres;
        QTest::newRow("LOA Atual - Receita") << "A.EVENTO IN ('002','003')" << quadrimestres;
        QTest::newRow("Arrecadação") << "A.EVENTO IN ('004','005','006','007','008','009','010','011','012','013')"
                                     << quadrimestres;
        QTest::newRow("Empenho/Anulação") << "A.EVENTO IN ('229','230')" << quadrimestres;
        QTest::newRow("Liquidação") << "A.EVENTO IN ('231')" << quadrimestres;
        QTest::newRow("Financeiro") << "A.EVENTO IN ('233','234','235','236')" << quadrimestres;
        // The outer parentheses are needed because " AND ..." is appended to this text; without
        // them the date and amount conditions would bind only to the last OR branch. The null test
        // is separate because IN never matches a null EVENTO.
        QTest::newRow("Registros Contabeis")
            << "(A.EVENTO IN ('001','023','237','3.1.275.1','3.1.283.1','3.1.286.1','3.1.297.1','234-A') "
               "OR A.EVENTO IS NULL OR A.IE IN (10, 0))"
            << quadrimestres;
        // Checked against the whole year, since these rows needn't occur in every quadrimester.
        QTest::newRow("Restos a Pagar") << "A.IE = 33" << ano;
        QTest::newRow("Encerramento") << "A.IE IN (32, 34)" << ano;
        QTest::newRow("LOA Inicial - receita") << "A.EVENTO IN ('0.I.0001','0.I.0002','0.I.0003')" << ano;
        QTest::newRow("LOA Inicial - despesa") << "A.EVENTO = '0.I.0004'" << ano;
    }
    void diarioTemLinhasDeCadaFonte()
    {
        QFETCH(QString, selecao);
        QFETCH(QStringList, periodos);
        Banco b(contabil());
        for (const QString &periodo : periodos) {
            // Debits and credits are counted apart, so a source with rows on one side only is
            // caught. The two-argument arg() fills both places in one pass, so nothing inside
            // selecao is taken for a placeholder.
            const QString debitos = b.valor(
                QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE A WHERE %1 AND A.DEBIT <> 0 AND A.DATAE BETWEEN %2")
                    .arg(selecao, periodo));
            const QString creditos = b.valor(
                QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE A WHERE %1 AND A.CREDI <> 0 AND A.DATAE BETWEEN %2")
                    .arg(selecao, periodo));
            // A query that fails comes back as "ERRO: ...", which toInt() reads as 0; the check
            // then fails and its message shows the database error next to the period.
            QVERIFY2(debitos.toInt() > 0 && creditos.toInt() > 0,
                     qPrintable(periodo + QStringLiteral(": ") + debitos + QLatin1Char('/') + creditos));
        }
    }

    // Checks that hold for the whole demo: each query lists what breaks them,
    // so an empty result is a pass.
    void dadosConsistentes_data()
    {
        // For a new rule, write a query that selects the offending rows and give it a name that
        // describes the problem, since that name is what a failure shows.
        QTest::addColumn<QString>("sql");
        // The rows that share a SEQUENCIA are one entry: a debit of 100 against credits of 60 and
        // 40 passes, and against 60 alone the entry is listed.
        QTest::newRow("entrada sem débito igual ao crédito")
            << "SELECT SEQUENCIA FROM CONDIA_TCE GROUP BY SEQUENCIA HAVING SUM(DEBIT) <> SUM(CREDI)";
        // Together the two conditions demand that exactly one of the two amounts differs from
        // zero.
        QTest::newRow("perna com débito e crédito ou sem valor")
            << "SELECT SEQUENCIA FROM CONDIA_TCE WHERE (DEBIT <> 0 AND CREDI <> 0) OR (DEBIT = 0 AND CREDI = 0)";
        QTest::newRow("data fora do exercício")
            << "SELECT SEQUENCIA FROM CONDIA_TCE WHERE DATAE NOT BETWEEN '01.01.2015' AND '31.12.2015'";
        // The LEFT JOIN keeps journal rows without a match, and the null test picks them out. A
        // row whose UG is itself null is listed too, so the entity is mandatory.
        QTest::newRow("entidade inexistente")
            << "SELECT A.SEQUENCIA FROM CONDIA_TCE A LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG WHERE C.EMPRESA IS NULL";
        // Here the reference is optional: a null FICHA_DES passes, and only a number that DESDIS
        // doesn't have is listed. The revenue, commitment, DESALD and RECEIT checks below follow
        // the same pattern.
        QTest::newRow("dotação inexistente")
            << "SELECT A.SEQUENCIA FROM CONDIA_TCE A LEFT JOIN DESDIS B ON B.FICHA = A.FICHA_DES "
               "WHERE A.FICHA_DES IS NOT NULL AND B.FICHA IS NULL";
        QTest::newRow("ficha de receita inexistente")
            << "SELECT A.SEQUENCIA FROM CONDIA_TCE A LEFT JOIN RECDIS B ON B.FICHA = A.FICHA_REC "
               "WHERE A.FICHA_REC IS NOT NULL AND B.FICHA IS NULL";
        QTest::newRow("empenho inexistente")
            << "SELECT A.SEQUENCIA FROM CONDIA_TCE A LEFT JOIN DESPES G ON G.PKEMP = A.PKEMP "
               "WHERE A.PKEMP IS NOT NULL AND G.PKEMP IS NULL";
        QTest::newRow("alteração sem DESALD")
            << "SELECT A.SEQUENCIA FROM CONDIA_TCE A LEFT JOIN DESALD G ON G.NLANC = A.DESALD "
               "WHERE A.DESALD IS NOT NULL AND G.NLANC IS NULL";
        QTest::newRow("receita sem RECEIT")
            << "SELECT A.SEQUENCIA FROM CONDIA_TCE A LEFT JOIN RECEIT D ON D.NLANC = A.RECEIT "
               "WHERE A.RECEIT IS NOT NULL AND D.NLANC IS NULL";
        // For these events the bank account and NDOC are required, so a null in either is listed,
        // as is an account that DESCON doesn't hold.
        QTest::newRow("pagamento sem conta bancária")
            << "SELECT A.SEQUENCIA FROM CONDIA_TCE A LEFT JOIN DESCON L ON L.CONTA = A.CONTA "
               "WHERE A.EVENTO IN ('233','234','235','236') AND (L.CONTA IS NULL OR A.NDOC IS NULL)";
        // SUBSTRING skips the first two characters of PROCLIC and takes the next seven, the length
        // of a NUMLIC such as "0012/15". A commitment without PROCLIC passes.
        QTest::newRow("licitação do empenho não cadastrada")
            << "SELECT G.PKEMP FROM DESPES G LEFT JOIN TCMPA_LICITACAO I ON I.NUMLIC = SUBSTRING(G.PROCLIC FROM 3 FOR 7) "
               "WHERE G.PROCLIC IS NOT NULL AND I.CODIGO IS NULL";
        // There is no exception for a null DECRETO: every DESALD row needs one that exists in
        // CADDECRETO.
        QTest::newRow("decreto sem lei")
            << "SELECT G.NLANC FROM DESALD G LEFT JOIN CADDECRETO H ON H.DECRETO = G.DECRETO WHERE H.DECRETO IS NULL";
        QTest::newRow("dotação com fonte sem descrição")
            << "SELECT A.FICHA FROM DESDIS A LEFT JOIN FONCODIGO C ON C.FONCODIGO = A.FONCODIGO WHERE C.FONCODIGO IS NULL";
        // A unit is identified by PODER, ORGAO and UNIDADE together, so all three must match; the
        // same UNIDADE under another ORGAO doesn't count.
        QTest::newRow("dotação sem unidade orçamentária")
            << "SELECT A.FICHA FROM DESDIS A LEFT JOIN TABUNIDADE B ON B.PODER = A.PODER AND B.ORGAO = A.ORGAO "
               "AND B.UNIDADE = A.UNIDADE WHERE B.PODER IS NULL";
        // Each entity with entries has an authorising officer and an
        // accountant for every period kind, with the relation's dates inside
        // the period; but for the gap left on purpose (a pending item): the
        // fund's accountant in the third quadrimester.
        QTest::newRow("entidade sem signatário no período")
            << "SELECT E.EMPRESA, P.QUADR, T.TIPO FROM TABEMPRESA E "
               "CROSS JOIN (SELECT DISTINCT QUADR FROM TCMPA_RELCARGO) P "
               "CROSS JOIN (SELECT 1 AS TIPO FROM RDB$DATABASE UNION SELECT 2 FROM RDB$DATABASE) T "
               "WHERE NOT EXISTS (SELECT 1 FROM TCMPA_RELCARGO C JOIN TCMPA_CARGOS D ON D.CODIGO = C.CODIGO "
               "WHERE C.EMPRESA = E.EMPRESA AND C.QUADR = P.QUADR AND D.TIPO = T.TIPO) "
               "AND EXISTS (SELECT 1 FROM CONDIA_TCE A WHERE A.UG = E.EMPRESA) "
               "AND NOT (E.EMPRESA = 2 AND P.QUADR = 403 AND T.TIPO = 2)";
        // Lists a relation that fits none of the branches, so one with a QUADR other than these
        // five codes is reported too, whatever its date.
        QTest::newRow("relação com datas fora do período")
            << "SELECT C.CODIGO, C.QUADR FROM TCMPA_RELCARGO C WHERE NOT ("
               "(C.QUADR IN (901, 999) AND C.DATAINICIO = '01.01.2015') "
               "OR (C.QUADR = 401 AND C.DATAINICIO BETWEEN '01.01.2015' AND '30.04.2015') "
               "OR (C.QUADR = 402 AND C.DATAINICIO BETWEEN '01.05.2015' AND '31.08.2015') "
               "OR (C.QUADR = 403 AND C.DATAINICIO BETWEEN '01.09.2015' AND '31.12.2015'))";
        // Needed beside the signatory check, which takes its periods from TCMPA_RELCARGO itself
        // and so can't notice a period with no relation at all. Here the five codes are written
        // out and compared with the table.
        QTest::newRow("período sem relação") << "SELECT Q FROM (SELECT 901 AS Q FROM RDB$DATABASE UNION SELECT 401 FROM "
                                                "RDB$DATABASE UNION SELECT 402 FROM RDB$DATABASE UNION SELECT 403 FROM "
                                                "RDB$DATABASE UNION SELECT 999 FROM RDB$DATABASE) "
                                                "WHERE Q NOT IN (SELECT QUADR FROM TCMPA_RELCARGO)";
    }
    void dadosConsistentes()
    {
        QFETCH(QString, sql);
        Banco b(contabil());
        // The comparison is with the list, not with a count, so a failure shows the first
        // offending row, or the database's message if the query itself could not run.
        QCOMPARE(b.linhas(sql), QStringList());
    }

    // The events database maps every (event, group) pair of the journal,
    // except the one the demo leaves out on purpose to show the defaults.
    void tceMapeiaOsEventosDoDiario()
    {
        // Both sets hold strings of the form "EVENTO|GRUPO", as linhas joins them, so the two
        // databases can be compared without a common connection.
        QSet<QString> diario, mapeados;
        {
            Banco b(contabil());
            for (const QString &l : b.linhas(QStringLiteral("SELECT DISTINCT EVENTO, GRUPO FROM CONDIA_TCE WHERE EVENTO IS NOT NULL")))
                diario << l;
        }
        {
            Banco t(tabdef() + QStringLiteral("TCE.FDB"));
            QVERIFY2(t.ok(), qPrintable(t.erro()));
            // The statement the generator's event cache runs.
            for (const QString &l : t.linhas(QStringLiteral(
                     "select a.evento, a.grupo, a.eventotce, a.histpadrao, conta_pcasp from grupo a "
                     "where a.uf = 'PA' and ano = '2015' ")))
                mapeados << l.section(QLatin1Char('|'), 0, 1);
        }
        // Of each mapping row only the first two columns were kept, so "229|1|..." was stored as
        // "229|1". What remains after the subtraction are the journal's pairs without a mapping;
        // mappings the journal doesn't use are ignored.
        QSet<QString> faltam = diario - mapeados;
        // The set must match exactly: a second unmapped pair fails the test, and so does mapping
        // 240|1, as the demo would then no longer show the defaults.
        QCOMPARE(faltam, QSet<QString>{QStringLiteral("240|1")});
    }

    // No stored text ends in blanks (a CHAR expression copied into a VARCHAR
    // column would keep its padding, and exact-text lookups would then miss).
    void textosSemBrancosNoFim_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("contábil") << "ZORB_8/ARQ2015/ZORB2015.FDB";
        QTest::newRow("TCE") << "ZORB_8/TABDEF/TCE.FDB";
        QTest::newRow("TCE_PCASP") << "ZORB_8/TABDEF/TCE_PCASP.FDB";
    }
    void textosSemBrancosNoFim()
    {
        QFETCH(QString, arquivo);
        Banco b(m_demo + QLatin1Char('/') + arquivo);
        QVERIFY2(b.ok(), qPrintable(b.erro()));
        // The columns are read from the system tables, so a new table or column in the schema is
        // covered without touching this test. TRIM is needed because the names there are padded
        // with blanks, and the system flag leaves out Firebird's own tables.
        const QStringList colunas = b.linhas(QStringLiteral(
            "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND F.RDB$FIELD_TYPE IN (14, 37)"));
        // Without this, a catalogue query that found no column would leave the loop nothing to do,
        // and the test would pass unchecked.
        QVERIFY(!colunas.isEmpty());
        QStringList comBrancos;
        for (const QString &c : colunas) {
            const QString tabela = c.section(QLatin1Char('|'), 0, 0), coluna = c.section(QLatin1Char('|'), 1, 1);
            // LIKE '% ' matches texts whose last character is a blank. Anything but "0" is
            // collected, so a column whose query fails is reported as well instead of passing
            // unseen.
            if (b.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 LIKE '% '").arg(tabela, coluna)) != QLatin1String("0"))
                comBrancos << c;
        }
        QCOMPARE(comBrancos, QStringList());
    }

    // ---- the XML packets ----

    void pacotesXml()
    {
        // The packet is checked first for form (declaration, fields in order) and then for
        // content, since the code checks below mean little if the file was not read whole.
        const PacoteXml histo = lePacote(tabdef() + QStringLiteral("TCMPA_HISTO.XML"));
        QVERIFY2(histo.erro.isEmpty(), qPrintable(histo.erro));
        QCOMPARE(histo.campos, (QStringList{QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")}));
        QSet<QString> codigos;
        for (const auto &l : histo.linhas)
            codigos << l.value(QStringLiteral("CODIGO"));
        // One known code must be present. It shows that the values really came from the CODIGO
        // attribute, as a ROW without it would only add an empty string to the set.
        QVERIFY(codigos.contains(QStringLiteral("11000")));

        // The history codes the demo's commitments and event mapping use are
        // all in the court's list.
        Banco b(contabil());
        // (Commitment 5 has none yet, on purpose: a pending item.)
        for (const QString &h : b.linhas(QStringLiteral("SELECT DISTINCT HISTO FROM DESPES WHERE HISTO IS NOT NULL")))
            QVERIFY2(codigos.contains(h), qPrintable(h));
        // Limited to the state and year that tceMapeiaOsEventosDoDiario also reads. If the query
        // failed, its "ERRO: " row would not be among the codes, so the check can't pass by
        // accident.
        Banco t(tabdef() + QStringLiteral("TCE.FDB"));
        for (const QString &h : t.linhas(QStringLiteral("SELECT DISTINCT HISTPADRAO FROM GRUPO WHERE UF = 'PA' AND ANO = '2015' AND HISTPADRAO IS NOT NULL")))
            QVERIFY2(codigos.contains(h), qPrintable(h));

        const PacoteXml orgao = lePacote(tabdef() + QStringLiteral("TCMPA_ORGAO.XML"));
        QVERIFY2(orgao.erro.isEmpty(), qPrintable(orgao.erro));
        QCOMPARE(orgao.campos, (QStringList{QStringLiteral("CODMUNICIPIO"), QStringLiteral("CODORGAO"),
                                            QStringLiteral("DESCRICAO")}));
        QSet<QString> municipios, orgaosDoDemo;
        // Only the bodies of municipality 123 go into orgaosDoDemo, the code that the fixture's
        // CADCLI also carries. A CODAUDESP that exists only under another municipality must
        // therefore fail below.
        for (const auto &l : orgao.linhas) {
            municipios << l.value(QStringLiteral("CODMUNICIPIO"));
            if (l.value(QStringLiteral("CODMUNICIPIO")) == QLatin1String("123"))
                orgaosDoDemo << l.value(QStringLiteral("CODORGAO"));
        }
        // With a single municipality in the packet, filtering by CODMUNICIPIO would make no
        // difference. This check also guarantees that linhas isn't empty when first() is called
        // further down.
        QVERIFY(municipios.size() >= 2);
        // (The chamber has none yet, on purpose: a pending item.)
        for (const QString &c : b.linhas(QStringLiteral("SELECT CODAUDESP FROM TABEMPRESA WHERE CODAUDESP IS NOT NULL")))
            QVERIFY2(orgaosDoDemo.contains(c), qPrintable(c));
        QVERIFY(orgao.linhas.first().value(QStringLiteral("DESCRICAO")).contains(QStringLiteral("SÃO JOÃO")));
    }

    // ---- the test fixture ----

    void fixtureConstroiInstalacaoMinima_data()
    {
        // The second year shows that the fixture takes folder, file name, ZORB.INI and CADCLI from
        // its argument and not from a fixed 2015.
        QTest::addColumn<int>("ano");
        QTest::newRow("2015") << 2015;
        QTest::newRow("2014") << 2014;
    }
    void fixtureConstroiInstalacaoMinima()
    {
        QFETCH(int, ano);
        BancoTeste banco(ano);
        QVERIFY2(banco.ok(), qPrintable(banco.erro()));
        // raiz() must end in a slash. arg() replaces both %1, so for 2014 the path is raiz() plus
        // "ARQ2014/ZORB2014.FDB".
        QCOMPARE(banco.bancoContabil(), banco.raiz() + QStringLiteral("ARQ%1/ZORB%1.FDB").arg(ano));
        QCOMPARE(banco.ambiente().pastaPrograma, banco.pasta());
        for (const QString &arquivo : {banco.bancoContabil(), banco.tabdef() + QStringLiteral("TCE.FDB"),
                                       banco.tabdef() + QStringLiteral("TCE_PCASP.FDB"),
                                       banco.tabdef() + QStringLiteral("TCMPA_HISTO.XML"),
                                       banco.tabdef() + QStringLiteral("TCMPA_ORGAO.XML")})
            QVERIFY2(QFile::exists(arquivo), qPrintable(arquivo));

        QFile ini(banco.pasta() + QStringLiteral("/ZORB.INI"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(ini.readAll()),
                 QStringLiteral("[ZORB]\r\nServidor=\r\nCaminho_Base_Dados=%1\r\nAno=%2\r\n").arg(banco.raiz()).arg(ano));

        // One client row with fixed values is part of every fixture, so tests built on it can rely
        // on that row without inserting it.
        const auto cadcli = banco.consulta(QStringLiteral("SELECT MEXER, COD_MUNIC, EMPRESA, CLNT1 FROM CADCLI"));
        QCOMPARE(cadcli.size(), 1);
        QCOMPARE(cadcli.first().at(0).toString(), QString::number(ano));
        QCOMPARE(cadcli.first().at(1).toInt(), 123);
        QCOMPARE(cadcli.first().at(2).toInt(), 1);
        QCOMPARE(cadcli.first().at(3).toString(), kCliente);
        QCOMPARE(banco.valor(QStringLiteral("SELECT NROSCRIPT FROM VERSAO")).toInt(), 3700);
        // The journal and the entities start empty, unlike in the demo: a test inserts the rows it
        // needs and can then count on finding only those.
        QCOMPARE(banco.valor(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")).toInt(), 0);
        QCOMPARE(banco.valor(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA")).toInt(), 0);
    }

    // Statements split at ";" but not inside quotes or blocks; a failing
    // statement raises with the database's message and keeps nothing of its
    // call.
    void fixtureExecuta()
    {
        BancoTeste banco;
        QVERIFY2(banco.ok(), qPrintable(banco.erro()));
        // Each statement tries one trap for the splitter: a ";" and doubled quotes inside a
        // literal, two statements on one line, a CASE whose END closes no block, and an EXECUTE
        // BLOCK with a ";" inside. Cutting at the wrong place would leave a fragment that Firebird
        // rejects.
        banco.executa(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'A; B ''C''', 1);\n"
                                     "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'SAÚDE', 2); "
                                     "UPDATE TABEMPRESA SET CODAUDESP = CASE WHEN TIPO = 2 THEN 20 ELSE 10 END;\n"
                                     "EXECUTE BLOCK AS BEGIN UPDATE TABEMPRESA SET ADM = 'D'; END;\n"));
        // Entity 1 has TIPO 1 and gets 10 from the CASE, entity 2 has TIPO 2 and gets 20; the 'D'
        // in both rows shows that the block ran whole.
        QCOMPARE(banco.consulta(QStringLiteral("SELECT EMPRESA, NOME, CODAUDESP, ADM FROM TABEMPRESA ORDER BY 1")),
                 (QList<QVariantList>{{1, QStringLiteral("A; B 'C'"), 10, QStringLiteral("D")},
                                      {2, QStringLiteral("SAÚDE"), 20, QStringLiteral("D")}}));

        // The first INSERT is valid and the second names a table that doesn't exist. The flag is
        // needed because a call that didn't throw would otherwise skip the catch block and its
        // check without failing.
        bool falhou = false;
        try {
            banco.executa(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (3, 'NOVA');\n"
                                         "INSERT INTO TABELA_QUE_NAO_EXISTE VALUES (1);\n"));
        } catch (const Erro &e) {
            falhou = true;
            QVERIFY2(e.mensagem().contains(QLatin1String("TABELA_QUE_NAO_EXISTE")), qPrintable(e.mensagem()));
        }
        QVERIFY(falhou);
        // Still the two entities from the first call: entity 3 was undone along with the statement
        // that failed, while the earlier call's work stays.
        QCOMPARE(banco.valor(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA")).toInt(), 2);

        // The fixture's consulta raises on a bad query, unlike Banco::linhas, which returns the
        // message as a row.
        QVERIFY_THROWS_EXCEPTION(Erro, banco.consulta(QStringLiteral("SELECT NADA FROM CADCLI")));
    }

    // The statements reach the right file; two fixtures never share one.
    void fixtureBancosSeparados()
    {
        // Both are alive at the same time, so the paths can't be equal just because one folder was
        // reused after the other was removed.
        BancoTeste a, b;
        QVERIFY(a.ok() && b.ok());
        QVERIFY(a.bancoContabil() != b.bancoContabil());
        a.executa(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (7, 'SÓ EM A');"));
        QCOMPARE(b.valor(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA")).toInt(), 0);

        a.executaTce(QStringLiteral("INSERT INTO GRUPO (UF, ANO, EVENTO, GRUPO, EVENTOTCE) VALUES ('PA', '2015', '229', '1', '3001');"));
        a.executaPcasp(QStringLiteral("INSERT INTO CORRELACAO (UF, ANO, CONTAANTERIOR, CONTAATUAL, INVERTE_ORIGEM) "
                                      "VALUES ('PA', '2015', '1', '2', 'S');"));
        // Read through a separate Banco opened by path, not through the fixture's own methods, so
        // it proves which file received the row. The INSERTs name tables of different databases,
        // and each must be sent with the matching method.
        Banco tce(a.tabdef() + QStringLiteral("TCE.FDB"));
        QCOMPARE(tce.valor(QStringLiteral("SELECT EVENTOTCE FROM GRUPO")), QStringLiteral("3001"));
        Banco pcasp(a.tabdef() + QStringLiteral("TCE_PCASP.FDB"));
        QCOMPARE(pcasp.valor(QStringLiteral("SELECT INVERTE_ORIGEM FROM CORRELACAO")), QStringLiteral("S"));
        // The temporary Banco lives until the end of the comparison, long enough for the query to
        // run.
        QCOMPARE(Banco(b.tabdef() + QStringLiteral("TCE.FDB")).valor(QStringLiteral("SELECT COUNT(*) FROM GRUPO")),
                 QStringLiteral("0"));
    }

    // The program under test keeps its connection open while a test adds
    // rows: executa must work beside it.
    void fixtureExecutaComOutraConexaoAberta()
    {
        BancoTeste banco;
        QVERIFY(banco.ok());
        Banco programa(banco.bancoContabil());
        QVERIFY2(programa.ok(), qPrintable(programa.erro()));
        // This first read is part of the test, not just a check of the starting state: it leaves
        // the connection as a program would after a query, before the fixture writes.
        QCOMPARE(programa.valor(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA")), QStringLiteral("0"));
        banco.executa(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA');"));
        // The count goes from 0 to 1 on the same connection. That takes two things: executa has
        // committed its row, and the earlier read has left no snapshot open that would hide it.
        QCOMPARE(programa.valor(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA")), QStringLiteral("1"));
    }

    // An existing key is replaced where it stands, with the caller's spelling, so "Ano=2015"
    // becomes "ano=2016"; an unknown key is added at the end. The other lines and the CRLF ends
    // must stay as they were.
    void fixtureConfigura()
    {
        BancoTeste banco;
        QVERIFY(banco.ok());
        banco.configura(QStringLiteral("ano"), QStringLiteral("2016"));   // keys match without regard to case
        banco.configura(QStringLiteral("SO_Servidor"), QStringLiteral("LINUX"));
        QFile ini(banco.pasta() + QStringLiteral("/ZORB.INI"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(ini.readAll()),
                 QStringLiteral("[ZORB]\r\nServidor=\r\nCaminho_Base_Dados=%1\r\nano=2016\r\nSO_Servidor=LINUX\r\n")
                     .arg(banco.raiz()));
    }

    // ---- keys the database assigns ----

    // The signatory and bid forms send CODIGO 0 (or nothing): the database
    // gives each new row a key of its own; an explicit key is kept.
    void chaveAtribuidaPeloBanco_data()
    {
        // coluna is a text column of the table, used to tell the inserted rows apart; both names
        // are pasted into the SQL.
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::newRow("TCMPA_CARGOS") << "TCMPA_CARGOS" << "NOME";
        QTest::newRow("TCMPA_LICITACAO") << "TCMPA_LICITACAO" << "OBJETO";
    }
    void chaveAtribuidaPeloBanco()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        BancoTeste banco;
        QVERIFY(banco.ok());
        // Covers the three ways a key can arrive: 0 (twice, so that a 0 stored as given or a
        // repeated key would show), left out, and given as 500.
        banco.executa(QStringLiteral("INSERT INTO %1 (CODIGO, %2) VALUES (0, 'A');\n"
                                     "INSERT INTO %1 (CODIGO, %2) VALUES (0, 'B');\n"
                                     "INSERT INTO %1 (%2) VALUES ('C');\n"
                                     "INSERT INTO %1 (CODIGO, %2) VALUES (500, 'D');\n")
                          .arg(tabela, coluna));
        // Ordering by the text column puts the rows in the sequence A, B, C, D, so index 3 below
        // is the row that was inserted with key 500.
        const auto linhas = banco.consulta(QStringLiteral("SELECT %2, CODIGO FROM %1 ORDER BY %2").arg(tabela, coluna));
        QCOMPARE(linhas.size(), 4);
        QSet<int> chaves;
        for (const auto &l : linhas) {
            QVERIFY(l.at(1).toInt() > 0);
            chaves << l.at(1).toInt();
        }
        // A set drops repeats, so a size of 4 for four rows means that no key was given twice.
        QCOMPARE(chaves.size(), 4);
        QCOMPARE(linhas.at(3).at(1).toInt(), 500);
    }

    // In the demo the keys were assigned the same way.
    void chavesDoDemo()
    {
        // The lists are compared exactly, so adding a signatory or a bid to the seed, or changing
        // the order of insertion, means updating them here.
        Banco b(contabil());
        QCOMPARE(b.linhas(QStringLiteral("SELECT CODIGO FROM TCMPA_CARGOS ORDER BY 1")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(b.linhas(QStringLiteral("SELECT CODIGO, NUMLIC FROM TCMPA_LICITACAO ORDER BY 1")),
                 (QStringList{QStringLiteral("1|0012/15"), QStringLiteral("2|0031/15"), QStringLiteral("3|0045/15")}));
    }

    // A signatory that still has relations cannot be deleted.
    void signatarioComRelacaoNaoSaiDoBanco()
    {
        // The relation row uses CODIGO 1 because that is the key the database gives to the first
        // signatory of a new fixture. If numbering started elsewhere, the relation would not point
        // to the signatory the DELETE tries to remove.
        BancoTeste banco;
        QVERIFY(banco.ok());
        banco.executa(QStringLiteral("INSERT INTO TCMPA_CARGOS (CODIGO, TIPO, CPF, NOME) VALUES (0, 1, '23456789173', 'X');\n"
                                     "INSERT INTO TCMPA_RELCARGO (CODIGO, EMPRESA, QUADR, DATAINICIO, DATAFIM) "
                                     "VALUES (1, 1, 401, '01.01.2015', '30.04.2015');\n"));
        QVERIFY_THROWS_EXCEPTION(Erro, banco.executa(QStringLiteral("DELETE FROM TCMPA_CARGOS WHERE CODIGO = 1;")));
        // The exception alone would not show that the row stayed, so the count confirms that the
        // signatory is still there.
        QCOMPARE(banco.valor(QStringLiteral("SELECT COUNT(*) FROM TCMPA_CARGOS")).toInt(), 1);
    }
};

// Starts a QCoreApplication, so the tests run without a display. The include that follows is
// needed because a Q_OBJECT class defined in a .cpp file has its moc output compiled as part of
// that same file.
QTEST_GUILESS_MAIN(TstDemo)
#include "tst_demo.moc"
