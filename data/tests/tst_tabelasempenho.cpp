/*
 * Runs the commitment queries and the copying of values against two test databases, the accounting
 * one and the court's event table. Both are built once and shared by all the tests, which works
 * because none of them saves anything: the copies stay pending in a dataset that is then dropped.
 * Each test opens its own dataset, places the cursor where the operation needs it and compares a
 * whole column with the expected list. The last test needs no database and loads its rows from an
 * XML file it writes itself.
 */
#include "BancoTeste.h"
#include "DadosEmpenho.h"
#include "config/Erro.h"
#include "data/ConexaoBanco.h"
#include "data/Dataset.h"
#include "data/TabelasEmpenho.h"
#include "data/TabelasLicitacao.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The commitment classification below its form: which commitments are listed,
// the history filter and the event search with bound values, the account
// prefix and the copying of a value to the commitments of an allocation.
class TstTabelasEmpenho : public QObject {
    Q_OBJECT

    std::unique_ptr<BancoTeste> bt;
    // cx is connected to the accounting database and cxTce to the court's. Declared after bt, they
    // are destroyed before it.
    std::unique_ptr<ConexaoBanco> cx, cxTce;

    static std::unique_ptr<ConexaoBanco> conecta(const QString &nome, const QString &banco)
    {
        auto c = std::make_unique<ConexaoBanco>(nome);
        c->banco = banco;
        c->usuario = QStringLiteral("DBOZORB8");
        c->abre();
        return c;
    }

    // Reads a null as empty text and leaves the cursor at the end, so a caller that needs a
    // certain row has to locate it afterwards.
    static QStringList coluna(Dataset &ds, const QString &campo)
    {
        QStringList r;
        for (ds.first(); !ds.eof(); ds.next())
            r << ds.asString(campo);
        return r;
    }

    // The dataset works through cx and must not outlive it. Each call reads the rows again, so
    // changes left pending by one test are not seen by the next.
    std::unique_ptr<Dataset> despes()
    {
        auto ds = std::make_unique<Dataset>(QStringLiteral("CdsDespes"));
        TabelasEmpenho::configuraDespes(*ds, *cx);
        ds->open();
        return ds;
    }

private slots:
    void initTestCase()
    {
        bt = std::make_unique<BancoTeste>();
        QVERIFY2(bt->ok(), qPrintable(bt->erro()));
        // The commitments and histories go to the accounting database in one script; the events go
        // to the separate court database.
        bt->executa(DadosEmpenho::empenhos() + DadosEmpenho::historicos());
        bt->executaTce(DadosEmpenho::eventos());
        cx = conecta(QStringLiteral("tst_tabelasempenho"), bt->bancoContabil());
        cxTce = conecta(QStringLiteral("tst_tabelasempenho_tce"), bt->tabdef() + QStringLiteral("TCE.FDB"));
    }

    void cleanupTestCase()
    {
        // The connections are closed before the databases they are open on are dropped.
        cx.reset();
        cxTce.reset();
        bt.reset();
    }

    void listaEmpenhosEDescricoes()
    {
        auto ds = despes();
        // The expected list goes from 5 to 7: a commitment 6 must not be shown.
        QCOMPARE(coluna(*ds, QStringLiteral("NEMPG")), QStringList({"1", "2", "3", "4", "5", "7"}));
        QVERIFY(ds->locate(QStringLiteral("PKEMP"), 2));
        QCOMPARE(ds->asString(QStringLiteral("DISCRIHISTO")), QStringLiteral("SERVIÇOS DE LIMPEZA"));
    }

