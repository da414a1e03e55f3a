#include "BancoTeste.h"
#include "config/Erro.h"
#include "data/ConexaoBanco.h"
#include "data/Dataset.h"

#include <QDate>
#include <QtTest>

#include <memory>

// The dataset over a real embedded database: what it reads (exact amounts,
// accented text, CHAR padding, dates), how it writes its change log back, and
// its in-memory index, search and filter.
class TstDataset : public QObject {
    Q_OBJECT

    std::unique_ptr<BancoTeste> bt;
    std::unique_ptr<ConexaoBanco> cx;

    std::unique_ptr<ConexaoBanco> conecta(const QString &nome)
    {
        auto c = std::make_unique<ConexaoBanco>(nome);
        c->banco = bt->bancoContabil();
        c->usuario = QStringLiteral("DBOZORB8");
        c->abre();
        return c;
    }

    // A cached table over `sql` on the test connection.
    std::unique_ptr<Dataset> abre(const QString &sql, const QVariantList &params = {})
    {
        auto ds = std::make_unique<Dataset>(QStringLiteral("CdsTeste"));
        ds->setConexao(cx.get());
        ds->setCommandText(sql);
        ds->setParams(params);
        ds->open();
        return ds;
    }

    QString texto(const QString &sql)
    {
        auto ds = abre(sql);
        return ds->isEmpty() ? QStringLiteral("<vazio>") : ds->asString(ds->campo(0).nome);
    }

private slots:
    void init()
    {
        bt = std::make_unique<BancoTeste>();
        QVERIFY2(bt->ok(), qPrintable(bt->erro()));
        bt->executa(QStringLiteral(
            "CREATE TABLE TDS (ID INTEGER NOT NULL PRIMARY KEY, COD CHAR(4), NOME VARCHAR(40), "
            "VALOR NUMERIC(15,2), TAXA NUMERIC(18,4), DATA DATE, MOMENTO TIMESTAMP);\n"
            "INSERT INTO TDS VALUES (1, 'AB', 'ALTERAÇÃO DO ORÇAMENTO', 1234567890123.45, 0.125, '2015-01-05', '2015-01-05 10:11:12');\n"
            "INSERT INTO TDS VALUES (2, NULL, NULL, -0.01, NULL, NULL, NULL);\n"
            "INSERT INTO TDS VALUES (3, 'ÇÃO', 'b', 0.10, 12.5, '2015-12-31', NULL);\n"));
        cx = conecta(QStringLiteral("tst_dataset"));
    }

    void cleanup()
    {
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
        QTest::newRow("numeric zeros à direita") << "SELECT VALOR FROM TDS WHERE ID = 3" << "0.10";
        QTest::newRow("quatro casas") << "SELECT TAXA FROM TDS WHERE ID = 1" << "0.1250";
        QTest::newRow("soma numeric(15,2)") << "SELECT SUM(VALOR) FROM TDS" << "1234567890123.54";
        QTest::newRow("soma de centavos") << "SELECT SUM(CAST(0.01 AS NUMERIC(15,2))) FROM RDB$DATABASE" << "0.01";
        QTest::newRow("acentos") << "SELECT NOME FROM TDS WHERE ID = 1" << "ALTERAÇÃO DO ORÇAMENTO";
        QTest::newRow("char sem preenchimento extra") << "SELECT COD FROM TDS WHERE ID = 1" << "AB  ";
        QTest::newRow("char acentuado") << "SELECT COD FROM TDS WHERE ID = 3" << "ÇÃO ";
        QTest::newRow("literal em cast") << "SELECT CAST('D' AS VARCHAR(1)) FROM RDB$DATABASE" << "D";
        QTest::newRow("literal com apelido") << "SELECT '5999' AS EVENTO FROM RDB$DATABASE" << "5999";
        QTest::newRow("literal em case")
            << "SELECT CASE WHEN ID = 1 THEN '2' ELSE '1' END FROM TDS WHERE ID = 1" << "2";
        QTest::newRow("literal acentuado") << "SELECT 'AÇÃO' AS X FROM RDB$DATABASE" << "AÇÃO";
        QTest::newRow("data") << "SELECT DATA FROM TDS WHERE ID = 1" << "05/01/2015";
        QTest::newRow("timestamp vira data") << "SELECT MOMENTO FROM TDS WHERE ID = 1" << "05/01/2015";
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

    void tiposDosValores()
    {
        auto ds = abre(QStringLiteral("SELECT * FROM TDS WHERE ID = ?"), {1});
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(ds->value(QStringLiteral("id")).metaType().id(), int(QMetaType::LongLong));
        QCOMPARE(ds->value(QStringLiteral("DATA")).toDate(), QDate(2015, 1, 5));
        QCOMPARE(ds->value(QStringLiteral("MOMENTO")).toDate(), QDate(2015, 1, 5));
        QCOMPARE(ds->value(QStringLiteral("MOMENTO")).metaType().id(), int(QMetaType::QDate));
        QVERIFY(ds->campo(ds->fieldIndex(QStringLiteral("VALOR"))).decimal);
        QCOMPARE(ds->campo(ds->fieldIndex(QStringLiteral("COD"))).tamanho, 4);
        QCOMPARE(ds->asInteger(QStringLiteral("ID")), 1);
        QVERIFY_THROWS_EXCEPTION(Erro, ds->value(QStringLiteral("NAO_EXISTE")));
        QVERIFY_THROWS_EXCEPTION(ErroConversao, ds->asInteger(QStringLiteral("NOME")));
    }
};

QTEST_GUILESS_MAIN(TstDataset)
#include "tst_dataset.moc"
