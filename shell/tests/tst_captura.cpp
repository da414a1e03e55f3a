// Picture of the main window with the generator after a run on the demo
// municipality, for the documentation. Runs only when TCMPA_CAPTURA names the
// PNG to write (a second picture of the log tab goes beside it, "-log"
// before the extension):
//   TCMPA_CAPTURA=docs/screenshot-gerador.png QT_QPA_PLATFORM=offscreen tst_captura
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "shell/JanelaGerador.h"
#include "shell/ModeloLog.h"
#include "shell/PrincipalPA8.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "GeradorTeste.h"

class TstCaptura : public QObject {
    Q_OBJECT

private slots:
    void capturaGeradorAposGeracao()
    {
        const QString destino = qEnvironmentVariable("TCMPA_CAPTURA");
        if (destino.isEmpty())
            QSKIP("defina TCMPA_CAPTURA com o arquivo PNG a gravar");

        QTemporaryDir pasta;
        QByteArray relato;
        QVERIFY2(criaDemo(pasta.path(), &relato) == 0, relato.constData());
        QVERIFY(QDir(pasta.path()).mkpath(QStringLiteral("saida")));

        Ambiente amb;
        amb.pastaPrograma = pasta.path();
        MensagensRoteiro msg;   // no boxes over the picture
        TDM dm(amb, msg);
        TFrmPrincipalPA8 janela(dm, msg);
        janela.resize(1280, 800);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QVERIFY2(janela.passoExibicao(), qPrintable(msg.textos().join(QLatin1Char('|'))));
        janela.abreGerador();
        JanelaGerador *g = janela.geradorAtual();
        QVERIFY(g);
        g->CbMes->setCurrentIndex(0);
        g->edtLocal->setText(pasta.filePath(QStringLiteral("saida")) + QLatin1Char('/'));
        g->btConfirmar->click();
        QTest::qWait(300);

        g->abas->setCurrentWidget(g->abaGeracao);
        QTest::qWait(100);
        QVERIFY(janela.grab().save(destino));

        if (g->modeloLog->rowCount() > 0) {
            const QFileInfo f(destino);
            g->abas->setCurrentWidget(g->abaLog);
            QTest::qWait(100);
            QVERIFY(janela.grab().save(f.dir().filePath(f.completeBaseName() + QStringLiteral("-log.png"))));
        }
        qInfo().noquote() << "mensagens:" << msg.textos().join(QStringLiteral(" | "));
    }
};

QTEST_MAIN(TstCaptura)
#include "tst_captura.moc"
