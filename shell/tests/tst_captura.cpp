// Picture of the main window with the generator after a run on the demo
// municipality, for the documentation. Runs only when TCMPA_CAPTURA names the
// PNG to write (a second picture of the log tab goes beside it, "-log"
// before the extension):
//   TCMPA_CAPTURA=docs/screenshot-gerador.png QT_QPA_PLATFORM=offscreen tst_captura
// With TCMPA_CAPTURA_CONCILIACAO, the log tab after a run on the demo with a
// commitment leg whose amount is null, that leg's row chosen:
//   TCMPA_CAPTURA_CONCILIACAO=docs/screenshot-conciliacao.png QT_QPA_PLATFORM=offscreen tst_captura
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
#include <QTreeView>
#include <QtTest>

#include "BancoTeste.h"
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

    void capturaConciliacao()
    {
        const QString destino = qEnvironmentVariable("TCMPA_CAPTURA_CONCILIACAO");
        if (destino.isEmpty())
            QSKIP("defina TCMPA_CAPTURA_CONCILIACAO com o arquivo PNG a gravar");

        QTemporaryDir pasta;
        QByteArray relato;
        QVERIFY2(criaDemo(pasta.path(), &relato) == 0, relato.constData());
        QVERIFY(QDir(pasta.path()).mkpath(QStringLiteral("saida")));
        // A commitment leg of the first quadrimester whose amount is null.
        QProcess isql;
        isql.start(ProgramaIsql(), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                    pasta.filePath(QStringLiteral("ZORB_8/ARQ2015/ZORB2015.FDB"))});
        QVERIFY(isql.waitForStarted());
        isql.write("INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, IE, BALCO, DEBIT, CREDI) "
                   "VALUES (90017, 1, '2015-03-10', '229', '1', 1, '3339030', NULL, NULL);\nCOMMIT;\n");
        isql.closeWriteChannel();
        QVERIFY(isql.waitForFinished(60000));
        QCOMPARE(isql.exitCode(), 0);

        QGuiApplication::setApplicationDisplayName(QStringLiteral("TCM/PA"));
        Ambiente amb;
        amb.pastaPrograma = pasta.path();
        MensagensRoteiro msg;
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
        g->abas->setCurrentWidget(g->abaLog);
        ModeloLog *m = g->modeloLog;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex i = m->index(r, ModeloLog::Descricao);
            if (i.data().toString().startsWith(QStringLiteral("Lançamento SEQUENCIA 90017"))) {
                g->grdLog->setCurrentIndex(i);
                break;
            }
        }
        QVERIFY(g->grdLog->currentIndex().isValid());
        QTest::qWait(100);
        QVERIFY(janela.grab().save(destino));
    }
};

QTEST_MAIN(TstCaptura)
#include "tst_captura.moc"
