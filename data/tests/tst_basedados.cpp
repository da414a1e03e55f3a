#include "BancoTeste.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"

#include <QtTest>

#include <memory>

// The data module's idioms on the test installation: query, statement, save
// (one transaction, rolled back when a row is not written) and cancel.
class TstBaseDados : public QObject {
    Q_OBJECT

    std::unique_ptr<BancoTeste> bt;
    // Declared before dm, which is given a reference to it, so it is destroyed after dm.
    MensagensRoteiro msgs;
    std::unique_ptr<TDM> dm;

    QString produ(int histo)
    {
        const ConsultaLocal ds(*dm, QStringLiteral("CdsProdu"), QStringLiteral("SELECT PRODU FROM DESHIS WHERE HISTO = ?"),
                               {histo});
        return ds.isEmpty() ? QStringLiteral("<sem linha>") : ds.asString(QStringLiteral("PRODU"));
    }

private slots:
    // Qt Test calls this before each test function and skips that function when a check here
    // fails.
    void init()
    {
        bt = std::make_unique<BancoTeste>();
        QVERIFY2(bt->ok(), qPrintable(bt->erro()));
        bt->executa(QStringLiteral("DELETE FROM DESHIS WHERE HISTO >= 90000;\n"
                                   "INSERT INTO DESHIS (HISTO, PRODU) VALUES (90001, 'PRIMEIRO');\n"
                                   "INSERT INTO DESHIS (HISTO, PRODU) VALUES (90002, 'SEGUNDO');\n"));
        dm = std::make_unique<TDM>(bt->ambiente(), msgs);
    }

    void cleanup()
    {
        // The TDM goes first, while the installation its connection uses still exists.
        dm.reset();
        bt.reset();
    }

    void consultaEComando()
    {
        ConsultaLocal q(*dm, QStringLiteral("CdsConsulta"), QStringLiteral("SELECT MEXER FROM CADCLI"));
        QCOMPARE(q.asString(QStringLiteral("MEXER")), QStringLiteral("2015"));
        // The next query replaces the rows.
        dm->consulta(q, QStringLiteral("SELECT HISTO FROM DESHIS WHERE HISTO >= ? ORDER BY HISTO"), {90000});
        QCOMPARE(q.recordCount(), 2);
        QVERIFY(!q.hasField(QStringLiteral("MEXER")));
        QCOMPARE(dm->executaSQL(QStringLiteral("DELETE FROM DESHIS WHERE HISTO >= ?"), {90000}), 2);
        QCOMPARE(produ(90001), QStringLiteral("<sem linha>"));
        QVERIFY_THROWS_EXCEPTION(ErroBanco, dm->executaSQL(QStringLiteral("DELETE FROM NAO_EXISTE")));
    }

    void salvaECancela()
    {
        Dataset &h = dm->CdsHisto;
        h.open();
        h.append();
        h.setValue(QStringLiteral("HISTO"), 90003);
        h.setValue(QStringLiteral("PRODU"), QStringLiteral("ANULAÇÃO DE EMPENHO"));
        QVERIFY(dm->salva(h)); // posts the pending row itself
        QVERIFY(!dm->Conexao.emTransacao());
        QCOMPARE(h.changeCount(), 0);
        QCOMPARE(produ(90003), QStringLiteral("ANULAÇÃO DE EMPENHO"));

        // This edit is left unposted, so cancela has to drop a row still being edited and bring
        // back the value that was read.
        QVERIFY(h.locate(QStringLiteral("HISTO"), 90001));
        h.edit();
        h.setValue(QStringLiteral("PRODU"), QStringLiteral("DESCARTADO"));
        dm->cancela(h);
        QCOMPARE(h.changeCount(), 0);
        QVERIFY(h.locate(QStringLiteral("HISTO"), 90001));
        QCOMPARE(h.asString(QStringLiteral("PRODU")), QStringLiteral("PRIMEIRO"));
    }

