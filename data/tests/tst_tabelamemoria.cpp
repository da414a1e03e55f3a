/*
 * Drives a Dataset that lives in memory, without any connection, through its cursor, editing,
 * index, key search and filter. Each test creates its own table and fills it with the same six
 * rows by append, setValue and post, so the expected ID lists can be worked out from that one set
 * of rows. Most results are read by walking the visible rows from first to eof and joining their
 * IDs. That walk moves the cursor to the end, so a test that cares about the current row checks it
 * before asking for the list.
 */
#include "config/Erro.h"
#include "data/Dataset.h"

#include <QDate>
#include <QtTest>

// A memory table: cursor, editing, index (ascending, descending, several
// fields, stable), search by key and filters.
class TstTabelaMemoria : public QObject {
    Q_OBJECT

    // ID, TIPO (text 1), EVENTO (text 4), VALOR (decimal), EMPRESA (integer)
    static void preenche(Dataset &t)
    {
        // VALOR is declared as text but carries the decimal flag: it refuses "12a" and sorts and
        // compares by value. The flag before it makes a field required, which only ID is.
        t.createDataSet({{QStringLiteral("ID"), QMetaType::LongLong, 0, true},
                         {QStringLiteral("TIPO"), QMetaType::QString, 1},
                         {QStringLiteral("EVENTO"), QMetaType::QString, 4},
                         {QStringLiteral("VALOR"), QMetaType::QString, 0, false, true},
                         {QStringLiteral("EMPRESA"), QMetaType::LongLong}});
        // The rows are chosen for ties and gaps. EVENTO 4999 occurs in 1, 3 and 6, and 5999 in 2
        // and 5, which also share VALOR 9.75. TIPO and VALOR are null in 6, EMPRESA in 4. Changing
        // a value here changes the expected lists of nearly all the tests below.
        const QList<QVariantList> linhas = {
            {1, "D", "4999", "10.50", 5},  {2, "C", "5999", "9.75", 5},     {3, "D", "4999", "100", 7},
            {4, "C", "1000", "-2", QVariant()}, {5, "D", "5999", "9.75", 5}, {6, QVariant(), "4999", QVariant(), 7},
        };
        for (const QVariantList &l : linhas) {
            t.append();
            t.setValue(QStringLiteral("ID"), l[0]);
            t.setValue(QStringLiteral("TIPO"), l[1]);
            t.setValue(QStringLiteral("EVENTO"), l[2]);
            t.setValue(QStringLiteral("VALOR"), l[3]);
            t.setValue(QStringLiteral("EMPRESA"), l[4]);
            t.post();
        }
    }

    // IDs of the visible rows, in order, walking first..eof.
    static QString ids(Dataset &t)
    {
        // Leaves the cursor at eof on the last visible row. With no visible row the loop does not
        // run and the result is an empty string, which the filter cases use for "nothing matches".
        QStringList r;
        for (t.first(); !t.eof(); t.next())
            r << t.asString(QStringLiteral("ID"));
        return r.join(QLatin1Char(','));
    }

private slots:
    void cursor()
    {
        Dataset t;
        t.createDataSet({{QStringLiteral("ID"), QMetaType::LongLong}});
        QVERIFY(t.isEmpty());
        // On a table without rows first() reaches both ends at once, the record number is -1 and a
        // field reads as null instead of raising an error.
        t.first();
        QVERIFY(t.eof() && t.bof());
        QCOMPARE(t.recNo(), -1);
        QVERIFY(t.value(QStringLiteral("ID")).isNull());

        // The same object is created a second time, now with five fields; the one-field structure
        // above is replaced.
        preenche(t);
        QCOMPARE(t.recordCount(), 6);
        QCOMPARE(ids(t), QStringLiteral("1,2,3,4,5,6"));
        QVERIFY(t.eof());
        QCOMPARE(t.asString(QStringLiteral("ID")), QStringLiteral("6")); // eof stays on the last row
        t.last();
        t.prior();
        QCOMPARE(t.asInteger(QStringLiteral("ID")), 5);
        t.first();
        // Moving back from the first row sets bof but stays on that row, just as eof stays on the
        // last one.
        t.prior();
        QVERIFY(t.bof());
        QCOMPARE(t.asInteger(QStringLiteral("ID")), 1);
        // Record numbers count from zero, so 2 is the third row, ID 3. Field names are found
        // whatever their case, and an integer field can be read as text.
        t.setRecNo(2);
        QCOMPARE(t.asInteger(QStringLiteral("ID")), 3);
        QCOMPARE(t.asString(QStringLiteral("empresa")), QStringLiteral("7"));
        QCOMPARE(t.asInteger(QStringLiteral("EMPRESA")), 7);
    }

