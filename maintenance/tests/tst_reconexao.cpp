// A form over a Firebird server whose connection the server drops between
// the user's edit and the save (an administrator ends the attachments, as a
// server restart does): the save opens the connection again and writes, a
// re-read after a cancel does the same, and when the server cannot be
// reached the form says so in Portuguese and keeps what was typed for
// another try. The reference databases' connections are opened again too.
// Needs the test server (tests/support/ServidorTeste.h).

#include "BancoTeste.h"
#include "ServidorTeste.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "data/ComandoBanco.h"
#include "data/ConexaoBanco.h"
#include "maintenance/FrmMunic.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

enum class Usuario { Programa, Administrador };

std::unique_ptr<ConexaoBanco> noServidor(const QString &arquivo, Usuario u)
{
    auto c = std::make_unique<ConexaoBanco>(QStringLiteral("tst_reconexao_apoio"));
    c->banco = servidorteste::localizacao(arquivo);
    const bool adm = u == Usuario::Administrador;
    c->usuario = qEnvironmentVariable(adm ? "TCMPA_SERVIDOR_TESTE_USUARIO_TCE" : "TCMPA_SERVIDOR_TESTE_USUARIO_BANCO");
    c->senha = qEnvironmentVariable(adm ? "TCMPA_SERVIDOR_TESTE_SENHA_TCE" : "TCMPA_SERVIDOR_TESTE_SENHA_BANCO");
    return c;
}

// Ends every attachment to the database but the administrator's own, as a
// server restart would; the program's connections learn it at their next call.
void derruba(const QString &arquivo)
{
    auto adm = noServidor(arquivo, Usuario::Administrador);
    adm->executa(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                "AND MON$SYSTEM_FLAG = 0"));
    adm->fecha();
}

// The municipality code as stored, read through a connection of its own.
QVariant codigoGravado(const QString &arquivo)
{
    auto c = noServidor(arquivo, Usuario::Programa);
    return c->consulta(QStringLiteral("SELECT COD_MUNIC FROM CADCLI")).value(0).value(0);
}

// A location on the test machine where no server listens: connections are refused at once.
QString semServidor(const QString &arquivo) { return QStringLiteral("127.0.0.1/1:") + arquivo; }

// The fixture's installation, its databases opened through the test server,
// and the data module connected to it.
struct BaseNoServidor {
    BancoTeste banco;
    MensagensRoteiro msg;
    std::unique_ptr<TDM> dm;
    QString erro;

    // `sql`: statements run on the fixture before the server opens it.
    explicit BaseNoServidor(const std::function<QString(const BancoTeste &)> &sql = {})
    {
        if (!banco.ok()) {
            erro = banco.erro();
            return;
        }
        try {
            if (sql)
                banco.executa(sql(banco));
        } catch (const Erro &e) {
            erro = e.mensagem();
            return;
        }
        if (!servidorteste::escreveIniServidor(banco.pasta(), banco.raiz(), 2015, &erro)
            || !servidorteste::liberaParaServidor(banco.pasta(), &erro))
            return;
        try {
            dm = std::make_unique<TDM>(banco.ambiente(), msg);
            dm->Conexao.abre();
        } catch (const Erro &e) {
            erro = e.mensagem();
        }
    }
    bool ok() const { return erro.isEmpty(); }
};

#define EXIGE(a) QVERIFY2((a).ok(), qPrintable((a).erro))

void abre(QDialog &f)
{
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
}

void digita(QLineEdit *e, const QString &texto)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
}

} // namespace

class TstReconexao : public QObject {
    Q_OBJECT

private slots:
    void init() { EXIGE_SERVIDOR_TESTE(); }