    void filtroHistoricos_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QStringList>("esperados");
        // A description made of blanks counts as no filter, and the blanks around a code are
        // ignored in the next case.
        QTest::newRow("sem filtro") << "" << "  " << QStringList({"11000", "11001", "11002"});
        QTest::newRow("código") << " 11001 " << "" << QStringList({"11001"});
        QTest::newRow("código abaixo de 11000") << "10999" << "" << QStringList();
        QTest::newRow("descrição") << "" << "EMPENHO" << QStringList({"11000", "11001"});
        // When both are given the code is ignored: 11000 does not come back, while 11001, whose
        // description contains SERVI, does.
        QTest::newRow("os dois: só a descrição") << "11000" << "SERVI" << QStringList({"11001"});
        QTest::newRow("aspas no texto") << "" << "D'ÁGUA" << QStringList({"11002"});
        // Inside the statement this text would close the literal and the OR 1=1 would list all
        // three histories. As a value it is just a description that no row contains.
        QTest::newRow("aspas que fechariam o texto") << "" << "' OR 1=1 OR PRODU LIKE '" << QStringList();
    }

    void filtroHistoricos()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        QFETCH(QStringList, esperados);
        // The result keeps the statement and its values apart. Blank descriptions are left out of
        // the check below because any string contains the empty one.
        const auto c = TabelasEmpenho::filtroHistoricos(codigo, descricao);
        // What was typed travels as a bound value, never inside the statement.
        QVERIFY(descricao.trimmed().isEmpty() || !c.sql.contains(descricao.trimmed()));
        Dataset ds(QStringLiteral("CdsLocHisto"));
        ds.setConexao(cx.get());
        ds.setCommandText(c.sql);
        // The values belong to the markers in the command text, so both are set before open() runs
        // the statement.
        ds.setParams(c.parametros);
        ds.open();
        QCOMPARE(coluna(ds, QStringLiteral("HISTO")), esperados);
    }

    // Restricted to the court's own codes, each a bound value, in lists the
    // engine takes however many codes the table has.
    void filtroHistoricosDaTabela_data()
    {
        QTest::addColumn<QList<qlonglong>>("doTcm");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QStringList>("esperados");
        // 3500 codes from 20000 to 23499, then 11001 as the last of 3501. It is the only one
        // expected back, so losing the tail of the list would give an empty result.
        QList<qlonglong> muitos;
        for (qlonglong c = 20000; c < 23500; ++c)
            muitos << c;
        muitos << 11001;
        QTest::newRow("só os da tabela") << QList<qlonglong>{11000, 11002, 99999} << "" << QStringList({"11000", "11002"});
        // An empty list means that no code is allowed and gives no rows. That differs from passing
        // no list at all, as the test above does, where there is no such restriction.
        QTest::newRow("tabela vazia") << QList<qlonglong>{} << "" << QStringList();
        // Unlike code and description, the list and the description apply together: of 11001 and
        // 11002, only 11001 contains EMPENHO.
        QTest::newRow("tabela e descrição") << QList<qlonglong>{11001, 11002} << "EMPENHO" << QStringList({"11001"});
        QTest::newRow("3501 códigos") << muitos << "" << QStringList({"11001"});
    }

    void filtroHistoricosDaTabela()
    {
        QFETCH(QList<qlonglong>, doTcm);
        QFETCH(QString, descricao);
        QFETCH(QStringList, esperados);
        // The list is passed by address; leaving the argument out means no restriction, so an
        // empty list can still be told apart from none.
        const auto c = TabelasEmpenho::filtroHistoricos(QString(), descricao, &doTcm);
        // 11001 occurs in two of the lists and must not appear in the statement text, since the
        // codes are bound.
        QVERIFY(!c.sql.contains(QStringLiteral("11001")));
        Dataset ds(QStringLiteral("CdsLocHisto"));
        ds.setConexao(cx.get());
        ds.setCommandText(c.sql);
        ds.setParams(c.parametros);
        ds.open();
        QCOMPARE(coluna(ds, QStringLiteral("HISTO")), esperados);
    }

    void prefixoConta_data()
    {
        QTest::addColumn<int>("pkemp");
        QTest::addColumn<QString>("prefixo");
        QTest::newRow("ordinário pelas partes") << 1 << "333903000";
        // For an "EX" commitment the prefix has 7 characters, against 9 in the other two cases, so
        // the event search has to cope with both lengths.
        QTest::newRow("EX pela categoria anterior sem pontos") << 4 << "3339030";
        QTest::newRow("categoria 4") << 7 << "344905100";
    }

    void prefixoConta()
    {
        QFETCH(int, pkemp);
        QFETCH(QString, prefixo);
        auto ds = despes();
        QVERIFY(ds->locate(QStringLiteral("PKEMP"), pkemp));
        // The prefix is worked out from the current row, hence the locate before it.
        QCOMPARE(TabelasEmpenho::prefixoConta(*ds), prefixo);
    }

    // From 9 characters down: the longest part with events wins; the shortest
    // part "3" offers every expense event; a year without events ends empty.
    void eventosPorPrefixo_data()
    {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("prefixo");
        QTest::addColumn<QStringList>("eventos");
        QTest::newRow("7 caracteres") << "2015" << "333903000" << QStringList({"5101"});
        // For 333903900 the search shortens the prefix step by step: 3339039 has no event, 333903
        // has 5101 and the search stops there. In the next case it goes on to 33390, where two
        // events are found.
        QTest::newRow("6 caracteres") << "2015" << "333903900" << QStringList({"5101"});
        QTest::newRow("5 caracteres") << "2015" << "333901100" << QStringList({"5101", "5105"});
        QTest::newRow("prefixo curto") << "2015" << "3339030" << QStringList({"5101"});
        QTest::newRow("só o 3") << "2015" << "344905100" << QStringList({"5101", "5105"});
        // Same prefix as the first case, so the empty result comes from the year alone.
        QTest::newRow("ano sem eventos") << "2016" << "333903000" << QStringList();
    }

    void eventosPorPrefixo()
    {
        QFETCH(QString, ano);
        QFETCH(QString, prefixo);
        QFETCH(QStringList, eventos);
        Dataset ev(QStringLiteral("QrEvento"));
        ev.setConexao(cxTce.get());
        TabelasEmpenho::abreEventos(ev, ano, prefixo);
        // A search that finds nothing still leaves the dataset open and empty, so the form can
        // read it like any other.
        QVERIFY(ev.isOpen());
        QCOMPARE(coluna(ev, QStringLiteral("EVENTO")), eventos);
    }

    // A year with quotes is a value, never SQL: too long for the four
    // characters of EVENTO.ANO, the database refuses it as it reads the rows,
    // and the failure is reported, not taken for an empty list.
    void aspasNoAnoSaoUmValor()
    {
        Dataset ev(QStringLiteral("QrEvento"));
        ev.setConexao(cxTce.get());
        try {
            // The year given has 15 characters. The prefix "3" is the shortest one, so the search
            // has nothing further to shorten.
            TabelasEmpenho::abreEventos(ev, QStringLiteral("2015' OR '1'='1"), QStringLiteral("3"));
            QFAIL("o ano com aspas não foi recusado");
        } catch (const ErroBanco &e) {
            // Looking for "truncation" tells the refused value apart from other database errors,
            // such as a syntax error caused by the quotes.
            QVERIFY2(e.mensagem().contains(QLatin1String("truncation")), qPrintable(e.mensagem()));
        }
    }

    // F2 copies by allocation for ordinary commitments and by allocation and
    // earlier category for "EX"; F3 by allocation and category.
    void replica_data()
    {
        QTest::addColumn<int>("origem");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QStringList>("alterados");
        QTest::newRow("F2 ordinário: mesma ficha") << 1 << "HISTO" << QStringList({"1", "2", "4", "5"});
        // The copy from 4 also reaches 1, an ordinary commitment: the rows are compared by the
        // category field chosen for the origin row, whatever their own type is.
        QTest::newRow("F2 EX: ficha e categoria anterior") << 4 << "HISTO" << QStringList({"1", "4"});
        // Compared by the field chosen for row 1, no other row of the allocation matches. That is
        // why F3 changes one row where F2 from the same origin changes four.
        QTest::newRow("F3 ordinário: ficha e categoria") << 1 << "EVENTO_TCE" << QStringList({"1"});
        QTest::newRow("F3 EX: ficha e categoria anterior") << 5 << "EVENTO_TCE" << QStringList({"5"});
    }

    void replica()
    {
        QFETCH(int, origem);
        QFETCH(QString, campo);
        QFETCH(QStringList, alterados);
        auto ds = despes();
        QVERIFY(ds->locate(QStringLiteral("PKEMP"), origem));
        const bool ex = TabelasEmpenho::ehExercicioAnterior(*ds);
        // The two empty members mean that no category is compared, and the allocation alone
        // decides. They are filled in for EVENTO_TCE in all cases and for HISTO only when the
        // origin is "EX".
        TabelasEmpenho::Replicacao r{ds->asString(QStringLiteral("FICHA")), {}, {}};
        if (campo == QLatin1String("EVENTO_TCE") || ex)
            r.campoCategoria = TabelasEmpenho::campoCategoria(*ds);
        if (!r.campoCategoria.isEmpty())
            r.categoria = ds->asString(r.campoCategoria);
        // Sorted by the changed column: rows move while they are changed.
        ds->setIndexFieldNames(campo);
        // The column starts out null, so a row that receives 5101 leaves its place among the nulls
        // and moves towards the end. Walking by position while changing would skip rows; the count
        // returned shows that none was missed.
        QCOMPARE(TabelasEmpenho::replica(*ds, campo, 5101, r), alterados.size());
        // The copy ends on the first row of the index, not on the row it was started from.
        QCOMPARE(ds->recNo(), 0);
        QStringList achados;
        for (ds->first(); !ds->eof(); ds->next())
            if (ds->asString(campo) == QLatin1String("5101"))
                achados << ds->asString(QStringLiteral("PKEMP"));
        // The walk follows the index on the changed column, so the keys are put in order before
        // they are compared.
        std::sort(achados.begin(), achados.end());
        QCOMPARE(achados, alterados);
        // Nothing reaches the database before the save.
        QCOMPARE(ds->changeCount(), alterados.size());
        QCOMPARE(bt->valor(QStringLiteral("SELECT COUNT(*) FROM DESPES WHERE %1 IS NOT NULL").arg(campo)).toInt(), 0);
    }

    // A row that cannot take the value stops the copy: the rows changed before
    // it stay changed and pending, the failing one keeps its values. Here the
    // third row of allocation 10 lacks a value its table requires.
    void replicaFalhaNoMeio()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("despes.xml"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Allocation 10 has rows 1, 3, 4 and 5; row 2 belongs to 11. Row 4 has no CATEC although
        // the field is required. Loading accepts that, and the error comes only when the row is
        // posted during the copy.
        f.write(R"(<?xml version="1.0" encoding="UTF-8"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)"
                R"(<FIELD attrname="PKEMP" fieldtype="i4" required="true"/><FIELD attrname="FICHA" fieldtype="i4"/>)"
                R"(<FIELD attrname="TPEM" fieldtype="string" WIDTH="2"/><FIELD attrname="HISTO" fieldtype="i4"/>)"
                R"(<FIELD attrname="CATEC" fieldtype="string" WIDTH="20" required="true"/></FIELDS></METADATA><ROWDATA>)"
                R"(<ROW PKEMP="1" FICHA="10" TPEM="OR" CATEC="3.3.90.30"/><ROW PKEMP="2" FICHA="11" TPEM="OR" CATEC="3.3.90.30"/>)"
                R"(<ROW PKEMP="3" FICHA="10" TPEM="OR" CATEC="3.3.90.39"/><ROW PKEMP="4" FICHA="10" TPEM="OR"/>)"
                R"(<ROW PKEMP="5" FICHA="10" TPEM="OR" CATEC="3.3.90.30"/></ROWDATA></DATAPACKET>)");
        // Closing writes out what is still buffered, and the dataset then reads the file by its
        // name.
        f.close();
        Dataset ds(QStringLiteral("CdsDespes"));
        ds.loadFromFile(arquivo);
        // The cursor stands on row 3, yet row 1 is changed too: the copy covers the whole table
        // and does not start at the current row.
        QVERIFY(ds.locate(QStringLiteral("PKEMP"), 3));
        QVERIFY_THROWS_EXCEPTION(Erro, TabelasEmpenho::replica(ds, QStringLiteral("HISTO"), 11000,
                                                               {QStringLiteral("10"), {}, {}}));
        // The edit of the failing row has been abandoned, so the dataset is not left in the middle
        // of a change.
        QCOMPARE(ds.state(), Dataset::Estado::Navegando);
        // Rows 1 and 3 have the value and row 2 is of another allocation. Row 4 failed, and row 5
        // matches but was not reached.
        QCOMPARE(coluna(ds, QStringLiteral("HISTO")), QStringList({"11000", "", "11000", "", ""}));
    }
};

QTEST_GUILESS_MAIN(TstTabelasEmpenho)
#include "tst_tabelasempenho.moc"