    // A row whose changed column someone else wrote after it was read: the
    // save reports it, rolls back everything (also the row that was written)
    // and keeps both changes, now over the stored values, so the next save
    // writes them. A column the save does not touch (MUSO) never blocks it.
    void salvaComLinhaAlteradaPorOutro()
    {
        Dataset &h = dm->CdsHisto;
        h.open();
        QVERIFY(h.locate(QStringLiteral("HISTO"), 90001));
        h.edit();
        h.setValue(QStringLiteral("PRODU"), QStringLiteral("MEU"));
        h.post();
        QVERIFY(h.locate(QStringLiteral("HISTO"), 90002));
        h.edit();
        h.setValue(QStringLiteral("PRODU"), QStringLiteral("MEU TAMBÉM"));
        h.post();
        bt->executa(QStringLiteral("UPDATE DESHIS SET PRODU = 'OUTRO' WHERE HISTO = 90001;"));

        QVERIFY(!dm->salva(h));
        QVERIFY(!dm->Conexao.emTransacao());
        QCOMPARE(h.changeCount(), 2);
        QCOMPARE(h.conflitos().size(), 1);
        QCOMPARE(h.conflitos().first().campos, QStringList{QStringLiteral("PRODU")});
        QCOMPARE(produ(90001), QStringLiteral("OUTRO"));
        QCOMPARE(produ(90002), QStringLiteral("SEGUNDO"));

        bt->executa(QStringLiteral("UPDATE DESHIS SET MUSO = 'X' WHERE HISTO = 90001;"));
        QVERIFY(dm->salva(h));
        QCOMPARE(h.changeCount(), 0);
        QCOMPARE(produ(90001), QStringLiteral("MEU"));
        QCOMPARE(produ(90002), QStringLiteral("MEU TAMBÉM"));
    }

    // A commit the database refuses after every row was written: the save
    // raises, nothing is stored, and the changes are pending again, so that
    // the next save (here with a value the database accepts) writes them.
    void commitRecusadoMantemAsAlteracoes()
    {
        // The trigger runs when a transaction commits and objects only if a row holds RECUSADO.
        // The row statements therefore succeed, and the failure comes from the commit itself.
        bt->executa(QStringLiteral(
            "CREATE EXCEPTION TST_RECUSA 'commit recusado';\n"
            "CREATE TRIGGER TST_RECUSA_COMMIT ON TRANSACTION COMMIT AS BEGIN "
            "IF (EXISTS (SELECT 1 FROM DESHIS WHERE PRODU = 'RECUSADO')) THEN EXCEPTION TST_RECUSA; END;\n"));
        Dataset &h = dm->CdsHisto;
        h.open();
        QVERIFY(h.locate(QStringLiteral("HISTO"), 90001));
        h.edit();
        h.setValue(QStringLiteral("PRODU"), QStringLiteral("ALTERADO"));
        h.append();
        h.setValue(QStringLiteral("HISTO"), 90003);
        h.setValue(QStringLiteral("PRODU"), QStringLiteral("RECUSADO"));
        try {
            // Returning at all, with true or false, is a failure here: a refused commit has to
            // arrive as an exception.
            dm->salva(h);
            QFAIL("o commit recusado não chegou à gravação");
        } catch (const ErroBanco &e) {
            QVERIFY2(e.mensagem().contains(QLatin1String("commit recusado")), qPrintable(e.mensagem()));
        }
        QVERIFY(!dm->Conexao.emTransacao());
        // The two changes are the edit of 90001 and the insertion of 90003.
        QCOMPARE(h.changeCount(), 2);
        QCOMPARE(produ(90001), QStringLiteral("PRIMEIRO"));
        QCOMPARE(produ(90003), QStringLiteral("<sem linha>"));
        QVERIFY(h.locate(QStringLiteral("HISTO"), 90003));
        QCOMPARE(h.asString(QStringLiteral("PRODU")), QStringLiteral("RECUSADO"));

        // 90003 was never stored, so this edits a pending insertion, and the next save must still
        // insert the row. The trigger is still in place but finds no RECUSADO any more.
        h.edit();
        h.setValue(QStringLiteral("PRODU"), QStringLiteral("ACEITO"));
        QVERIFY(dm->salva(h));
        QCOMPARE(h.changeCount(), 0);
        QCOMPARE(produ(90001), QStringLiteral("ALTERADO"));
        QCOMPARE(produ(90003), QStringLiteral("ACEITO"));
    }

    void carregaXml()
    {
        dm->CdsXML.close();
        // The file comes from the installation's own TABDEF folder, and the test needs it to hold
        // at least one row.
        dm->CdsXML.loadFromFile(bt->tabdef() + QStringLiteral("TCMPA_HISTO.XML"));
        QVERIFY(!dm->CdsXML.isEmpty());
        QVERIFY(dm->CdsXML.hasField(QStringLiteral("CODIGO")));
        QVERIFY(dm->CdsXML.hasField(QStringLiteral("DESCRICAO")));
    }
};

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TstBaseDados)
#include "tst_basedados.moc"