    // The edit survives the drop; the save reconnects and writes it.
    void confirmarDepoisDaQueda()
    {
        BaseNoServidor a;
        EXIGE(a);
        TFrmMunic f(*a.dm, a.msg);
        abre(f);
        QCOMPARE(f.edtCodigo->text(), QStringLiteral("123"));
        QTest::mouseClick(f.btAlterar, Qt::LeftButton);
        digita(f.edtCodigo, QStringLiteral("4567"));
        derruba(a.banco.bancoContabil());
        QTest::mouseClick(f.btConfirmar, Qt::LeftButton);
        QCOMPARE(a.msg.textos(), QStringList{QStringLiteral("Registro alterado com sucesso!!!")});
        QCOMPARE(codigoGravado(a.banco.bancoContabil()), QVariant(4567));
        QVERIFY(!f.edtCodigo->isEnabled());
    }

    // The server cannot be reached when the user confirms: one message in
    // Portuguese, the form stays in edit mode with the typed value, and the
    // next confirm, once the server answers again, writes it.
    void servidorForaDoArAoConfirmar()
    {
        BaseNoServidor a;
        EXIGE(a);
        TFrmMunic f(*a.dm, a.msg);
        abre(f);
        QTest::mouseClick(f.btAlterar, Qt::LeftButton);
        digita(f.edtCodigo, QStringLiteral("4567"));
        derruba(a.banco.bancoContabil());
        const QString local = a.dm->Conexao.banco;
        a.dm->Conexao.banco = semServidor(a.banco.bancoContabil());   // the server went away
        QTest::mouseClick(f.btConfirmar, Qt::LeftButton);
        QCOMPARE(a.msg.mostradas.size(), 1);
        const QString texto = a.msg.mostradas[0].texto;
        QVERIFY2(texto.startsWith(QStringLiteral("A conexão com o banco de dados foi perdida")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Não foi possível falar com o servidor")), qPrintable(texto));
        QVERIFY(f.edtCodigo->isEnabled());
        QCOMPARE(f.edtCodigo->text(), QStringLiteral("4567"));
        QCOMPARE(codigoGravado(a.banco.bancoContabil()), QVariant(123));

        a.dm->Conexao.banco = local;   // back
        a.msg.mostradas.clear();
        QTest::mouseClick(f.btConfirmar, Qt::LeftButton);
        QCOMPARE(a.msg.textos(), QStringList{QStringLiteral("Registro alterado com sucesso!!!")});
        QCOMPARE(codigoGravado(a.banco.bancoContabil()), QVariant(4567));
    }

    // Cancelling reads the table again: on the dropped connection it
    // reconnects and shows what is stored, with no message.
    void cancelarDepoisDaQueda()
    {
        BaseNoServidor a;
        EXIGE(a);
        TFrmMunic f(*a.dm, a.msg);
        abre(f);
        QTest::mouseClick(f.btAlterar, Qt::LeftButton);
        digita(f.edtCodigo, QStringLiteral("999"));
        derruba(a.banco.bancoContabil());
        QTest::mouseClick(f.btFechar, Qt::LeftButton);
        QCOMPARE(a.msg.textos(), QStringList{});
        QCOMPARE(f.edtCodigo->text(), QStringLiteral("123"));
        QVERIFY(!f.edtCodigo->isEnabled());
    }

    // The connection drops in the middle of a save, after a row was
    // written: the server takes the transaction with it, so the save runs
    // again on a new connection and every row is stored once. The drop comes
    // while the save waits for another workstation's row 2, not yet
    // confirmed; that workstation then gives up its row.
    void quedaNoMeioDaGravacao()
    {
        BaseNoServidor a([](const BancoTeste &) {
            return QStringLiteral("CREATE TABLE TST_LINHAS (ID INTEGER NOT NULL PRIMARY KEY);\n"
                                  "GRANT ALL ON TST_LINHAS TO PUBLIC;\n");
        });
        EXIGE(a);
        const QString arquivo = a.banco.bancoContabil();
        const QString usuario = a.dm->Conexao.usuario.toUpper();
        auto outra = noServidor(arquivo, Usuario::Administrador);
        outra->iniciaTransacao();
        outra->executa(QStringLiteral("INSERT INTO TST_LINHAS (ID) VALUES (2)"));

        Dataset ds(QStringLiteral("TstLinhas"));
        ds.setConexao(&a.dm->Conexao);
        a.dm->consulta(ds, QStringLiteral("SELECT ID FROM TST_LINHAS"));
        for (int id : {1, 2, 3}) {
            ds.append();
            ds.setValue(QStringLiteral("ID"), id);
            ds.post();
        }
        std::atomic<int> derrubadas{0};
        auto administrador = std::async(std::launch::async, [&] {
            struct Desiste {   // the other workstation lets its row go, whatever happens here
                ConexaoBanco &c;
                ~Desiste()
                {
                    c.rollback();
                    c.fecha();
                }
            } desiste{*outra};
            auto adm = noServidor(arquivo, Usuario::Administrador);
            // Row 1 is written and the insert of row 2 waits.
            const QString esperando = QStringLiteral(
                "SELECT COUNT(*) FROM MON$ATTACHMENTS A "
                "JOIN MON$STATEMENTS S ON S.MON$ATTACHMENT_ID = A.MON$ATTACHMENT_ID "
                "JOIN MON$TRANSACTIONS T ON T.MON$TRANSACTION_ID = S.MON$TRANSACTION_ID "
                "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$STAT_ID "
                "WHERE A.MON$USER = ? AND S.MON$STATE = 1 AND R.MON$RECORD_INSERTS >= 1 "
                "AND S.MON$SQL_TEXT STARTING WITH 'INSERT INTO TST_LINHAS'");
            // (at most a minute: without the wait the save goes on unhindered and the test fails below)
            bool espera = false;
            for (int i = 0; i < 3000 && !espera; ++i) {
                espera = adm->consulta(esperando, {usuario}).value(0).value(0).toInt() > 0;
                if (!espera)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (espera)
                derrubadas = adm->executa(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$USER = ? "
                                                     "AND MON$SYSTEM_FLAG = 0"),
                                      {usuario});
        });
        bool gravou = false;
        QVERIFY_THROWS_NO_EXCEPTION(gravou = a.dm->salva(ds));
        administrador.get();
        QVERIFY2(gravou, qPrintable(ds.erroAplicacao()));
        QCOMPARE(derrubadas.load(), 1);
        auto c = noServidor(arquivo, Usuario::Programa);
        QCOMPARE(c->consulta(QStringLiteral("SELECT COUNT(*), MIN(ID), MAX(ID) FROM TST_LINHAS")).value(0),
                 (QVariantList{3, 1, 3}));
        QCOMPARE(ds.changeCount(), 0);
    }

    // The two reference databases' connections, found dead by their next
    // query, open again on their own database.
    void conexoesDeReferencia_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("consulta");
        QTest::newRow("eventos (CxTce)") << QStringLiteral("TCE.FDB") << QStringLiteral("SELECT COUNT(*) FROM GRUPO");
        QTest::newRow("plano (cxPCASP)") << QStringLiteral("TCE_PCASP.FDB")
                                         << QStringLiteral("SELECT COUNT(*) FROM CORRELACAO");
    }
    void conexoesDeReferencia()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, consulta);
        BaseNoServidor a;
        EXIGE(a);
        const bool eventos = arquivo == QLatin1String("TCE.FDB");
        ConexaoBanco &cx = eventos ? a.dm->CxTce : a.dm->cxPCASP;
        Dataset &ds = eventos ? a.dm->CdsEv : a.dm->CdsCorrelacao;
        cx.abre();
        const QString local = cx.banco;
        QVERIFY2(local.endsWith(arquivo), qPrintable(local));
        a.dm->consulta(ds, consulta);
        QVERIFY(ds.isOpen());
        derruba(a.banco.tabdef() + arquivo);
        QVERIFY_THROWS_NO_EXCEPTION(a.dm->consulta(ds, consulta));
        QVERIFY(ds.isOpen());
        QCOMPARE(cx.banco, local);
        QVERIFY(cx.conectada());
    }
};

QTEST_MAIN(TstReconexao)
#include "tst_reconexao.moc"
