// Reading ahead on connections of their own: the proof that several
// connections' snapshots read one moment of the database, and the queries of
// a batch executed ahead of their reading.

#include "BancoTeste.h"
#include "config/Erro.h"
#include "data/ConexaoBanco.h"
#include "data/ComandoBanco.h"
#include "data/CursoresAntecipados.h"
#include "data/Dataset.h"
#include "data/LinhasConsulta.h"
#include "data/MesmoInstante.h"

#include <QtTest>

#include <chrono>
#include <future>

namespace {

int conta(ConexaoBanco &c)
{
    return c.consulta(QStringLiteral("SELECT COUNT(*) FROM TCMPA_PARAM")).value(0).value(0, -1).toInt();
}

QStringList linhas(ComandoBanco &q)
{
    QStringList l;
    while (q.proxima())
        l << q.valor(0).toString();
    return l;
}

// All the rows, through proxima() or through proximoBloco().
QVector<QVector<QVariant>> todas(LinhasConsulta &l, bool emBlocos)
{
    QVector<QVector<QVariant>> r;
    if (emBlocos) {
        LinhasConsulta::Bloco b;
        while (l.proximoBloco(b))
            for (QVector<QVariant> &v : b)
                r << std::move(v);
        return r;
    }
    while (l.proxima()) {
        QVector<QVariant> v;
        for (int i = 0; i < l.campos().size(); ++i)
            v << l.valor(i);
        r << v;
    }
    return r;
}

// 3,000 numbered rows (N from 1, in order) of several types, nulls among
// them: far more than the blocks read ahead. `coluna` is one more column.
QString serie(const QString &coluna = QStringLiteral("N"), bool ordenada = true)
{
    return QStringLiteral(
               "WITH RECURSIVE D (K) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT K + 1 FROM D WHERE K < 99), "
               "S (N) AS (SELECT A.K * 100 + B.K + 1 FROM D A CROSS JOIN D B WHERE A.K < 30) "
               "SELECT N, CAST('L' || N AS VARCHAR(12)) AS T, CAST(N AS NUMERIC(15, 2)) / 4 AS V, "
               "CASE WHEN MOD(N, 7) = 0 THEN NULL ELSE N END AS NULO, DATEADD(N DAY TO DATE '2024-01-01') AS DT, "
               "%1 AS EXTRA FROM S%2")
        .arg(coluna, ordenada ? QStringLiteral(" ORDER BY N") : QString());
}
const int LINHAS_SERIE = 3000;

const QString NOVA_LINHA = QStringLiteral("INSERT INTO TCMPA_PARAM (QUAD, SEQUENCIA, UG) VALUES ('401', 7, '1')");

} // namespace

class TstLeituraAdiante : public QObject {
    Q_OBJECT

    std::unique_ptr<BancoTeste> banco;
    std::vector<std::unique_ptr<ConexaoBanco>> cx;   // principal, two others, a colleague, a third other

    ConexaoBanco &principal() { return *cx[0]; }
    QList<ConexaoBanco *> outras() { return {cx[1].get(), cx[2].get()}; }
    QList<ConexaoBanco *> tresOutras() { return {cx[1].get(), cx[2].get(), cx[4].get()}; }

private slots:
    void init()
    {
        banco = std::make_unique<BancoTeste>();
        QVERIFY2(banco->ok(), qPrintable(banco->erro()));
        for (int i = 0; i < 5; ++i) {
            cx.push_back(std::make_unique<ConexaoBanco>(QStringLiteral("tst_adiante%1").arg(i)));
            cx.back()->banco = banco->bancoContabil();
            cx.back()->usuario = QStringLiteral("DBOZORB8");
            cx.back()->abre();
        }
    }
    void cleanup()
    {
        cx.clear();
        banco.reset();
    }

