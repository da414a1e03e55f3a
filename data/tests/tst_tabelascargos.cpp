/*
 * Checks the signatory and relation operations, and the reading of the exercise year, against a
 * real test database. Each test starts on a new database with one entity, one signatory and three
 * relations, and on a TDM opened on it. The code under test works through that TDM, while the
 * results are mostly read back through the test database object, so they show what was really
 * stored. The last two tests cover the year held in CADCLI and the dates derived from it.
 */
#include "BancoTeste.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/Exercicio.h"
#include "data/BaseDados.h"
#include "data/TabelasCargos.h"

#include <QtTest>

#include <memory>

// The signatory and relation tables below the forms: the key the database
// gives a new signatory, the entity check with typed text, and the relation
// delete that matches all five values.
class TstTabelasCargos : public QObject {
    Q_OBJECT

    std::unique_ptr<BancoTeste> bt;
    // Handed to the constructor of dm and declared before it: members are destroyed in reverse
    // order, so dm goes first.
    MensagensRoteiro msgs;
    std::unique_ptr<TDM> dm;

    // Counts through bt and not through dm, so the figure is what the database holds and not what
    // a dataset has pending.
    int conta(const QString &sql) { return bt->valor(sql).toInt(); }

private slots:
    void init()
    {
        bt = std::make_unique<BancoTeste>();
        QVERIFY2(bt->ok(), qPrintable(bt->erro()));
        // The signatory goes in with CODIGO 0 and the relations take their CODIGO by a SELECT,
        // because the stored key is the one the database gives. The first two relations are
        // identical and the third ends one day earlier, on 29 April; the delete test counts on
        // exactly these three.
        bt->executa(QStringLiteral(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1);\n"
            "INSERT INTO TCMPA_CARGOS (CODIGO, TIPO, CPF, NOME) VALUES (0, 1, '52998224725', 'ANA');\n"
            "INSERT INTO TCMPA_RELCARGO (CODIGO, DATAINICIO, DATAFIM, QUADR, EMPRESA) "
            "SELECT CODIGO, '2015-01-01', '2015-04-30', 401, 1 FROM TCMPA_CARGOS;\n"
            "INSERT INTO TCMPA_RELCARGO (CODIGO, DATAINICIO, DATAFIM, QUADR, EMPRESA) "
            "SELECT CODIGO, '2015-01-01', '2015-04-30', 401, 1 FROM TCMPA_CARGOS;\n"
            "INSERT INTO TCMPA_RELCARGO (CODIGO, DATAINICIO, DATAFIM, QUADR, EMPRESA) "
            "SELECT CODIGO, '2015-01-01', '2015-04-29', 401, 1 FROM TCMPA_CARGOS;\n"));
        dm = std::make_unique<TDM>(bt->ambiente(), msgs);
        dm->Conexao.abre();
    }

    void cleanup()
    {
        // dm has a connection open on the database of bt, so it is released before the database
        // goes.
        dm.reset();
        bt.reset();
    }

    // A new signatory goes with CODIGO 0; the row holds the stored key after
    // the save, so it can be changed and deleted at once.
    void novoCargoRecebeAChave()
    {
        Dataset ds(QStringLiteral("CdsCargos"));
        TabelasCargos::configuraCargos(ds, dm->Conexao);
        ds.open();
        ds.append();
        ds.setValue(QStringLiteral("CODIGO"), 0);
        ds.setValue(QStringLiteral("TIPO"), 2);
        ds.setValue(QStringLiteral("CPF"), QStringLiteral("11144477735"));
        ds.setValue(QStringLiteral("NOME"), QStringLiteral("BRUNO"));
        QVERIFY(dm->salva(ds));
        // Read from the dataset without reopening it: the save itself must have put the new key in
        // the row.
        const qlonglong codigo = ds.asInteger(QStringLiteral("CODIGO"));
        QVERIFY(codigo > 0);
        QCOMPARE(bt->valor(QStringLiteral("SELECT NOME FROM TCMPA_CARGOS WHERE CODIGO = %1").arg(codigo)).toString(),
                 QStringLiteral("BRUNO"));

        // This change depends on the key read back above. With CODIGO still 0 in the row, the
        // update would not reach the stored signatory.
        ds.edit();
        ds.setValue(QStringLiteral("NOME"), QStringLiteral("BRUNO ALVES"));
        QVERIFY(dm->salva(ds));
        QCOMPARE(bt->valor(QStringLiteral("SELECT NOME FROM TCMPA_CARGOS WHERE CODIGO = %1").arg(codigo)).toString(),
                 QStringLiteral("BRUNO ALVES"));

        // The row leaves the dataset here, and the stored one is deleted by the save that follows.
        ds.remove();
        QVERIFY(dm->salva(ds));
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM TCMPA_CARGOS WHERE CODIGO = %1").arg(codigo)), 0);
    }

    void entidadeCadastrada_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("cadastrada");
        QTest::newRow("existe") << "1" << true;
        QTest::newRow("brancos em volta") << " 1 " << true;
        // The text is compared as a number, so "0001" and " 1 " both find entity 1, the only one
        // registered.
        QTest::newRow("zeros à esquerda") << "0001" << true;
        QTest::newRow("não existe") << "2" << false;
        QTest::newRow("texto") << "ABC" << false;
        QTest::newRow("aspas") << "1' OR '1'='1" << false;
        QTest::newRow("decimal") << "1,5" << false;
        QTest::newRow("negativo") << "-1" << false;
        // The number is above 2147483647, the largest INTEGER. The answer must be a plain no, not
        // an overflow error from the database.
        QTest::newRow("além de INTEGER") << "99999999999" << false;
        QTest::newRow("vazio") << "" << false;
    }

    // Whatever is typed, the check answers yes or no and never reaches the
    // database as SQL text.
    void entidadeCadastrada()
    {
        QFETCH(QString, texto);
        QFETCH(bool, cadastrada);
        QCOMPARE(TabelasCargos::entidadeCadastrada(*dm, texto), cadastrada);
    }

    // The delete takes one row with all five values: of a relation stored
    // twice one copy stays, and so does the relation with another end date.
    void excluiRelacaoRepetida()
    {
        // The key is asked of the database, since the 0 written in init is not what was stored.
        const qlonglong codigo = bt->valor(QStringLiteral("SELECT CODIGO FROM TCMPA_CARGOS")).toLongLong();
        QVERIFY(TabelasCargos::relacaoExiste(*dm, codigo, 401, 1, QDate(2015, 1, 1), QDate(2015, 4, 30)));
        // The result is the number of rows deleted. The first call takes one of the two copies (3
        // rows to 2), the second takes the other (2 to 1), and what remains is the relation ending
        // on 29 April.
        QCOMPARE(TabelasCargos::excluiRelacao(*dm, codigo, 401, 1, QDate(2015, 1, 1), QDate(2015, 4, 30)), 1);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM TCMPA_RELCARGO")), 2);
        QCOMPARE(TabelasCargos::excluiRelacao(*dm, codigo, 401, 1, QDate(2015, 1, 1), QDate(2015, 4, 30)), 1);
        QVERIFY(!TabelasCargos::relacaoExiste(*dm, codigo, 401, 1, QDate(2015, 1, 1), QDate(2015, 4, 30)));
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM TCMPA_RELCARGO")), 1);
        QCOMPARE(bt->valor(QStringLiteral("SELECT DATAFIM FROM TCMPA_RELCARGO")).toDate(), QDate(2015, 4, 29));
        // Four values match the remaining row and only the period, 402 against 401, differs, so
        // nothing is deleted.
        QCOMPARE(TabelasCargos::excluiRelacao(*dm, codigo, 402, 1, QDate(2015, 1, 1), QDate(2015, 4, 29)), 0);
    }

    // The exercise year every part of the program reads: four digits, or an
    // error naming what CADCLI holds.
    void exercicio_data()
    {
        QTest::addColumn<QString>("mexer");
        QTest::addColumn<int>("ano");   // 0: refused
        QTest::newRow("ano") << "2016" << 2016;
        // Four digits are not enough: a year before 1900 is refused as well.
        QTest::newRow("antes de 1900") << "1899" << 0;
        QTest::newRow("dois dígitos") << "16" << 0;
        QTest::newRow("letras") << "20A6" << 0;
        QTest::newRow("vazio") << "" << 0;
    }
    void exercicio()
    {
        QFETCH(QString, mexer);
        QFETCH(int, ano);
        // The year changes after dm was opened, so LeExercicio must read the table when it is
        // called; a year kept from the opening would still be 2015.
        bt->executa(QStringLiteral("UPDATE CADCLI SET MEXER = '%1';\n").arg(mexer));
        if (ano != 0) {
            QCOMPARE(LeExercicio(*dm), ano);
            return;
        }
        try {
            LeExercicio(*dm);
            // Reached only if no error was raised. An error of another type is not caught below
            // and fails the test too.
            QFAIL("exercício inválido aceito");
        } catch (const ErroConversao &e) {
            // The message quotes the stored text without surrounding blanks; for an empty MEXER it
            // ends in a pair of quotes with nothing between them.
            QCOMPARE(e.mensagem(), QStringLiteral("Exercício inválido na tabela CADCLI (MEXER): \"%1\".").arg(mexer.trimmed()));
        }
    }

    void anoEDatasDoBalancete()
    {
        // 2015 is the year in the test database as long as no test changes it.
        QCOMPARE(LeExercicio(*dm), 2015);
        QStringList datas;
        // The comparison fixes the order of the list as well as its content: 901 comes first and
        // 999 last, with the three periods between them. 901 begins and ends on 1 January, while
        // 999 covers the whole year.
        for (const auto &t : TabelasCargos::TiposBalancete())
            datas << QStringLiteral("%1 %2 %3 %4").arg(t.quadr).arg(t.texto, t.inicio(2015).toString("dd/MM/yyyy"),
                                                        t.fim(2015).toString("dd/MM/yyyy"));
        QCOMPARE(datas, QStringList({QStringLiteral("901 LOA 01/01/2015 01/01/2015"),
                                     QStringLiteral("401 1º QUADRIMESTRE 01/01/2015 30/04/2015"),
                                     QStringLiteral("402 2º QUADRIMESTRE 01/05/2015 31/08/2015"),
                                     QStringLiteral("403 3º QUADRIMESTRE 01/09/2015 31/12/2015"),
                                     QStringLiteral("999 BALANÇO GERAL 01/01/2015 31/12/2015")}));
    }
};

QTEST_GUILESS_MAIN(TstTabelasCargos)
#include "tst_tabelascargos.moc"