    void edicao()
    {
        Dataset t;
        preenche(t);
        QVERIFY_THROWS_EXCEPTION(Erro, t.setValue(QStringLiteral("TIPO"), QStringLiteral("X"))); // not editing
        t.setRecNo(0);
        t.edit();
        t.setValue(QStringLiteral("TIPO"), QStringLiteral("XYZ")); // cut to the width
        QCOMPARE(t.state(), Dataset::Estado::Editando);
        // The cancel drops the value already cut to "X" and brings back the stored "D"; the same
        // edit is then repeated with post to show the difference.
        t.cancel();
        QCOMPARE(t.asString(QStringLiteral("TIPO")), QStringLiteral("D"));
        t.edit();
        t.setValue(QStringLiteral("TIPO"), QStringLiteral("XYZ"));
        t.post();
        QCOMPARE(t.asString(QStringLiteral("TIPO")), QStringLiteral("X"));

        t.append();
        // A refused value does not end the insertion. Neither does the refused post below: the row
        // stays open, so the missing ID can still be filled in and the same row posted.
        QVERIFY_THROWS_EXCEPTION(ErroConversao, t.setValue(QStringLiteral("VALOR"), QStringLiteral("12a")));
        QVERIFY_THROWS_EXCEPTION(ErroConversao, t.setValue(QStringLiteral("EMPRESA"), QStringLiteral("cinco")));
        QVERIFY_THROWS_EXCEPTION(Erro, t.post()); // ID is required
        t.setValue(QStringLiteral("ID"), QStringLiteral("7"));
        // A decimal comma is accepted on input, but the value reads back with a point.
        t.setValue(QStringLiteral("VALOR"), QStringLiteral("1,5"));
        t.post();
        QCOMPARE(t.asString(QStringLiteral("VALOR")), QStringLiteral("1.5"));
        QCOMPARE(t.recordCount(), 7);
        // locate makes the row with ID 3 current, and remove acts on the current row.
        QVERIFY(t.locate(QStringLiteral("ID"), 3));
        t.remove();
        QCOMPARE(ids(t), QStringLiteral("1,2,4,5,6,7"));
        QCOMPARE(t.changeCount(), 0); // a memory table keeps no change log
    }

    void indice_data()
    {
        QTest::addColumn<QString>("campos");
        QTest::addColumn<bool>("descendente");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("texto, iguais na ordem de chegada") << "EVENTO" << false << "4,1,3,6,2,5";
        // Descending is not the ascending list reversed, which would be 5,2,6,3,1,4. The groups
        // change order, while equal rows keep the order in which they arrived.
        QTest::newRow("texto descendente, iguais na ordem de chegada") << "EVENTO" << true << "2,5,1,3,6,4";
        // By value the order is null, -2, 9.75 twice, 10.50, 100. Compared as text, "100" would
        // come before "9.75".
        QTest::newRow("decimal pelo valor, nulo primeiro") << "VALOR" << false << "6,4,2,5,1,3";
        // Within 4999 the second field decides: null (6), 10.50 (1), 100 (3). Rows 2 and 5 are
        // equal in both fields and keep their arrival order.
        QTest::newRow("dois campos") << "EVENTO;VALOR" << false << "4,6,1,3,2,5";
        // Descending applies to both fields: D gives 5,3,1, then C gives 4,2, and the null TIPO of
        // row 6 comes last. The blank after the semicolon is ignored.
        QTest::newRow("nomes sem caixa") << "tipo; id" << true << "5,3,1,4,2,6";
        QTest::newRow("sem índice") << "" << false << "1,2,3,4,5,6";
    }

    void indice()
    {
        QFETCH(QString, campos);
        QFETCH(bool, descendente);
        QFETCH(QString, esperado);
        Dataset t;
        preenche(t);
        t.setIndexFieldNames(campos, descendente);
        QCOMPARE(ids(t), esperado);
    }

