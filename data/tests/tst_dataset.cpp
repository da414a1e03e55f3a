#include "BancoTeste.h"
#include "config/Erro.h"
#include "data/ConexaoBanco.h"
#include "data/Dataset.h"

#include <QDate>
#include <QtTest>
#include <ibase.h>
#include <iberror.h>

#include <memory>

// The dataset over a real embedded database: what it reads (exact amounts,
// accented text, CHAR padding, dates), how it writes its change log back, and
// its in-memory index, search and filter.
class TstDataset : public QObject {
    Q_OBJECT

    std::unique_ptr<BancoTeste> bt;
    // Declared after the database, so it is destroyed first: members go in reverse order, and the
    // connection must not outlive the database it points to.
    std::unique_ptr<ConexaoBanco> cx;

    // Opens one more connection to the same test database under the given name. Cases that play a
    // second user call it with a name other than that of the shared connection; the returned
    // object belongs to the caller, and goes away with the case.
    std::unique_ptr<ConexaoBanco> conecta(const QString &nome)
    {
        auto c = std::make_unique<ConexaoBanco>(nome);
        // The database and the user have to be set before abre(), which connects with them.
        c->banco = bt->bancoContabil();
        c->usuario = QStringLiteral("DBOZORB8");
        c->abre();
        return c;
    }

    // A cached table over `sql` on the test connection.
    std::unique_ptr<Dataset> abre(const QString &sql, const QVariantList &params = {})
    {
        // The table comes back open and on its first row, so callers can read or edit at once. It
        // uses the shared connection without owning it, which means it must be gone before
        // cleanupTestCase resets that connection.
        auto ds = std::make_unique<Dataset>(QStringLiteral("CdsTeste"));
        ds->setConexao(cx.get());
        ds->setCommandText(sql);
        // Values for the ? marks of the SQL, in order; they are given before open(), which runs
        // the statement.
        ds->setParams(params);
        ds->open();
        return ds;
    }

    // First column of the first row as text. An empty result gives "<vazio>", because a null also
    // reads as an empty string and the two would otherwise look the same.
    QString texto(const QString &sql)
    {
        auto ds = abre(sql);
        // The column name is taken from the open table, so expressions without an alias, such as
        // SUM(VALOR), can be read without knowing what name the engine gave them.
        return ds->isEmpty() ? QStringLiteral("<vazio>") : ds->asString(ds->campo(0).nome);
    }

private slots:
    void initTestCase()
    {
        // Has to come before conecta(), which asks this object for the path of the database.
        bt = std::make_unique<BancoTeste>();
        QVERIFY2(bt->ok(), qPrintable(bt->erro()));
        // Each column stands for a kind of value with its own reading path: padded text, free
        // text, exact numbers with two and four places, a date, a date with time, and a text blob.
        bt->executa(QStringLiteral(
            "CREATE TABLE TDS (ID INTEGER NOT NULL PRIMARY KEY, COD CHAR(4), NOME VARCHAR(40), "
            "VALOR NUMERIC(15,2), TAXA NUMERIC(18,4), DATA DATE, MOMENTO TIMESTAMP, MEMO BLOB SUB_TYPE 1);\n"));
        cx = conecta(QStringLiteral("tst_dataset"));
    }

    // Every case starts from the same three rows.
    void init()
    {
        // Qt Test calls this before each test function and also before each data row of one, so a
        // case may change or delete rows freely. Row 1 has every column filled, row 2 is null but
        // for ID and VALOR, and row 3 holds accented CHAR text and a value ending in zero.
        bt->executa(QStringLiteral(
            "DELETE FROM TDS;\n"
            "INSERT INTO TDS VALUES (1, 'AB', 'ALTERAÇÃO DO ORÇAMENTO', 1234567890123.45, 0.125, '2015-01-05', "
            "'2015-01-05 10:11:12', 'HISTÓRICO LONGO');\n"
            "INSERT INTO TDS VALUES (2, NULL, NULL, -0.01, NULL, NULL, NULL, NULL);\n"
            "INSERT INTO TDS VALUES (3, 'ÇÃO', 'b', 0.10, 12.5, '2015-12-31', NULL, NULL);\n"));
    }

    void cleanupTestCase()
    {
        // Connection first, database second: the reverse order would take the database away while
        // a connection to it is still open.
        cx.reset();
        bt.reset();
    }

    // --- reading ---------------------------------------------------------------

