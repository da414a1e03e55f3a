// The data layer on Firebird's own client interface, on real databases:
// exact amounts both ways, the engine's errors told apart by their codes,
// transactions as scope guards, and a statement cancelled from another thread.

#include "BancoTeste.h"
#include "ServidorTeste.h"
#include "config/Erro.h"
#include "data/CanceladorBanco.h"
#include "data/ClienteFirebird.h"
#include "data/ComandoBanco.h"
#include "data/ConexaoBanco.h"
#include "data/ConexaoPerdida.h"
#include "data/Dataset.h"
#include "data/TransacaoBanco.h"

#include <QProcess>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <future>
#include <ibase.h>
#include <iberror.h>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

const QString kUsuario = QStringLiteral("DBOZORB8");

std::unique_ptr<ConexaoBanco> conecta(const QString &banco, const QString &nome)
{
    auto c = std::make_unique<ConexaoBanco>(nome);
    c->banco = banco;
    c->usuario = kUsuario;
    c->abre();
    return c;
}

// A server connection with the test server's users.
std::unique_ptr<ConexaoBanco> conectaServidor(const QString &arquivo, const QString &nome, bool administrador = false)
{
    auto c = std::make_unique<ConexaoBanco>(nome);
    c->banco = servidorteste::localizacao(arquivo);
    c->usuario = qEnvironmentVariable(administrador ? "TCMPA_SERVIDOR_TESTE_USUARIO_TCE"
                                                    : "TCMPA_SERVIDOR_TESTE_USUARIO_BANCO");
    c->senha = qEnvironmentVariable(administrador ? "TCMPA_SERVIDOR_TESTE_SENHA_TCE"
                                                  : "TCMPA_SERVIDOR_TESTE_SENHA_BANCO");
    return c;
}

// The database error `f` raises; none when it raises nothing.
template <typename F> std::optional<ErroBanco> erroDe(F f)
{
    try {
        f();
    } catch (const ErroBanco &e) {
        return e;
    }
    return std::nullopt;
}

// Flags the database read-only, as "gfix -mode read_only" does: an
// attachment of the owner asking for it, with no other one open.
void marcaSomenteLeitura(const QString &arquivo)
{
    Firebird::IMaster *m = ClienteFirebird::mestre();
    ClienteFirebird::chama(m, [&](Firebird::ThrowStatusWrapper *s) {
        Firebird::IXpbBuilder *dpb = m->getUtilInterface()->getXpbBuilder(s, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(s, isc_dpb_user_name, "SYSDBA");
        dpb->insertInt(s, isc_dpb_set_db_readonly, 1);
        const QByteArray local = arquivo.toUtf8();
        Firebird::IProvider *provedor = m->getDispatcher();
        Firebird::IAttachment *a =
            provedor->attachDatabase(s, local.constData(), dpb->getBufferLength(s), dpb->getBuffer(s));
        provedor->release();
        dpb->dispose();
        a->detach(s);
    });
}

// A sort far beyond the engine's memory for temporary data (64 MB by
// default): 30,000 keys of 8,000 bytes, about 240 MB, go to its temporary files.
const QString ConsultaQueOrdena = QStringLiteral(
    "WITH RECURSIVE N (I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 1000) "
    "SELECT CAST(A.I * 1000 + B.I AS CHAR(8000) CHARACTER SET OCTETS) AS CHAVE FROM N A, N B "
    "WHERE B.I <= 30 ORDER BY 1 DESC");

} // namespace

class TstClienteFirebird : public QObject {
    Q_OBJECT

    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<ConexaoBanco> cx;

    int contaValores() { return cx->consulta(QStringLiteral("SELECT COUNT(*) FROM TST_VALORES")).value(0).value(0).toInt(); }

private slots:
    void init()
    {
        banco = std::make_unique<BancoTeste>();
        QVERIFY2(banco->ok(), qPrintable(banco->erro()));
        banco->executa(QStringLiteral("CREATE TABLE TST_VALORES (ID INTEGER NOT NULL PRIMARY KEY, "
                                      "V2 NUMERIC(18,2), V4 NUMERIC(18,4), D DECIMAL(9,2));\n"));
        cx = conecta(banco->bancoContabil(), QStringLiteral("tst_cliente"));
    }
    void cleanup()
    {
        cx.reset();
        banco.reset();
    }