    void alternaIndiceENovasLinhas()
    {
        Dataset t;
        preenche(t);
        t.setIndexFieldNames(QStringLiteral("ID"), true);
        QCOMPARE(ids(t), QStringLiteral("6,5,4,3,2,1"));
        // The field is the same and only the direction changes, so the order must be rebuilt even
        // when the name is equal to the current one.
        t.setIndexFieldNames(QStringLiteral("ID"), false);
        QCOMPARE(ids(t), QStringLiteral("1,2,3,4,5,6"));
        // A posted row goes to its place in the index, after its equals.
        t.setIndexFieldNames(QStringLiteral("EVENTO"));
        t.append();
        t.setValue(QStringLiteral("ID"), 7);
        t.setValue(QStringLiteral("EVENTO"), QStringLiteral("4999"));
        t.post();
        // The cursor follows the posted row: after 4,1,3,6 it stands at zero-based position 4.
        QCOMPARE(t.recNo(), 4);
        QCOMPARE(ids(t), QStringLiteral("4,1,3,6,7,2,5"));
        // An edited key moves the row.
        QVERIFY(t.locate(QStringLiteral("ID"), 4));
        t.edit();
        t.setValue(QStringLiteral("EVENTO"), QStringLiteral("9999"));
        t.post();
        // The row goes from first to last place and stays the current one.
        QCOMPARE(t.asInteger(QStringLiteral("ID")), 4);
        QCOMPARE(ids(t), QStringLiteral("1,3,6,7,2,5,4"));
        // An unknown field raises an error before the index in force is given up.
        QVERIFY_THROWS_EXCEPTION(Erro, t.setIndexFieldNames(QStringLiteral("NAO_EXISTE")));
        QCOMPARE(t.indexFieldNames(), QStringLiteral("EVENTO"));
    }

    void buscaPorChave_data()
    {
        QTest::addColumn<QString>("campos");
        QTest::addColumn<bool>("descendente");
        QTest::addColumn<QVariantList>("chave");
        QTest::addColumn<int>("id"); // 0 = not found
        QTest::newRow("primeiro dos iguais") << "EVENTO" << false << QVariantList{"4999"} << 1;
        QTest::newRow("descendente") << "EVENTO" << true << QVariantList{"5999"} << 2;
        // 4998 would fall between 1000 and 4999; the search wants an equal key and does not settle
        // for the nearest row.
        QTest::newRow("ausente") << "EVENTO" << false << QVariantList{"4998"} << 0;
        QTest::newRow("depois do último") << "EVENTO" << false << QVariantList{"9"} << 0;
        QTest::newRow("dois campos") << "EVENTO;TIPO" << false << QVariantList{"5999", "D"} << 5;
        // A key with fewer values than the index has fields is compared on the leading fields
        // alone.
        QTest::newRow("chave parcial") << "EVENTO;TIPO" << false << QVariantList{"1000"} << 4;
        QTest::newRow("inteiro dado como texto") << "EMPRESA;ID" << false << QVariantList{"7", 6} << 6;
        QTest::newRow("decimal de outra escrita") << "VALOR" << false << QVariantList{"10.5"} << 1;
        // Text that an integer field cannot hold counts as not found, whereas setValue raises an
        // error for it.
        QTest::newRow("valor impossível") << "EMPRESA" << false << QVariantList{"x"} << 0;
    }

    void buscaPorChave()
    {
        QFETCH(QString, campos);
        QFETCH(bool, descendente);
        QFETCH(QVariantList, chave);
        QFETCH(int, id);
        Dataset t;
        preenche(t);
        t.setIndexFieldNames(campos, descendente);
        // Starting from the last row shows that the search covers the whole index, not just the
        // rows after the cursor.
        t.last();
        QCOMPARE(t.findKey(chave), id != 0);
        if (id)
            QCOMPARE(t.asInteger(QStringLiteral("ID")), id);
    }

    void buscaSemIndice()
    {
        Dataset t;
        preenche(t);
        // findKey depends on an index and raises an error without one. locate names its field
        // itself and works on an unsorted table.
        QVERIFY_THROWS_EXCEPTION(Erro, t.findKey({1}));
        QVERIFY(t.locate(QStringLiteral("evento"), QStringLiteral("1000")));
        QCOMPARE(t.asInteger(QStringLiteral("ID")), 4);
        // "100" is the beginning of the stored "1000", but locate compares whole values.
        QVERIFY(!t.locate(QStringLiteral("EVENTO"), QStringLiteral("100")));
    }