    void leValores_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("numeric grande") << "SELECT VALOR FROM TDS WHERE ID = 1" << "1234567890123.45";
        QTest::newRow("numeric negativo") << "SELECT VALOR FROM TDS WHERE ID = 2" << "-0.01";
        // The scale of the column decides the number of places, not the value: 0.10 keeps its last
        // zero, and TAXA with four places turns 0.125 into 0.1250.
        QTest::newRow("numeric zeros à direita") << "SELECT VALOR FROM TDS WHERE ID = 3" << "0.10";
        QTest::newRow("quatro casas") << "SELECT TAXA FROM TDS WHERE ID = 1" << "0.1250";
        // 1234567890123.45 - 0.01 + 0.10 = 1234567890123.54: the sum must stay exact to the cent
        // at fifteen digits.
        QTest::newRow("soma numeric(15,2)") << "SELECT SUM(VALOR) FROM TDS" << "1234567890123.54";
        QTest::newRow("soma de centavos") << "SELECT SUM(CAST(0.01 AS NUMERIC(15,2))) FROM RDB$DATABASE" << "0.01";
        QTest::newRow("acentos") << "SELECT NOME FROM TDS WHERE ID = 1" << "ALTERAÇÃO DO ORÇAMENTO";
        // CHAR(4) is padded to four characters, not four bytes: AB gets two spaces, and ÇÃO gets
        // one although its accented letters take more than one byte in UTF-8.
        QTest::newRow("char sem preenchimento extra") << "SELECT COD FROM TDS WHERE ID = 1" << "AB  ";
        QTest::newRow("char acentuado") << "SELECT COD FROM TDS WHERE ID = 3" << "ÇÃO ";
        QTest::newRow("literal em cast") << "SELECT CAST('D' AS VARCHAR(1)) FROM RDB$DATABASE" << "D";
        QTest::newRow("literal com apelido") << "SELECT '5999' AS EVENTO FROM RDB$DATABASE" << "5999";
        QTest::newRow("literal em case")
            << "SELECT CASE WHEN ID = 1 THEN '2' ELSE '1' END FROM TDS WHERE ID = 1" << "2";
        QTest::newRow("literal acentuado") << "SELECT 'AÇÃO' AS X FROM RDB$DATABASE" << "AÇÃO";
        QTest::newRow("data") << "SELECT DATA FROM TDS WHERE ID = 1" << "05/01/2015";
        QTest::newRow("timestamp vira data") << "SELECT MOMENTO FROM TDS WHERE ID = 1" << "05/01/2015";
        // asString gives an empty text for a null; telling null from empty takes isNull, as other
        // cases here do.
        QTest::newRow("nulo") << "SELECT NOME FROM TDS WHERE ID = 2" << "";
        QTest::newRow("inteiro") << "SELECT ID FROM TDS WHERE ID = 3" << "3";
        QTest::newRow("vazio") << "SELECT ID FROM TDS WHERE ID = 99" << "<vazio>";
    }

    void leValores()
    {
        QFETCH(QString, sql);
        QFETCH(QString, esperado);
        QCOMPARE(texto(sql), esperado);
    }

    // Checks the QVariant types behind the text: an INTEGER column arrives as LongLong, and a
    // TIMESTAMP is cut down to a QDate, without its time of day.
    void tiposDosValores()
    {
        auto ds = abre(QStringLiteral("SELECT * FROM TDS WHERE ID = ?"), {1});
        QCOMPARE(ds->recordCount(), 1);
        // The lower-case name finds the column ID, so field lookup ignores case.
        QCOMPARE(ds->value(QStringLiteral("id")).metaType().id(), int(QMetaType::LongLong));
        QCOMPARE(ds->value(QStringLiteral("DATA")).toDate(), QDate(2015, 1, 5));
        QCOMPARE(ds->value(QStringLiteral("MOMENTO")).toDate(), QDate(2015, 1, 5));
        QCOMPARE(ds->value(QStringLiteral("MOMENTO")).metaType().id(), int(QMetaType::QDate));
        QVERIFY(ds->campo(ds->fieldIndex(QStringLiteral("VALOR"))).decimal);
        QCOMPARE(ds->campo(ds->fieldIndex(QStringLiteral("COD"))).tamanho, 4);
        QCOMPARE(ds->asInteger(QStringLiteral("ID")), 1);
        // An unknown field and a text that isn't a number both throw instead of giving a default,
        // the second with its own exception type.
        QVERIFY_THROWS_EXCEPTION(Erro, ds->value(QStringLiteral("NAO_EXISTE")));
        QVERIFY_THROWS_EXCEPTION(ErroConversao, ds->asInteger(QStringLiteral("NOME")));
    }

    // Reads a text blob as a plain string, then checks fields declared in advance. A declared size
    // replaces the one from the database: NOME is VARCHAR(40) in the table but reports 10.
    void leBlobEDeclarados()
    {
        auto ds = abre(QStringLiteral("SELECT ID, MEMO FROM TDS ORDER BY ID"));
        QCOMPARE(ds->asString(QStringLiteral("MEMO")), QStringLiteral("HISTÓRICO LONGO"));

        Dataset dec(QStringLiteral("CdsDeclarada"));
        dec.setConexao(cx.get());
        dec.setCommandText(QStringLiteral("SELECT ID, NOME FROM TDS"));
        dec.setCamposDeclarados({{QStringLiteral("ID"), QMetaType::LongLong, 0, true},
                                 {QStringLiteral("NOME"), QMetaType::QString, 10}});
        dec.open();
        QCOMPARE(dec.campo(dec.fieldIndex(QStringLiteral("NOME"))).tamanho, 10);
        // The field list is changed between a close and the next open, the moment at which it is
        // matched with the columns of the SELECT.
        dec.close();
        // PRODU isn't among the columns of the SELECT, so open() must throw, name the field in its
        // message and leave the table closed rather than half open.
        dec.setCamposDeclarados({{QStringLiteral("ID"), QMetaType::LongLong}, {QStringLiteral("PRODU"), QMetaType::QString, 254}});
        try {
            dec.open();
            QFAIL("abriu sem o campo declarado");
        } catch (const ErroBanco &e) {
            QVERIFY2(e.mensagem().contains(QLatin1String("PRODU")), qPrintable(e.mensagem()));
        }
        QVERIFY(!dec.isOpen());
    }

    // A sequential table gives row for row what the cached one holds, one
    // row at a time; it counts the rows read and ends its cursor on close.
    void leituraSequencial_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("todas as linhas") << "SELECT * FROM TDS ORDER BY ID" << QVariantList{};
        QTest::newRow("valor ligado") << "SELECT ID, NOME, VALOR FROM TDS WHERE ID >= ? ORDER BY ID" << QVariantList{2};
        QTest::newRow("resultado vazio") << "SELECT ID FROM TDS WHERE ID = ?" << QVariantList{99};
    }

    // Reads the same query twice, cached and then sequential, and compares the rows joined with a
    // bar. The cached reading serves as the expected result, so the data rows need no literal
    // values of their own.
    void leituraSequencial()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        auto esperado = abre(sql, params);
        QStringList linhasEsperadas;
        for (esperado->first(); !esperado->eof(); esperado->next()) {
            QStringList l;
            for (int i = 0; i < esperado->fieldCount(); ++i)
                l << esperado->asString(esperado->campo(i).nome);
            linhasEsperadas << l.join(QLatin1Char('|'));
        }

        Dataset ds(QStringLiteral("CdsSequencial"));
        ds.setConexao(cx.get());
        ds.setSequencial(true);
        ds.setCommandText(sql);
        ds.setParams(params);
        ds.open();
        QCOMPARE(ds.fieldCount(), esperado->fieldCount());
        QStringList lidas;
        for (; !ds.eof(); ds.next()) {
            // In sequential mode recordCount is the number of rows read so far: on the first row
            // lidas is still empty and the count is 1, on the second it is 2. It equals the full
            // total only at the end.
            QCOMPARE(ds.recordCount(), lidas.size() + 1);
            QStringList l;
            for (int i = 0; i < ds.fieldCount(); ++i)
                l << ds.asString(ds.campo(i).nome);
            lidas << l.join(QLatin1Char('|'));
        }
        QCOMPARE(lidas, linhasEsperadas);
        QCOMPARE(ds.recordCount(), linhasEsperadas.size());
        ds.next();   // past the end stays at the end
        QVERIFY(ds.eof());
        QVERIFY_THROWS_EXCEPTION(Erro, ds.setSequencial(false));   // only while closed
        // After the close the mode may change, and the same object, with its SQL and parameters
        // kept, opens as a cached table whose recordCount is complete right after open().
        ds.close();
        ds.setSequencial(false);
        ds.open();
        QCOMPARE(ds.recordCount(), linhasEsperadas.size());
    }

    // A column read row after row: a value that repeats the row before's is
    // taken from it, one that changes (also to or from null, to a shorter or
    // longer text) is read again. Cached and sequential tables alike.
    void colunaQueSeRepete_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QStringList>("valores");     // SQL literals, one a row
        QTest::addColumn<QStringList>("esperados");   // asString, "<nulo>" for null
        // Covers equal neighbours, a shorter text after a longer one, null to null, null to text,
        // and empty text beside empty text. Text left over from the row before would show up at AB
        // after ABC, or at the empty text after ABC.
        QTest::newRow("varchar") << "VARCHAR(10)"
            << QStringList{"'ABC'", "'ABC'", "'AB'", "'ABC'", "NULL", "NULL", "'ABC'", "''", "''", "'ABCD'"}
            << QStringList{"ABC", "ABC", "AB", "ABC", "<nulo>", "<nulo>", "ABC", "", "", "ABCD"};
        QTest::newRow("char") << "CHAR(4)" << QStringList{"'AB'", "'AB'", "'ÇÃO'", "'ÇÃO '", "NULL", "'AB'"}
                              << QStringList{"AB  ", "AB  ", "ÇÃO ", "ÇÃO ", "<nulo>", "AB  "};
        QTest::newRow("numeric") << "NUMERIC(15,2)" << QStringList{"1.5", "1.5", "-1.5", "0", "NULL", "0", "-0.01"}
                                 << QStringList{"1.50", "1.50", "-1.50", "0.00", "<nulo>", "0.00", "-0.01"};
        // With three places, -999999.999 is stored as the integer -999999999, which fits in 32
        // bits; NUMERIC(15,2) needs a wider one, so the two cases cover different storage sizes.
        QTest::newRow("numeric de 32 bits") << "DECIMAL(9,3)" << QStringList{"-999999.999", "-999999.999", "0.001"}
                                            << QStringList{"-999999.999", "-999999.999", "0.001"};
        QTest::newRow("inteiro") << "INTEGER" << QStringList{"5", "5", "NULL", "0", "-7"}
                                 << QStringList{"5", "5", "<nulo>", "0", "-7"};
        QTest::newRow("data") << "DATE" << QStringList{"'2015-01-05'", "'2015-01-05'", "NULL", "'2015-12-31'"}
                              << QStringList{"05/01/2015", "05/01/2015", "<nulo>", "31/12/2015"};
        // 10:00 and 11:00 on the same day are different stored values with the same text, so a
        // value that changed and was read again looks like a repeated one here.
        QTest::newRow("timestamp") << "TIMESTAMP"
            << QStringList{"'2015-01-05 10:00'", "'2015-01-05 11:00'", "'2015-01-05 11:00'", "'2015-12-31 23:59:59'"}
            << QStringList{"05/01/2015", "05/01/2015", "05/01/2015", "31/12/2015"};
    }

    void colunaQueSeRepete()
    {
        QFETCH(QString, tipo);
        QFETCH(QStringList, valores);
        QFETCH(QStringList, esperados);
        QStringList partes;
        // Builds one SELECT for each value and joins them with UNION ALL, which keeps duplicates
        // where a plain UNION would drop them. For the first varchar value this gives SELECT 0 AS
        // ORDEM, CAST('ABC' AS VARCHAR(10)) AS V. ORDEM differs in each row, so ordering by column
        // 1 returns the values in the order of the list.
        for (int i = 0; i < valores.size(); ++i)
            partes << QStringLiteral("SELECT %1 AS ORDEM, CAST(%2 AS %3) AS V FROM RDB$DATABASE")
                          .arg(i)
                          .arg(valores[i], tipo);
        const QString sql = partes.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1");
        for (bool sequencial : {false, true}) {
            Dataset ds(QStringLiteral("CdsRepete"));
            ds.setConexao(cx.get());
            ds.setSequencial(sequencial);
            ds.setCommandText(sql);
            ds.open();
            QStringList lidos;
            // first() is also called on the sequential table, where it is harmless because the
            // cursor is still on the first row after open(). Null is tested before the text is
            // read, so that "<nulo>" and an empty text stay apart.
            for (ds.first(); !ds.eof(); ds.next())
                lidos << (ds.isNull(QStringLiteral("V")) ? QStringLiteral("<nulo>") : ds.asString(QStringLiteral("V")));
            QCOMPARE(lidos, esperados);
        }
    }

    // Closing in the middle ends the cursor: the table opens again from the
    // first row.
    void leituraSequencialInterrompida()
    {
        Dataset ds(QStringLiteral("CdsSequencial"));
        ds.setConexao(cx.get());
        ds.setSequencial(true);
        ds.setCommandText(QStringLiteral("SELECT ID FROM TDS ORDER BY ID"));
        ds.open();
        // One step only, from row 1 to row 2 of three, so the cursor still has a row to give when
        // the table closes.
        ds.next();
        QCOMPARE(ds.asInteger(QStringLiteral("ID")), 2);
        ds.close();
        ds.open();
        QCOMPARE(ds.asInteger(QStringLiteral("ID")), 1);
        // The count of rows read starts again as well: 1, not 3 as it would be if it went on from
        // the first opening.
        QCOMPARE(ds.recordCount(), 1);
    }

    // A row that fails while it is fetched (here a division by zero on the
    // third row of a statement evaluated row by row) fails the reading,
    // whether at open or at next(): it must not pass for a shorter result.
    void erroNoMeioDaLeitura_data()
    {
        QTest::addColumn<bool>("sequencial");
        QTest::newRow("inteira") << false;
        QTest::newRow("sequencial") << true;
    }
    void erroNoMeioDaLeitura()
    {
        QFETCH(bool, sequencial);
        Dataset ds(QStringLiteral("CdsFalhaNoMeio"));
        ds.setConexao(cx.get());
        ds.setSequencial(sequencial);
        // N = 1 gives 10 / 2 = 5, N = 2 gives 10 / 1 = 10, and N = 3 divides by zero. The fourth
        // row would give -10, so the failing row is neither the first nor the last.
        ds.setCommandText(QStringLiteral(
            "SELECT 10 / (3 - R.N) AS V FROM (SELECT 1 AS N FROM RDB$DATABASE UNION ALL "
            "SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL "
            "SELECT 4 FROM RDB$DATABASE) R"));
        // Opening and stepping share one try because the two modes fail at different moments: a
        // cached table reads its rows in open(), a sequential one meets the third row in next().
        try {
            ds.open();
            while (!ds.eof())
                ds.next();
            QFAIL("a leitura terminou sem o erro da terceira linha");
        } catch (const ErroBanco &e) {
            // Part of the engine's message, compared without regard to case, makes sure that the
            // exception is the division and not some other database error.
            QVERIFY2(e.mensagem().contains(QLatin1String("divi"), Qt::CaseInsensitive), qPrintable(e.mensagem()));
        }
    }

    // A statement the engine refuses to prepare, here for an unknown column, must surface as
    // ErroBanco from open() itself.
    void erroDoBancoAoAbrir()
    {
        QVERIFY_THROWS_EXCEPTION(ErroBanco, abre(QStringLiteral("SELECT NAO_EXISTE FROM TDS")));
    }

    // --- writing back ---------------------------------------------------------

    // The text of a column as the database holds it (exact, through VARCHAR).
    QString banco(const QString &coluna, int id)
    {
        // Runs a fresh query on the shared connection, so it sees the table and not the memory of
        // the Dataset under test. Qt Test doesn't run this one as a case, since it takes arguments
        // and returns a value. A missing row and a null get marks of their own.
        auto ds = abre(QStringLiteral("SELECT CAST(%1 AS VARCHAR(60)) AS V FROM TDS WHERE ID = ?").arg(coluna), {id});
        if (ds->isEmpty())
            return QStringLiteral("<sem linha>");
        return ds->isNull(QStringLiteral("V")) ? QStringLiteral("<nulo>") : ds->asString(QStringLiteral("V"));
    }

    // Puts two edits, one insertion and one deletion in the log and saves them together. Each
    // change works on the current row, hence the locate() before each edit and before the removal,
    // and an edit or insertion is closed with post().
    void gravaAlteracaoInclusaoExclusao()
    {
        auto ds = abre(QStringLiteral("SELECT * FROM TDS ORDER BY ID"));
        // Row 2 has nulls: it is found by IS NULL.
        QVERIFY(ds->locate(QStringLiteral("ID"), 2));
        ds->edit();
        ds->setValue(QStringLiteral("NOME"), QStringLiteral("AÇÃO NOVA"));
        // Decimal text is taken with a comma here and with a point further down; both must reach
        // the database exact, this one with all fifteen digits.
        ds->setValue(QStringLiteral("VALOR"), QStringLiteral("9999999999999,99"));
        ds->post();
        // Row 1 has a time of day in MOMENTO and a text blob: still found.
        QVERIFY(ds->locate(QStringLiteral("ID"), 1));
        ds->edit();
        ds->setValue(QStringLiteral("TAXA"), QStringLiteral("0.0001"));
        ds->post();
        ds->append();
        ds->setValue(QStringLiteral("ID"), 4);
        ds->setValue(QStringLiteral("COD"), QStringLiteral("X"));
        // Dates are written as day/month/year, the same form asString gives. 29 February exists in
        // 2016, a leap year, and comes back from the database as 2016-02-29.
        ds->setValue(QStringLiteral("DATA"), QStringLiteral("29/02/2016"));
        ds->setValue(QStringLiteral("VALOR"), QStringLiteral("0.29"));
        ds->post();
        QVERIFY(ds->locate(QStringLiteral("ID"), 3));
        ds->remove();
        // One for each row touched: rows 2 and 1 edited, row 4 added, row 3 removed. Setting two
        // columns of row 2 counts as one change.
        QCOMPARE(ds->changeCount(), 4);

        // applyUpdates returns the number of changes that failed, so 0 means that all were
        // written, and the log is then empty.
        QCOMPARE(ds->applyUpdates(), 0);
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(banco(QStringLiteral("NOME"), 2), QStringLiteral("AÇÃO NOVA"));
        QCOMPARE(banco(QStringLiteral("VALOR"), 2), QStringLiteral("9999999999999.99"));
        QCOMPARE(banco(QStringLiteral("TAXA"), 1), QStringLiteral("0.0001"));
        // The table holds MOMENTO as a date alone, yet the time of day survives the edit of row 1:
        // a column that wasn't changed must not be written back from memory.
        QCOMPARE(banco(QStringLiteral("MOMENTO"), 1), QStringLiteral("2015-01-05 10:11:12.0000"));
        QCOMPARE(banco(QStringLiteral("VALOR"), 4), QStringLiteral("0.29"));
        QCOMPARE(banco(QStringLiteral("DATA"), 4), QStringLiteral("2016-02-29"));
        QCOMPARE(banco(QStringLiteral("ID"), 3), QStringLiteral("<sem linha>"));
        // Nothing logged: nothing to write.
        QCOMPARE(ds->applyUpdates(), 0);
    }

    // A row whose changed column another connection wrote after it was read
    // is not written: the apply fails, rolls back, and keeps the change over
    // the stored values, so the next apply writes it. The column the change
    // does not touch (VALOR) keeps the other connection's value.
    void linhaAlteradaPorOutraConexao()
    {
        auto ds = abre(QStringLiteral("SELECT * FROM TDS ORDER BY ID"));
        auto outra = conecta(QStringLiteral("tst_dataset_outra"));
        QCOMPARE(outra->executa(QStringLiteral("UPDATE TDS SET VALOR = 5, NOME = 'DELES' WHERE ID = 1")), 1);

        QVERIFY(ds->locate(QStringLiteral("ID"), 1));
        ds->edit();
        ds->setValue(QStringLiteral("NOME"), QStringLiteral("MINHA"));
        ds->post();
        QVERIFY(ds->locate(QStringLiteral("ID"), 3));
        ds->edit();
        ds->setValue(QStringLiteral("NOME"), QStringLiteral("OUTRA"));
        ds->post();

        cx->iniciaTransacao();
        const int falhas = ds->applyUpdates();
        cx->rollback();
        QCOMPARE(falhas, 1);
        QVERIFY(!ds->erroAplicacao().isEmpty());
        QCOMPARE(ds->conflitos().value(0).campos, QStringList{QStringLiteral("NOME")});
        // Row 3 was written inside the rolled-back transaction: both stay logged.
        QCOMPARE(ds->changeCount(), 2);
        QCOMPARE(banco(QStringLiteral("NOME"), 1), QStringLiteral("DELES"));
        QCOMPARE(banco(QStringLiteral("NOME"), 3), QStringLiteral("b"));
        QCOMPARE(ds->asString(QStringLiteral("NOME")), QStringLiteral("OUTRA"));

        cx->iniciaTransacao();
        const int segunda = ds->applyUpdates();
        if (segunda == 0)
            cx->commit();
        else
            cx->rollback();
        QCOMPARE(segunda, 0);
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(banco(QStringLiteral("NOME"), 1), QStringLiteral("MINHA"));
        QCOMPARE(banco(QStringLiteral("VALOR"), 1), QStringLiteral("5.00"));
        QCOMPARE(banco(QStringLiteral("NOME"), 3), QStringLiteral("OUTRA"));
    }

    // Outside an explicit transaction the apply commits what it wrote and
    // keeps only the failed rows.
    void foraDeTransacaoGuardaSoAsFalhas()
    {
        auto ds = abre(QStringLiteral("SELECT ID, NOME FROM TDS ORDER BY ID"));
        ds->append();
        ds->setValue(QStringLiteral("ID"), 1); // duplicate key: refused
        ds->post();
        ds->append();
        ds->setValue(QStringLiteral("ID"), 5);
        ds->setValue(QStringLiteral("NOME"), QStringLiteral("CINCO"));
        ds->post();
        QCOMPARE(ds->applyUpdates(), 1);
        // The transaction used for the save must not stay open behind the caller's back.
        QVERIFY(!cx->emTransacao());
        QCOMPARE(ds->changeCount(), 1);
        QCOMPARE(banco(QStringLiteral("NOME"), 5), QStringLiteral("CINCO"));
        // Drops the refused insertion from memory too. Three rows read plus two appended make
        // five; without the refused one, four remain, since row 5 is saved and no longer a pending
        // change.
        ds->cancelUpdates();
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(ds->recordCount(), 4);
    }

    // Rows with the same columns share one prepared statement in a save: each
    // is bound to its own values (texts of other lengths, a null), a refused
    // row in between leaves the statement usable for the next, and the
    // refusal keeps the engine's codes.
    void linhasDoMesmoComandoNumaGravacao()
    {
        auto ds = abre(QStringLiteral("SELECT ID, NOME, VALOR FROM TDS ORDER BY ID"));
        // The order matters. A short text is followed by a long one and later by a short one
        // again, which would show a length left over from an earlier row, and the refused row
        // stands before the last, which shows that the statement still works after an error.
        const QList<std::tuple<int, QString, QVariant>> novas = {
            {10, QStringLiteral("A"), QStringLiteral("1.50")},
            {11, QStringLiteral("NOME BEM MAIS LONGO, ÇÃO"), QStringLiteral("-2.25")},
            {1, QStringLiteral("REPETIDA"), QStringLiteral("3")},   // duplicate key: refused
            {12, QStringLiteral("BC"), QStringLiteral("4.00")},
        };
        for (const auto &[id, nome, valor] : novas) {
            ds->append();
            ds->setValue(QStringLiteral("ID"), id);
            ds->setValue(QStringLiteral("NOME"), nome);
            ds->setValue(QStringLiteral("VALOR"), valor);
            ds->post();
        }
        QCOMPARE(ds->applyUpdates(), 1);
        // The engine's code lets a caller recognise a duplicate key without reading the message
        // text.
        QVERIFY(ds->codigosErroAplicacao().contains(isc_unique_key_violation));
        QCOMPARE(banco(QStringLiteral("NOME"), 10), QStringLiteral("A"));
        QCOMPARE(banco(QStringLiteral("NOME"), 11), QStringLiteral("NOME BEM MAIS LONGO, ÇÃO"));
        QCOMPARE(banco(QStringLiteral("NOME"), 12), QStringLiteral("BC"));
        QCOMPARE(banco(QStringLiteral("VALOR"), 11), QStringLiteral("-2.25"));
        QCOMPARE(banco(QStringLiteral("NOME"), 1), QStringLiteral("ALTERAÇÃO DO ORÇAMENTO"));
    }

    // With key fields set, the row is looked up by ID alone. The other connection changes VALOR
    // from 1234567890123.45 to 7, which would make a search by all the old values miss the row,
    // but here the save succeeds.
    void atualizaPelaChave()
    {
        auto ds = abre(QStringLiteral("SELECT * FROM TDS ORDER BY ID"));
        ds->setCamposChave({QStringLiteral("ID")});
        // Quoted names are matched letter for letter by the engine. TDS and its columns were
        // created without quotes and so are stored in capitals, as they are written here.
        ds->setNomesEntreAspas(true);
        auto outra = conecta(QStringLiteral("tst_dataset_outra"));
        outra->executa(QStringLiteral("UPDATE TDS SET VALOR = 7 WHERE ID = 1"));
        QVERIFY(ds->locate(QStringLiteral("ID"), 1));
        ds->edit();
        ds->setValue(QStringLiteral("NOME"), QStringLiteral("PELA CHAVE"));
        ds->post();
        QCOMPARE(ds->applyUpdates(), 0);
        QCOMPARE(banco(QStringLiteral("NOME"), 1), QStringLiteral("PELA CHAVE"));
        // 7.00 shows that the UPDATE sets only the changed column: writing the whole row would
        // have put the old amount back over the other connection's.
        QCOMPARE(banco(QStringLiteral("VALOR"), 1), QStringLiteral("7.00")); // untouched column
    }

    // A row inserted with key 0 gets its key from the database's trigger; the
    // table learns it only once the row is written for good, so the row can
    // be changed and deleted at once, and a rolled-back save leaves it at 0.
    void chaveDadaPeloBanco()
    {
        // init() restores TDS alone, so this case empties its own table and leaves one row, 500,
        // as the partner for the duplicate key.
        bt->executa(QStringLiteral("DELETE FROM TCMPA_LICITACAO;\n"
                                   "INSERT INTO TCMPA_LICITACAO (CODIGO, NUMLIC) VALUES (500, '0001/15');\n"));
        auto ds = abre(QStringLiteral("SELECT * FROM TCMPA_LICITACAO ORDER BY CODIGO DESC"));
        ds->setNomesEntreAspas(true);
        // Names the columns whose value has to be fetched back from the database after an
        // insertion.
        ds->setCamposGerados({QStringLiteral("CODIGO")});
        auto inclui = [&](int codigo, const QString &num) {
            ds->append();
            ds->setValue(QStringLiteral("CODIGO"), codigo);
            ds->setValue(QStringLiteral("NUMLIC"), num);
            ds->post();
        };

        inclui(0, QStringLiteral("0002/15"));
        inclui(500, QStringLiteral("0003/15")); // duplicate key: refused
        cx->iniciaTransacao();
        // One failure, the repeated 500. The other row was inserted and received a key, but the
        // rollback undoes that, so the key must not be kept in memory.
        QCOMPARE(ds->applyUpdates(), 1);
        cx->rollback();
        QVERIFY(ds->locate(QStringLiteral("NUMLIC"), QStringLiteral("0002/15")));
        QCOMPARE(ds->asInteger(QStringLiteral("CODIGO")), 0);

        // Removing a row that was never saved cancels its insertion: the next save has no failure
        // and only 0002/15 is left to write.
        ds->locate(QStringLiteral("NUMLIC"), QStringLiteral("0003/15"));
        ds->remove();
        // No transaction was opened by the caller this time, so the save commits by itself and the
        // new key becomes visible in the table.
        QCOMPARE(ds->applyUpdates(), 0);
        QVERIFY(ds->locate(QStringLiteral("NUMLIC"), QStringLiteral("0002/15")));
        const qlonglong codigo = ds->asInteger(QStringLiteral("CODIGO"));
        QVERIFY(codigo > 0);
        QCOMPARE(bt->valor(QStringLiteral("SELECT NUMLIC FROM TCMPA_LICITACAO WHERE CODIGO = %1").arg(codigo)).toString(),
                 QStringLiteral("0002/15"));

        // The row is edited without reopening the table. The save can find it only with the key
        // learned from the insertion; with 0 it would match nothing and count as a failure.
        ds->edit();
        ds->setValue(QStringLiteral("NUMLIC"), QStringLiteral("0004/15"));
        ds->post();
        QCOMPARE(ds->applyUpdates(), 0);
        QCOMPARE(bt->valor(QStringLiteral("SELECT NUMLIC FROM TCMPA_LICITACAO WHERE CODIGO = %1").arg(codigo)).toString(),
                 QStringLiteral("0004/15"));
        ds->remove();
        QCOMPARE(ds->applyUpdates(), 0);
        // Only the row 500 from the start is left, so the deletion reached the inserted row and no
        // other.
        QCOMPARE(bt->valor(QStringLiteral("SELECT COUNT(*) FROM TCMPA_LICITACAO")).toInt(), 1);
    }

    void tabelaDeConsultaComExpressoes()
    {
        // Written table: the first FROM at the outer level, not the one inside
        // SUBSTRING; the computed column is neither written nor compared.
        auto ds = abre(QStringLiteral(
            "SELECT ID, CAST(SUBSTRING(NOME FROM 1 FOR 3) AS VARCHAR(3)) AS CURTO, NOME FROM TDS WHERE ID = 3"));
        // No locate() is needed, since the query returns one row and open() stops on it.
        ds->edit();
        ds->setValue(QStringLiteral("NOME"), QStringLiteral("trocado"));
        ds->post();
        QCOMPARE(ds->applyUpdates(), 0);
        QCOMPARE(banco(QStringLiteral("NOME"), 3), QStringLiteral("trocado"));
    }
};

// Runs the cases under a QCoreApplication, without a display. The class is declared in a source
// file, so the output of moc has to be included after it for the Q_OBJECT code to be built.
QTEST_GUILESS_MAIN(TstDataset)
#include "tst_dataset.moc"