    // Written through a dataset (the forms' path) and through a bound
    // statement, read back through a dataset and a cursor: the same text.
    void valoresNasBordasIdaEVolta_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("valor");
        QTest::newRow("um centavo") << "V2" << "0.01";
        QTest::newRow("menos um centavo") << "V2" << "-0.01";
        QTest::newRow("maior valor de 13 dígitos inteiros") << "V2" << "9999999999999.99";
        QTest::newRow("quatro casas") << "V4" << "12345678901234.5678";
        QTest::newRow("além do que um double guarda exato") << "V2" << "90071992547409.93";
        QTest::newRow("negativo além do double") << "V4" << "-92233720368547.7580";
        QTest::newRow("DECIMAL(9,2) guardado em 32 bits") << "D" << "-9999999.99";
    }
    void valoresNasBordasIdaEVolta()
    {
        QFETCH(QString, coluna);
        QFETCH(QString, valor);
        Dataset ds(QStringLiteral("valores"));
        ds.setConexao(cx.get());
        ds.setCommandText(QStringLiteral("SELECT ID, %1 FROM TST_VALORES").arg(coluna));
        ds.setCamposChave({QStringLiteral("ID")});
        ds.open();
        ds.append();
        ds.setValue(QStringLiteral("ID"), 1);
        ds.setValue(coluna, valor);
        ds.post();
        QCOMPARE(ds.applyUpdates(), 0);
        cx->executa(QStringLiteral("INSERT INTO TST_VALORES (ID, %1) VALUES (2, ?)").arg(coluna), {valor});

        ds.close();
        ds.open();
        for (int id : {1, 2}) {
            QVERIFY(ds.locate(QStringLiteral("ID"), id));
            QCOMPARE(ds.asString(coluna), valor);
        }
        const QVector<QVariantList> lidas =
            cx->consulta(QStringLiteral("SELECT %1 FROM TST_VALORES ORDER BY ID").arg(coluna));
        QCOMPARE(lidas.size(), 2);
        for (const QVariantList &l : lidas)
            QCOMPARE(l.at(0).toString(), valor);
        // The database holds the exact value too.
        QCOMPARE(cx->consulta(QStringLiteral("SELECT COUNT(*) FROM TST_VALORES WHERE %1 = CAST(? AS VARCHAR(40))")
                                  .arg(coluna),
                              {valor})
                     .value(0).value(0).toInt(),
                 2);
    }

    // Each error the program tells apart carries the engine's code, and the
    // connection's messages are in Portuguese with the engine's text after them.
    // A failure early in a sequence of the client's calls, followed by calls
    // that succeed: each call clears the status of the one before, so a
    // status read once at the end says nothing (the fault this guards
    // against); through the data layer's idiom the failing call raises.
    void falhaNoMeioDaSequencia()
    {
        Firebird::IMaster *m = ClienteFirebird::mestre();
        auto sequencia = [m](auto *s) {
            Firebird::IMetadataBuilder *b = m->getMetadataBuilder(s, 1);
            b->setType(s, 5, SQL_LONG + 1);   // there is no item 5
            b->setType(s, 0, SQL_LONG + 1);
            b->setLength(s, 0, 4);
            Firebird::IMessageMetadata *meta = b->getMetadata(s);
            b->release();
            const unsigned n = meta->getCount(s);
            meta->release();
            return n;
        };
        {
            Firebird::IStatus *status = m->getStatus();
            Firebird::CheckStatusWrapper conferido(status);
            QCOMPARE(sequencia(&conferido), 1u);
            QVERIFY(!(conferido.getState() & Firebird::IStatus::STATE_ERRORS));   // the failure is gone
            status->dispose();
        }
        const auto e = erroDe([&] { ClienteFirebird::chama(m, sequencia); });
        QVERIFY(e);
        QVERIFY2(e->mensagem().contains(QLatin1String("setType")), qPrintable(e->mensagem()));
    }

    void tabelaInexistente()
    {
        const auto e = erroDe([&] { cx->consulta(QStringLiteral("SELECT * FROM TABELA_QUE_NAO_EXISTE")); });
        QVERIFY(e);
        QVERIFY(e->tem(isc_dsql_relation_err));
        QVERIFY2(e->mensagem().contains(QLatin1String("TABELA_QUE_NAO_EXISTE")), qPrintable(e->mensagem()));
    }

    void conflitoDeBloqueio()
    {
        cx->executa(QStringLiteral("INSERT INTO TST_VALORES (ID, V2) VALUES (1, 1)"));
        cx->iniciaTransacao();
        QCOMPARE(cx->executa(QStringLiteral("UPDATE TST_VALORES SET V2 = 2 WHERE ID = 1")), 1);
        auto outra = conecta(banco->bancoContabil(), QStringLiteral("tst_cliente_outra"));
        TransacaoBanco espera(*outra, ParametrosTransacao::tpbEsperaLimitada(1));
        try {
            espera.executa(QStringLiteral("UPDATE TST_VALORES SET V2 = 3 WHERE ID = 1"));
            QFAIL("a linha presa por outra transação não deu conflito");
        } catch (const ErroBloqueio &e) {
            QVERIFY(ClienteFirebird::temCodigo(e, {isc_lock_conflict, isc_update_conflict, isc_lock_timeout}));
        }
        cx->rollback();
    }

    void bancoInexistente()
    {
        ConexaoBanco c(QStringLiteral("tst_inexistente"));
        c.banco = banco->pasta() + QStringLiteral("/NAO_EXISTE.FDB");
        c.usuario = kUsuario;
        const auto e = erroDe([&] { c.abre(); });
        QVERIFY(e);
        QVERIFY2(e->mensagem().startsWith(QStringLiteral("Banco de dados não encontrado: ") + c.banco),
                 qPrintable(e->mensagem()));
        QVERIFY(e->mensagem().contains(QLatin1String("Detalhe: ")));
    }

    void arquivoQueNaoEBanco()
    {
        const QString arquivo = banco->pasta() + QStringLiteral("/TEXTO.FDB");
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
        f.close();
        ConexaoBanco c(QStringLiteral("tst_nao_banco"));
        c.banco = arquivo;
        c.usuario = kUsuario;
        const auto e = erroDe([&] { c.abre(); });
        QVERIFY(e);
        QVERIFY2(e->mensagem().startsWith(QStringLiteral("O arquivo %1 não é um banco de dados do Firebird").arg(arquivo)),
                 qPrintable(e->mensagem()));
    }

    void bibliotecaInexistente()
    {
        ConexaoBanco c(QStringLiteral("tst_sem_cliente"));
        c.banco = banco->bancoContabil();
        c.biblioteca = QStringLiteral("libnaoexiste_fbclient.so");
        const auto e = erroDe([&] { c.abre(); });
        QVERIFY(e);
        QVERIFY2(e->mensagem().startsWith(
                     QStringLiteral("A biblioteca cliente do Firebird libnaoexiste_fbclient.so não pôde ser carregada")),
                 qPrintable(e->mensagem()));
    }

    // Over the test server: a wrong password, and a connection whose
    // attachment an administrator ends.
    void senhaErrada()
    {
        EXIGE_SERVIDOR_TESTE();
        QString erro;
        QVERIFY2(servidorteste::liberaParaServidor(banco->pasta(), &erro), qPrintable(erro));
        auto c = conectaServidor(banco->bancoContabil(), QStringLiteral("tst_senha"));
        c->senha += QStringLiteral("-errada");
        const auto e = erroDe([&] { c->abre(); });
        QVERIFY(e);
        QVERIFY(e->tem(isc_login));
        QVERIFY2(e->mensagem().startsWith(QStringLiteral("O servidor recusou o usuário ou a senha")),
                 qPrintable(e->mensagem()));
    }

    void conexaoDerrubadaPeloServidor()
    {
        EXIGE_SERVIDOR_TESTE();
        QString erro;
        QVERIFY2(servidorteste::liberaParaServidor(banco->pasta(), &erro), qPrintable(erro));
        cx.reset();   // the embedded engine lets the file go
        auto vitima = conectaServidor(banco->bancoContabil(), QStringLiteral("tst_vitima"));
        vitima->abre();
        const qint64 id =
            vitima->consulta(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).value(0).value(0).toLongLong();
        auto adm = conectaServidor(banco->bancoContabil(), QStringLiteral("tst_adm"), true);
        adm->abre();
        adm->executa(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {id});
        adm->fecha();

        const auto e = erroDe([&] { vitima->consulta(QStringLiteral("SELECT 1 FROM RDB$DATABASE")); });
        QVERIFY(e);
        QVERIFY2(ConexaoPerdida(*e), qPrintable(e->mensagem()));
        ReabreSePerdida(*vitima);
        QCOMPARE(vitima->consulta(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).value(0).value(0).toInt(), 1);
    }

    // Databases that cannot be opened for a reason of the machine, each told
    // in one Portuguese sentence, the engine's text as its detail: a location
    // beyond any system's path limit (the engine answers with a generic
    // code), one beyond this system's limit, and a file the server's own
    // user may read but not write.
    void aberturaRecusada_data()
    {
        QTest::addColumn<QString>("local");        // "<pasta>" stands for the fixture's folder
        QTest::addColumn<bool>("noServidor");
        QTest::addColumn<QString>("inicio");
        const QString longo = QStringLiteral("O caminho do banco de dados <pasta>/");
        QTest::newRow("caminho de 200 mil caracteres")
            << QStringLiteral("<pasta>/") + QString(200000, QLatin1Char('a')) + QStringLiteral(".FDB") << false << longo;
        QTest::newRow("caminho de 5 mil caracteres")
            << QStringLiteral("<pasta>/") + QString(5000, QLatin1Char('a')) + QStringLiteral(".FDB") << false << longo;
        QTest::newRow("arquivo só de leitura para o servidor")
            << QStringLiteral("<contabil>") << true << QStringLiteral("O banco de dados <servidor> não pode ser gravado");
    }
    void aberturaRecusada()
    {
        QFETCH(QString, local);
        QFETCH(bool, noServidor);
        QFETCH(QString, inicio);
        cx.reset();
        std::unique_ptr<ConexaoBanco> c;
        if (noServidor) {
            EXIGE_SERVIDOR_TESTE();
            QString erro;
            QVERIFY2(servidorteste::liberaParaServidor(banco->pasta(), &erro), qPrintable(erro));
            // Owned by this process's user (root in the CI, whom no
            // permission stops), readable by all, writable by none: the
            // server runs as a user of its own.
            QVERIFY(QFile::setPermissions(banco->bancoContabil(),
                                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
            c = conectaServidor(banco->bancoContabil(), QStringLiteral("tst_somente_leitura"));
            inicio.replace(QStringLiteral("<servidor>"), c->banco);
        } else {
            c = std::make_unique<ConexaoBanco>(QStringLiteral("tst_abertura_recusada"));
            c->banco = local.replace(QStringLiteral("<pasta>"), banco->pasta());
            c->usuario = kUsuario;
        }
        inicio.replace(QStringLiteral("<pasta>"), banco->pasta());
        const auto e = erroDe([&] { c->abre(); });
        QVERIFY(e);
        const QString texto = e->mensagem();
        QVERIFY2(texto.startsWith(inicio), qPrintable(texto.left(600)));
        QVERIFY2(texto.contains(QLatin1String("\r\rDetalhe: ")), qPrintable(texto.left(600)));
        // The sentence names the location by its ends, not by all of it.
        QVERIFY2(texto.indexOf(QLatin1String("Detalhe: ")) < 600, qPrintable(texto.left(600)));
        QVERIFY(!c->conectada());
    }

    // A database flagged read-only opens and reads; a write is refused with
    // a sentence saying why and what to do.
    void bancoMarcadoSomenteLeitura()
    {
        cx.reset();
        marcaSomenteLeitura(banco->bancoContabil());
        auto c = conecta(banco->bancoContabil(), QStringLiteral("tst_marcado_somente_leitura"));
        QCOMPARE(c->consulta(QStringLiteral("SELECT COUNT(*) FROM TST_VALORES")).value(0).value(0).toInt(), 0);
        const auto e = erroDe([&] { c->executa(QStringLiteral("INSERT INTO TST_VALORES (ID) VALUES (1)")); });
        QVERIFY(e);
        QVERIFY(e->tem(isc_read_only_database));
        QVERIFY2(e->mensagem().startsWith(QStringLiteral("O banco de dados está marcado como somente leitura")),
                 qPrintable(e->mensagem()));
        QVERIFY2(e->mensagem().contains(QLatin1String("\r\rDetalhe: ")), qPrintable(e->mensagem()));
    }

    // The engine's temporary files cannot grow during a large sort: the
    // query fails with a sentence about the temporary folder. The engine
    // reads its temporary folder once per process, and the limit on file
    // size applies to the whole process: this test runs itself in a child
    // process, its temporary folder apart and the limit a little above the
    // database's size (so that only the temporary files reach it).
    void pastaTemporariaCheia()
    {
#ifndef Q_OS_UNIX
        QSKIP("o limite de tamanho de arquivo do processo é do POSIX");
#else
        if (qEnvironmentVariableIsSet("TCMPA_FILHO_PASTA_TEMPORARIA")) {
            const rlim_t limite = rlim_t(QFileInfo(banco->bancoContabil()).size()) + 16 * 1024 * 1024;
            std::signal(SIGXFSZ, SIG_IGN);   // a write beyond it fails instead of ending the process
            const rlimit r{limite, limite};
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &r), 0);
            const auto e = erroDe([&] { cx->consulta(ConsultaQueOrdena); });
            QVERIFY2(e, "a ordenação terminou sem usar a pasta temporária");
            QVERIFY2(e->tem(isc_out_of_temp_space), qPrintable(e->mensagem()));
            QVERIFY2(e->mensagem().startsWith(QStringLiteral("A pasta temporária do Firebird ficou sem espaço")),
                     qPrintable(e->mensagem()));
            QVERIFY2(e->mensagem().contains(QLatin1String("\r\rDetalhe: ")), qPrintable(e->mensagem()));
            return;
        }
        QTemporaryDir temporaria;
        QVERIFY(temporaria.isValid());
        QProcess filho;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("TCMPA_FILHO_PASTA_TEMPORARIA"), QStringLiteral("1"));
        amb.insert(QStringLiteral("FIREBIRD_TMP"), temporaria.path());
        filho.setProcessEnvironment(amb);
        filho.setProcessChannelMode(QProcess::MergedChannels);
        filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("pastaTemporariaCheia")});
        QVERIFY(filho.waitForStarted());
        QVERIFY(filho.waitForFinished(300000));
        const QByteArray saida = filho.readAll();
        QVERIFY2(filho.exitStatus() == QProcess::NormalExit && filho.exitCode() == 0, saida.constData());
        QVERIFY2(!saida.contains("SKIP"), saida.constData());
