/*
 * Takes one table and the grid model over it through a single run, each step starting from the
 * state the last one left. Rows are written through the table and read back through the model;
 * later edits go the other way, into the model and down to the table. The test never tells the
 * model that rows changed, so its counts, order and texts have to follow the table by themselves.
 */
#include "data/Dataset.h"
#include "data/ModeloDataset.h"

#include <QDate>
#include <QSignalSpy>
#include <QtTest>

// The grid model follows its table: rows, texts, titles, and edits that go
// through the table's own rules.
class TstModeloDataset : public QObject {
    Q_OBJECT

private slots:
    void segueATabela()
    {
        Dataset t;
        t.createDataSet({{QStringLiteral("CODIGO"), QMetaType::LongLong, 0, true},
                         {QStringLiteral("DATA"), QMetaType::QDate},
                         {QStringLiteral("VALOR"), QMetaType::QString, 0, false, true}});
        ModeloDataset m(t);
        m.setTitulo(QStringLiteral("codigo"), QStringLiteral("Código"));
        QCOMPARE(m.columnCount(), 3);
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("DATA"));

        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        // Appended as 2 then 1, so row 0 holds 2 until the index on CODIGO turns the order round
        // and puts 1 there.
        for (int i : {2, 1}) {
            t.append();
            t.setValue(QStringLiteral("CODIGO"), i);
            t.setValue(QStringLiteral("DATA"), QDate(2015, 1, i));
            t.setValue(QStringLiteral("VALOR"), QStringLiteral("1234,50"));
            t.post();
        }
        QVERIFY(reset.count() >= 2);
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("02/01/2015"));
        // Amounts read the Brazilian way; the exact value stays in the edit role.
        QCOMPARE(m.data(m.index(0, 2)).toString(), QStringLiteral("1.234,50"));
        QCOMPARE(m.data(m.index(0, 2), Qt::EditRole).toString(), QStringLiteral("1234.50"));
        t.setIndexFieldNames(QStringLiteral("CODIGO"));
        QCOMPARE(m.data(m.index(0, 0)).toString(), QStringLiteral("1"));
        t.setFilter(QStringLiteral("CODIGO"), 2);
        t.setFiltered(true);
        QCOMPARE(m.rowCount(), 1);

        QVERIFY(!m.setData(m.index(0, 2), QStringLiteral("9")));   // not editable yet
        m.setEditavel(true);
        QVERIFY(m.flags(m.index(0, 2)) & Qt::ItemIsEditable);
        QVERIFY(m.setData(m.index(0, 2), QStringLiteral("9,9")));
        QCOMPARE(m.data(m.index(0, 2), Qt::EditRole).toString(), QStringLiteral("9.9"));
        // A refused edit leaves no trace: "nove" is no amount, so setData returns false, the table
        // is back to browsing and the cell still shows 9,9.
        QVERIFY(!m.setData(m.index(0, 2), QStringLiteral("nove")));
        QVERIFY(m.ultimoErro().contains(QLatin1String("nove")));
        QCOMPARE(t.state(), Dataset::Estado::Navegando);
        QCOMPARE(m.data(m.index(0, 2)).toString(), QStringLiteral("9,9"));

        t.close();
        QCOMPARE(m.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TstModeloDataset)
#include "tst_modelodataset.moc"