    void filtro_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("texto") << "TIPO" << QVariant(QStringLiteral("D")) << "1,3,5";
        QTest::newRow("número em campo inteiro") << "EMPRESA" << QVariant(5) << "1,2,5";
        QTest::newRow("texto de número em campo inteiro") << "EMPRESA" << QVariant(QStringLiteral("7")) << "3,6";
        QTest::newRow("nome sem caixa") << "empresa" << QVariant(7) << "3,6";
        QTest::newRow("decimal pelo valor") << "VALOR" << QVariant(QStringLiteral("9.750")) << "2,5";
        QTest::newRow("texto que o campo inteiro não guarda") << "EMPRESA" << QVariant(QStringLiteral("5 OR 1=1"))
                                                              << "";
        // The filter value is not cut to the field width as setValue would do; cut to "D" it would
        // wrongly show 1,3,5.
        QTest::newRow("texto maior que o campo") << "TIPO" << QVariant(QStringLiteral("DD")) << "";
        // A null value matches no row, not even row 6, whose TIPO is null.
        QTest::newRow("valor nulo") << "TIPO" << QVariant() << "";
        QTest::newRow("sem campo tira o filtro") << "" << QVariant(QStringLiteral("D")) << "1,2,3,4,5,6";
    }

    void filtro()
    {
        QFETCH(QString, campo);
        QFETCH(QVariant, valor);
        QFETCH(QString, esperado);
        Dataset t;
        preenche(t);
        t.setFilter(campo, valor);
        t.setFiltered(true);
        QCOMPARE(ids(t), esperado);
        t.setFiltered(false);
        QCOMPARE(t.recordCount(), 6);
    }

    void filtroComIndiceENovasLinhas()
    {
        Dataset t;
        preenche(t);
        t.setIndexFieldNames(QStringLiteral("ID"), true);
        t.setFilter(QStringLiteral("TIPO"), QStringLiteral("D"));
        t.setFiltered(true);
        QCOMPARE(ids(t), QStringLiteral("5,3,1"));
        t.append();
        t.setValue(QStringLiteral("ID"), 8);
        t.setValue(QStringLiteral("TIPO"), QStringLiteral("C"));
        t.post(); // filtered out
        QCOMPARE(ids(t), QStringLiteral("5,3,1"));
        t.append();
        t.setValue(QStringLiteral("ID"), 9);
        t.setValue(QStringLiteral("TIPO"), QStringLiteral("D"));
        t.post();
        // The posted row passes the filter, so it becomes current at its place in the descending
        // index, ahead of 5.
        QCOMPARE(t.asInteger(QStringLiteral("ID")), 9);
        QCOMPARE(ids(t), QStringLiteral("9,5,3,1"));
        QVERIFY(t.findKey({3}));
        QVERIFY(!t.findKey({2})); // filtered out
        // Row 8 was stored although the filter hid it, and it shows up once the filter is off.
        t.setFiltered(false);
        QCOMPARE(ids(t), QStringLiteral("9,8,6,5,4,3,2,1"));
    }

    void filtroDeCampoInexistente()
    {
        Dataset t;
        preenche(t);
        // While the filter is off an unknown field is accepted here; the error comes when the
        // filter is switched on. With the filter on, setFilter itself raises it.
        t.setFilter(QStringLiteral("NADA"), 1);
        QVERIFY_THROWS_EXCEPTION(Erro, t.setFiltered(true));
        // A filter that failed leaves the table readable and unfiltered.
        QCOMPARE(t.recordCount(), 6);
        QVERIFY(!t.filtered());
        // Once filtered, a change to an unknown field keeps the filter in force.
        t.setFilter(QStringLiteral("TIPO"), QStringLiteral("C"));
        t.setFiltered(true);
        QVERIFY_THROWS_EXCEPTION(Erro, t.setFilter(QStringLiteral("NADA"), 1));
        QCOMPARE(ids(t), QStringLiteral("2,4"));
    }
};

// The generated main starts a core application without a GUI. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstTabelaMemoria)
#include "tst_tabelamemoria.moc"