    // Nothing commits meanwhile: proven, and every connection reads the same
    // moment from then on, whatever commits later.
    void provadoQuandoNadaMuda()
    {
        const int antes = conta(principal());
        QVERIFY(IniciaNoMesmoInstante(principal(), outras()));
        banco->executa(NOVA_LINHA);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(cx[size_t(i)]->emTransacao());
            QCOMPARE(conta(*cx[size_t(i)]), antes);
        }
    }

    // A colleague's transaction open before and still open after (it has
    // not committed) does not stand in the way; what it commits later is
    // seen by none of them.
    void transacaoAbertaDeOutroNaoImpede()
    {
        ConexaoBanco &colega = *cx[3];
        colega.iniciaTransacao();
        colega.executa(NOVA_LINHA);
        const int antes = conta(principal());
        QVERIFY(IniciaNoMesmoInstante(principal(), outras()));
        colega.commit();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(conta(*cx[size_t(i)]), antes);
    }

    // A commit between the principal's start and the others': not the same
    // moment. The others are left without a transaction, the principal keeps
    // its snapshot (without the row committed meanwhile).
    void commitNoMeioDesfazAsOutras_data()
    {
        QTest::addColumn<bool>("aberta");
        QTest::newRow("transação começada e confirmada no meio") << false;
        QTest::newRow("transação aberta antes, confirmada no meio") << true;
    }
    void commitNoMeioDesfazAsOutras()
    {
        QFETCH(bool, aberta);
        ConexaoBanco &colega = *cx[3];
        if (aberta) {
            colega.iniciaTransacao();
            colega.executa(NOVA_LINHA);
        }
        const int antes = conta(principal());
        const bool provado = IniciaNoMesmoInstante(principal(), outras(), [&] {
            if (aberta)
                colega.commit();
            else
                banco->executa(NOVA_LINHA);
        });
        QVERIFY(!provado);
        QVERIFY(principal().emTransacao());
        QCOMPARE(conta(principal()), antes);
        for (ConexaoBanco *c : outras())
            QVERIFY(!c->emTransacao());
    }

    // The queries of a batch come back executed, in order, alternating
    // between the connections (with one, each runs when the one before is
    // done); a failing one raises the database's message
    // at its turn, after the ones before it were read; past the batch, an
    // error.
    void loteEmOrdemEErroNaSuaVez_data()
    {
        QTest::addColumn<int>("conexoes");
        QTest::newRow("uma conexão: nada adiante") << 1;
        QTest::newRow("duas conexões") << 2;
        QTest::newRow("três conexões: duas consultas adiante") << 3;
    }
    void loteEmOrdemEErroNaSuaVez()
    {
        QFETCH(int, conexoes);
        QVERIFY(IniciaNoMesmoInstante(principal(), tresOutras()));
        CursoresAntecipados adiante(tresOutras().mid(0, conexoes));
        adiante.agenda({
            {QStringLiteral("SELECT CAST('um' AS VARCHAR(10)) FROM RDB$DATABASE"), {}},
            {QStringLiteral("SELECT CAST(? AS VARCHAR(10)) FROM RDB$DATABASE UNION ALL SELECT 'três' FROM RDB$DATABASE"),
             {QStringLiteral("dois")}},
            {QStringLiteral("SELECT NADA FROM TABELA_QUE_NAO_EXISTE"), {}},
        });
        auto q = adiante.proximo();
        QCOMPARE(linhas(*q), QStringList{"um"});
        q = adiante.proximo();
        QCOMPARE(linhas(*q), (QStringList{"dois", "três"}));
        q.reset();
        try {
            adiante.proximo();
            QFAIL("a consulta inválida não falhou");
        } catch (const ErroBanco &e) {
            QVERIFY2(e.mensagem().contains(QLatin1String("TABELA_QUE_NAO_EXISTE")), qPrintable(e.mensagem()));
        }
        QVERIFY_THROWS_EXCEPTION(Erro, adiante.proximo());
    }

    // Dropped while long queries run ahead (the run failed or was
    // cancelled): every query running is cancelled, not waited for; with
    // three connections the two long ones run side by side. Each would run
    // for far longer than the drop is given to return.
    void descartadoCancelaOQueEstaEmCurso_data()
    {
        QTest::addColumn<int>("conexoes");
        QTest::newRow("duas conexões") << 2;
        QTest::newRow("três conexões: duas em curso") << 3;
    }
    void descartadoCancelaOQueEstaEmCurso()
    {
        QFETCH(int, conexoes);
        QVERIFY(IniciaNoMesmoInstante(principal(), tresOutras()));
        const QString longa =
            QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D");
        auto adiante = std::make_unique<CursoresAntecipados>(tresOutras().mid(0, conexoes));
        adiante->agenda({
            {QStringLiteral("SELECT 1 FROM RDB$DATABASE"), {}},
            {longa, {}},
            {longa, {}},
        });
        adiante->proximo();   // the long ones start now (one at a time with two connections)
        QTest::qWait(200);
        auto descarte = std::async(std::launch::async, [&adiante] { adiante.reset(); });
        QVERIFY2(descarte.wait_for(std::chrono::minutes(1)) == std::future_status::ready,
                 "as consultas em curso não foram canceladas");
    }

    // A result of several blocks read ahead gives the rows, values and
    // columns the same query gives through a dataset on the caller's
    // connection, read row by row or a block at a time.
    void lidasAdianteIguaisAoDataset_data()
    {
        QTest::addColumn<bool>("emBlocos");
        QTest::newRow("linha a linha") << false;
        QTest::newRow("em blocos") << true;
    }
    void lidasAdianteIguaisAoDataset()
    {
        QFETCH(bool, emBlocos);
        QVERIFY(IniciaNoMesmoInstante(principal(), tresOutras()));
        Dataset ds(QStringLiteral("CdsSerie"));
        ds.setConexao(&principal());
        ds.setSequencial(true);
        ds.setCommandText(serie());
        ds.open();
        const std::unique_ptr<LinhasConsulta> direto = LinhasDoDataset(ds);
        const QVector<QVector<QVariant>> esperadas = todas(*direto, false);
        QCOMPARE(esperadas.size(), LINHAS_SERIE);

        CursoresAntecipados adiante(outras());
        adiante.agenda({{serie(), {}, true}});
        const std::unique_ptr<LinhasConsulta> l = adiante.proximasLinhas();
        QCOMPARE(l->campos(), direto->campos());
        const QVector<QVector<QVariant>> lidas = todas(*l, emBlocos);
        QCOMPARE(lidas.size(), esperadas.size());
        for (int i = 0; i < lidas.size(); ++i)
            QVERIFY2(lidas[i] == esperadas[i], qPrintable(QStringLiteral("linha %1").arg(i + 1)));
        QCOMPARE(l->lidas(), qint64(LINHAS_SERIE));
        QVERIFY(!l->proxima());
    }

    // A conversion error at row 1,500, while the rows are read ahead:
    // the reader gets the 1,499 rows before it, then the database's error.
    void erroNoMeioChegaNaSuaLinha_data() { lidasAdianteIguaisAoDataset_data(); }
    void erroNoMeioChegaNaSuaLinha()
    {
        QFETCH(bool, emBlocos);
        QVERIFY(IniciaNoMesmoInstante(principal(), tresOutras()));
        CursoresAntecipados adiante(outras());
        adiante.agenda({{serie(QStringLiteral("CAST(CASE WHEN N = 1500 THEN 'x' ELSE N END AS INTEGER)"), false),
                         {}, true}});
        const std::unique_ptr<LinhasConsulta> l = adiante.proximasLinhas();
        QVector<qint64> numeros;
        try {
            if (emBlocos) {
                LinhasConsulta::Bloco b;
                while (l->proximoBloco(b))
                    for (const QVector<QVariant> &v : b)
                        numeros << v.at(0).toLongLong();
            } else {
                while (l->proxima())
                    numeros << l->valor(0).toLongLong();
            }
            QFAIL("a conversão inválida não falhou");
        } catch (const ErroBanco &e) {
            QVERIFY2(e.mensagem().contains(QLatin1String("conversion"), Qt::CaseInsensitive), qPrintable(e.mensagem()));
        }
        QCOMPARE(numeros.size(), 1499);
        for (int i = 0; i < numeros.size(); ++i)
            QCOMPARE(numeros[i], qint64(i + 1));
    }

    // A batch of both kinds on one to three connections, read in order.
    // With one connection, rows dropped after their first one (the filling
    // thread waits on full blocks) free the connection for the next query,
    // which runs at once.
    void loteMistoEmOrdem_data()
    {
        QTest::addColumn<int>("conexoes");
        QTest::newRow("uma conexão") << 1;
        QTest::newRow("duas conexões") << 2;
        QTest::newRow("três conexões") << 3;
    }
    void loteMistoEmOrdem()
    {
        QFETCH(int, conexoes);
        QVERIFY(IniciaNoMesmoInstante(principal(), tresOutras()));
        CursoresAntecipados adiante(tresOutras().mid(0, conexoes));
        const QString um = QStringLiteral("SELECT CAST(? AS VARCHAR(10)) FROM RDB$DATABASE");
        adiante.agenda({
            {serie(), {}, true},
            {um, {QStringLiteral("cursor")}, false},
            {um, {QStringLiteral("adiante")}, true},
            {serie(), {}, true},
            {um, {QStringLiteral("fim")}, false},
        });
        auto leitura = std::async(std::launch::async, [&] {
            QStringList r;
            {
                const std::unique_ptr<LinhasConsulta> grande = adiante.proximasLinhas();
                if (grande->proxima())
                    r << grande->valor(1).toString();
            }   // dropped unread
            r << linhas(*adiante.proximo());
            const std::unique_ptr<LinhasConsulta> l = adiante.proximasLinhas();
            while (l->proxima())
                r << l->valor(0).toString();
            r << QString::number(todas(*adiante.proximasLinhas(), true).size());
            r << linhas(*adiante.proximo());
            return r;
        });
        QVERIFY2(leitura.wait_for(std::chrono::minutes(1)) == std::future_status::ready,
                 "a consulta depois das linhas descartadas não correu");
        QCOMPARE(leitura.get(), (QStringList{"L1", "cursor", "adiante", QString::number(LINHAS_SERIE), "fim"}));
    }

    // Asking a query for the other kind than it was scheduled as is an
    // error, not a silent change of kind.
    void tipoTrocadoEErro()
    {
        QVERIFY(IniciaNoMesmoInstante(principal(), tresOutras()));
        CursoresAntecipados adiante(outras());
        adiante.agenda({{QStringLiteral("SELECT 1 FROM RDB$DATABASE"), {}, false}});
        QVERIFY_THROWS_EXCEPTION(Erro, adiante.proximasLinhas());
    }

    // Rows whose reading was stopped before their end never read as a
    // whole result: a reader still there gets an error, not a short end.
    void leituraParadaNaoPareceCompleta()
    {
        LinhasAntecipadas linhas;
        linhas.para();
        QVERIFY_THROWS_EXCEPTION(Erro, linhas.proxima());
        LinhasConsulta::Bloco bloco;
        QVERIFY_THROWS_EXCEPTION(Erro, linhas.proximoBloco(bloco));
    }
};

QTEST_GUILESS_MAIN(TstLeituraAdiante)
#include "tst_leituraadiante.moc"