#endif
    }

    // What a transaction left in scope wrote is rolled back.
    void transacaoForaDeEscopoDesfaz()
    {
        {
            TransacaoBanco t(*cx, ParametrosTransacao::Isolamento::LeituraConfirmada);
            ComandoBanco c(*cx, QStringLiteral("INSERT INTO TST_VALORES (ID, V2) VALUES (1, 1)"), {}, &t);
            c.executa();
            QCOMPARE(c.afetadas(), 1);
        }
        QCOMPARE(contaValores(), 0);
    }

    // A commit the database refuses rolls back and lets the row go: another
    // connection changes it at once.
    void commitRecusadoSoltaOsBloqueios()
    {
        banco->executa(QStringLiteral(
            "CREATE EXCEPTION TST_RECUSA 'commit recusado';\n"
            "CREATE TRIGGER TST_RECUSA_COMMIT ON TRANSACTION COMMIT AS BEGIN "
            "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RECUSA') = '1') THEN EXCEPTION TST_RECUSA; END;\n"
            "INSERT INTO TST_VALORES (ID, V2) VALUES (1, 1);\n"));
        cx = conecta(banco->bancoContabil(), QStringLiteral("tst_cliente_recusa"));   // reads the new trigger
        TransacaoBanco t(*cx, ParametrosTransacao::Isolamento::LeituraConfirmada);
        for (const QString &sql : {QStringLiteral("UPDATE TST_VALORES SET V2 = 2 WHERE ID = 1"),
                                   QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'RECUSA', '1') "
                                                  "FROM RDB$DATABASE")}) {
            ComandoBanco c(*cx, sql, {}, &t);
            c.executa();
            c.proxima();   // a query's values are computed as its row is fetched
        }
        const auto e = erroDe([&] { t.commit(); });
        QVERIFY(e);
        QVERIFY(e->mensagem().contains(QLatin1String("commit recusado")));
        QVERIFY(!t.aberta());

        auto outra = conecta(banco->bancoContabil(), QStringLiteral("tst_cliente_depois"));
        TransacaoBanco depois(*outra, ParametrosTransacao::tpbEsperaLimitada(1));
        depois.executa(QStringLiteral("UPDATE TST_VALORES SET V2 = 3 WHERE ID = 1"));
        depois.commit();
        QCOMPARE(banco->valor(QStringLiteral("SELECT V2 FROM TST_VALORES WHERE ID = 1")).toString(),
                 QStringLiteral("3.00"));
    }

    // A long statement cancelled from another thread fails with the
    // engine's cancel error.
    void cancelaNoMeioDoComando()
    {
        ComandoBanco longo(*cx, QStringLiteral(
            "SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D"));
        CanceladorBanco cancelador;
        cancelador.prende(*cx);
        std::promise<void> comecou;
        auto execucao = std::async(std::launch::async, [&] {
            comecou.set_value();
            longo.executa();
            longo.proxima();
        });
        comecou.get_future().wait();
        // Cancel until the statement is in the engine and fails.
        while (execucao.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            QVERIFY(cancelador.cancela());
        const auto e = erroDe([&] { execucao.get(); });
        cancelador.solta();
        QVERIFY(e);
        QVERIFY2(e->tem(isc_cancelled), qPrintable(e->mensagem()));
    }
};

QTEST_GUILESS_MAIN(TstClienteFirebird)
#include "tst_clientefirebird.moc"
