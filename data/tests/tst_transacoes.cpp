// The explicit transaction of a connection: read committed for the forms'
// save, a read-only snapshot for a run's reading, as the server itself
// reports them; and a commit that fails leaves no transaction behind.

#include "BancoTeste.h"
#include "config/Erro.h"
#include "data/ConexaoBanco.h"

#include <QtTest>

namespace {

struct Estado {
    int isolamento = -1;   // MON$ISOLATION_MODE: 1 snapshot, 2 read committed record version
    int somenteLeitura = -1;
    int espera = 0;        // MON$LOCK_TIMEOUT: -1 waits for ever
};

QVariantList linha(ConexaoBanco &c, const QString &sql)
{
    return c.consulta(sql).value(0);
}

Estado estadoDaTransacao(ConexaoBanco &c)
{
    const QVariantList v = linha(c, QStringLiteral(
        "SELECT MON$ISOLATION_MODE, MON$READ_ONLY, MON$LOCK_TIMEOUT FROM MON$TRANSACTIONS "
        "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION"));
    if (v.size() != 3)
        return {};
    return {v[0].toInt(), v[1].toInt(), v[2].toInt()};
}

} // namespace

class TstTransacoes : public QObject {
    Q_OBJECT

    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<ConexaoBanco> cx;

private slots:
    void init()
    {
        banco = std::make_unique<BancoTeste>();
        QVERIFY2(banco->ok(), qPrintable(banco->erro()));
        cx = std::make_unique<ConexaoBanco>(QStringLiteral("tst_transacoes"));
        cx->banco = banco->bancoContabil();
        cx->usuario = QStringLiteral("DBOZORB8");
        cx->abre();
    }
    void cleanup()
    {
        cx.reset();
        banco.reset();
    }

    void isolamentoPedido_data()
    {
        QTest::addColumn<int>("pedido");
        QTest::addColumn<int>("isolamento");
        QTest::addColumn<int>("somenteLeitura");
        QTest::newRow("gravação dos formulários: leitura confirmada")
            << int(ConexaoBanco::Isolamento::LeituraConfirmada) << 2 << 0;
        QTest::newRow("leitura de uma geração: instantâneo somente leitura")
            << int(ConexaoBanco::Isolamento::Instantaneo) << 1 << 1;
    }
    void isolamentoPedido()
    {
        QFETCH(int, pedido);
        QFETCH(int, isolamento);
        QFETCH(int, somenteLeitura);
        cx->iniciaTransacao(ConexaoBanco::Isolamento(pedido));
        const Estado e = estadoDaTransacao(*cx);
        QCOMPARE(e.isolamento, isolamento);
        QCOMPARE(e.somenteLeitura, somenteLeitura);
        QCOMPARE(e.espera, -1);
        cx->commit();
        // Statements outside the explicit transaction keep the client's default.
        QCOMPARE(estadoDaTransacao(*cx).isolamento, 1);
    }

    // A snapshot does not see what another connection commits after it began.
    void instantaneoNaoVeOQueChegaDepois()
    {
        cx->iniciaTransacao(ConexaoBanco::Isolamento::Instantaneo);
        const int antes = linha(*cx, QStringLiteral("SELECT COUNT(*) FROM TCMPA_PARAM")).value(0).toInt();
        banco->executa(QStringLiteral("INSERT INTO TCMPA_PARAM (QUAD, SEQUENCIA, UG) VALUES ('401', 7, '1')"));
        QCOMPARE(linha(*cx, QStringLiteral("SELECT COUNT(*) FROM TCMPA_PARAM")).value(0).toInt(), antes);
        cx->commit();
        QCOMPARE(linha(*cx, QStringLiteral("SELECT COUNT(*) FROM TCMPA_PARAM")).value(0).toInt(), antes + 1);
    }

    // A connection told to start a snapshot when it opens reads one moment
    // of the database from its open on (a run's reference databases).
    void instantaneoAoAbrir()
    {
        cx->fecha();
        cx->transacaoAoAbrir = ConexaoBanco::Isolamento::Instantaneo;
        cx->abre();
        QVERIFY(cx->emTransacao());
        QCOMPARE(estadoDaTransacao(*cx).isolamento, 1);
        QCOMPARE(estadoDaTransacao(*cx).somenteLeitura, 1);
        const int antes = linha(*cx, QStringLiteral("SELECT COUNT(*) FROM TCMPA_PARAM")).value(0).toInt();
        banco->executa(QStringLiteral("INSERT INTO TCMPA_PARAM (QUAD, SEQUENCIA, UG) VALUES ('401', 7, '1')"));
        QCOMPARE(linha(*cx, QStringLiteral("SELECT COUNT(*) FROM TCMPA_PARAM")).value(0).toInt(), antes);
    }

    // A commit refused by the database (here by a commit trigger) raises its
    // message and rolls the transaction back: its change is gone and no
    // transaction of the connection is left holding the row.
    void commitRecusadoDesfazATransacao()
    {
        banco->executa(QStringLiteral(
            "CREATE EXCEPTION TST_RECUSA 'commit recusado';\n"
            "CREATE TRIGGER TST_RECUSA_COMMIT ON TRANSACTION COMMIT AS BEGIN "
            "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RECUSA') = '1') THEN EXCEPTION TST_RECUSA; END;\n"
            "INSERT INTO TCMPA_PARAM (QUAD, SEQUENCIA, UG) VALUES ('401', 7, '1');\n"));
        // Database triggers are read when a connection opens.
        cx->fecha();
        cx->abre();
        cx->iniciaTransacao();
        QCOMPARE(cx->executa(QStringLiteral("UPDATE TCMPA_PARAM SET SEQUENCIA = 8 WHERE QUAD = '401'")), 1);
        linha(*cx, QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'RECUSA', '1') FROM RDB$DATABASE"));
        bool recusado = false;
        try {
            cx->commit();
        } catch (const Erro &e) {
            recusado = e.mensagem().contains(QLatin1String("commit recusado"));
        }
        QVERIFY(recusado);
        QVERIFY(!cx->emTransacao());
        QCOMPARE(linha(*cx, QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = "
                                           "CURRENT_CONNECTION AND MON$TRANSACTION_ID <> CURRENT_TRANSACTION"))
                     .value(0).toInt(), 0);
        QCOMPARE(banco->valor(QStringLiteral("SELECT SEQUENCIA FROM TCMPA_PARAM WHERE QUAD = '401'")).toInt(), 7);
        // The connection goes on working.
        cx->iniciaTransacao();
        QCOMPARE(cx->executa(QStringLiteral("UPDATE TCMPA_PARAM SET SEQUENCIA = 9 WHERE QUAD = '401'")), 1);
        cx->commit();
        QCOMPARE(banco->valor(QStringLiteral("SELECT SEQUENCIA FROM TCMPA_PARAM WHERE QUAD = '401'")).toInt(), 9);
    }
};

QTEST_GUILESS_MAIN(TstTransacoes)
#include "tst_transacoes.moc"
