// The desktop program over a Firebird server, as a user meets it: the main
// window opens connected (the exercise and the client in its status bar),
// then "Entidades" gives the last entity another court code through Alterar,
// F2 and Confirmar, and a connection of its own reads the code back.
//
// Needs the test server (tests/support/ServidorTeste.h). The databases are a
// fixture served by it, or, when TCMPA_SERVIDOR_TESTE_ZORB names a ZORB_8
// folder the server reaches (the Wine check's demo), that installation; the
// test then prints the entity and the code it saved, for the caller to read
// back from its side.

#include "BancoTeste.h"
#include "ServidorTeste.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "maintenance/FrmEntidade.h"
#include "maintenance/FrmLocOrgao.h"
#include "maintenance/GradeDataset.h"
#include "maintenance/Preferencias.h"
#include "shell/PrincipalPA8.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

#define EXIGE(a) QVERIFY2((a).ok(), qPrintable((a).erro))

const QString DuasEntidades = QStringLiteral(
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA MUNICIPAL', 1);"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'FUNDO MUNICIPAL DE SAÚDE', 2);");

// The installation the program opens: its ZORB.INI (server mode) in a
// folder of its own, the databases those of the fixture or of
// TCMPA_SERVIDOR_TESTE_ZORB.
struct InstalacaoNoServidor {
    std::unique_ptr<BancoTeste> banco;
    QTemporaryDir pasta;
    Ambiente ambiente;
    QString erro;

    InstalacaoNoServidor()
    {
        QString raiz = qEnvironmentVariable("TCMPA_SERVIDOR_TESTE_ZORB");
        if (raiz.isEmpty()) {
            banco = std::make_unique<BancoTeste>();
            if (!banco->ok()) {
                erro = banco->erro();
                return;
            }
            try {
                banco->executa(DuasEntidades);
            } catch (const Erro &e) {
                erro = e.mensagem();
                return;
            }
            raiz = banco->raiz();
            if (!servidorteste::liberaParaServidor(banco->pasta(), &erro))
                return;
        }
        if (!pasta.isValid()) {
            erro = QStringLiteral("pasta temporária não criada");
            return;
        }
        if (!servidorteste::escreveIniServidor(pasta.path(), raiz, 2015, &erro))
            return;
        ambiente.pastaPrograma = pasta.path();
        // The window's remembered size and place stay in the folder too.
        Preferencias::usaArquivo(pasta.filePath(QStringLiteral("tcmpa.ini")));
    }
    bool ok() const { return erro.isEmpty(); }
};

// Runs `acao` on the next modal window, once it is open (exec() blocks the test).
void noProximoModal(std::function<void(QWidget *)> acao)
{
    auto *t = new QTimer;
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, acao] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m)
            return;
        t->stop();
        t->deleteLater();
        acao(m);
    });
    t->start();
}

} // namespace

class TstJanelaServidor : public QObject {
    Q_OBJECT

private slots:
    void init() { EXIGE_SERVIDOR_TESTE(); }

    void abreConectadaEGravaCodigoDaEntidade()
    {
        InstalacaoNoServidor inst;
        EXIGE(inst);
        MensagensRoteiro msg;
        TDM dm(inst.ambiente, msg);
        TFrmPrincipalPA8 p(dm, msg);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QVERIFY2(p.passoExibicao(), qPrintable(msg.textos().join(QLatin1Char('|'))));
        QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
        const QVector<QVariantList> cliente = dm.Conexao.consulta(QStringLiteral("SELECT CLNT1, MEXER FROM CADCLI"));
        QCOMPARE(cliente.size(), 1);
        QCOMPARE(p.textoPainel(TFrmPrincipalPA8::Exercicio), QStringLiteral("Ex: 2015"));
        QCOMPARE(cliente.first().value(1).toString(), QStringLiteral("2015"));
        QVERIFY(!p.textoPainel(TFrmPrincipalPA8::Cliente).isEmpty());
        QCOMPARE(p.textoPainel(TFrmPrincipalPA8::Cliente), cliente.first().value(0).toString());

        // "Entidades": the last entity, Alterar, F2 and an organ whose code
        // is not the entity's own, Confirmar.
        int empresa = 0;
        QVariant antes, escolhido;
        QStringList falhas;
        noProximoModal([&](QWidget *m) {
            auto *f = qobject_cast<TFrmEntidade *>(m);
            if (!f) {
                falhas << QStringLiteral("abriu-se %1, não Entidades").arg(m->windowTitle());
                static_cast<QDialog *>(m)->reject();
                return;
            }
            Dataset &ds = dm.CdsEntidade;
            for (int i = 1; i < ds.recordCount(); ++i)
                QTest::keyClick(f->grade(), Qt::Key_Down);
            empresa = ds.asString(QStringLiteral("EMPRESA")).toInt();
            antes = ds.isNull(QStringLiteral("CODAUDESP")) ? QVariant() : QVariant(ds.asString(QStringLiteral("CODAUDESP")));
            QTest::mouseClick(f->btAlterar, Qt::LeftButton);
            for (int descidas = 0; descidas < 2 && !escolhido.isValid(); ++descidas) {
                noProximoModal([descidas](QWidget *l) {
                    auto *lookup = qobject_cast<TFrmLocOrgao *>(l);
                    if (!lookup) {
                        static_cast<QDialog *>(l)->reject();
                        return;
                    }
                    for (int i = 0; i < descidas; ++i)
                        QTest::keyClick(lookup->grade(), Qt::Key_Down);
                    QTest::mouseClick(lookup->btConfirmar, Qt::LeftButton);
                });
                QTest::keyClick(f->grade(), Qt::Key_F2);
                const QString codigo = ds.asString(QStringLiteral("CODAUDESP"));
                if (!codigo.isEmpty() && QVariant(codigo) != antes)
                    escolhido = codigo;
            }
            QTest::mouseClick(f->btConfirmar, Qt::LeftButton);
            f->reject();
        });
        QPushButton *entidades = p.botaoNavegacao(QStringLiteral("Entidades"));
        QVERIFY(entidades);
        QTest::mouseClick(entidades, Qt::LeftButton);
        QCOMPARE(falhas, QStringList());
        QVERIFY2(escolhido.isValid(), "nenhum órgão com outro código na consulta");
        QCOMPARE(msg.textos(), QStringList{"Registro(s) alterado(s) com sucesso!!!"});

        // Read back through a connection of its own to the same server.
        TDM outra(inst.ambiente, msg);
        outra.Conexao.abre();
        const QVector<QVariantList> gravado = outra.Conexao.consulta(
            QStringLiteral("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = ?"), {empresa});
        QCOMPARE(gravado.size(), 1);
        QCOMPARE(gravado.first().value(0).toString(), escolhido.toString());
        qInfo("entidade %d CODAUDESP %s (antes %s)", empresa, qPrintable(escolhido.toString()),
              antes.isValid() ? qPrintable(antes.toString()) : "nulo");
        p.encerraSemPerguntar();
    }
};

QTEST_MAIN(TstJanelaServidor)
#include "tst_janela_servidor.moc"
