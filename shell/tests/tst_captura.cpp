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

#include <memory>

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

namespace {

// The demo's main window, 1280×800, with the generator open after a run of
// its first period (`antes` changes the demo's database first).
struct GeradorNoDemo {
    QTemporaryDir pasta;
    Ambiente amb;
    MensagensRoteiro msg;   // no boxes over the picture
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TFrmPrincipalPA8> janela;
    JanelaGerador *g = nullptr;

    void abre(const QByteArray &antes = {})
    {
        QByteArray relato;
        QVERIFY2(criaDemo(pasta.path(), &relato) == 0, relato.constData());
        QVERIFY(QDir(pasta.path()).mkpath(QStringLiteral("saida")));
        if (!antes.isEmpty()) {
            QProcess isql;
            isql.start(ProgramaIsql(), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                        pasta.filePath(QStringLiteral("ZORB_8/ARQ2015/ZORB2015.FDB"))});
            QVERIFY(isql.waitForStarted());
            isql.write(antes);
            isql.closeWriteChannel();
            QVERIFY(isql.waitForFinished(60000));
            QCOMPARE(isql.exitCode(), 0);
        }
        amb.pastaPrograma = pasta.path();
        dm = std::make_unique<TDM>(amb, msg);
        janela = std::make_unique<TFrmPrincipalPA8>(*dm, msg);
        janela->resize(1280, 800);
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
        QVERIFY2(janela->passoExibicao(), qPrintable(msg.textos().join(QLatin1Char('|'))));
        janela->abreGerador();
        g = janela->geradorAtual();
        QVERIFY(g);
        g->CbMes->setCurrentIndex(0);
        g->edtLocal->setText(pasta.filePath(QStringLiteral("saida")) + QLatin1Char('/'));
        g->btConfirmar->click();
        QTest::qWait(300);
    }
};

} // namespace

class TstCaptura : public QObject {
    Q_OBJECT

private slots:
    void capturaGeradorAposGeracao()
    {
        const QString destino = qEnvironmentVariable("TCMPA_CAPTURA");
        if (destino.isEmpty())
            QSKIP("defina TCMPA_CAPTURA com o arquivo PNG a gravar");
        GeradorNoDemo d;
        d.abre();
        if (QTest::currentTestFailed())
            return;
        JanelaGerador *g = d.g;

        g->abas->setCurrentWidget(g->abaGeracao);
        QTest::qWait(100);
        QVERIFY(d.janela->grab().save(destino));

        if (g->modeloLog->rowCount() > 0) {
            const QFileInfo f(destino);
            g->abas->setCurrentWidget(g->abaLog);
            QTest::qWait(100);
            QVERIFY(d.janela->grab().save(f.dir().filePath(f.completeBaseName() + QStringLiteral("-log.png"))));
        }
        qInfo().noquote() << "mensagens:" << d.msg.textos().join(QStringLiteral(" | "));
    }

    void capturaConciliacao()
    {
        const QString destino = qEnvironmentVariable("TCMPA_CAPTURA_CONCILIACAO");
        if (destino.isEmpty())
            QSKIP("defina TCMPA_CAPTURA_CONCILIACAO com o arquivo PNG a gravar");
        // A commitment leg of the first quadrimester whose amount is null.
        GeradorNoDemo d;
        d.abre("INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, IE, BALCO, DEBIT, CREDI) "
               "VALUES (90017, 1, '2015-03-10', '229', '1', 1, '3339030', NULL, NULL);\nCOMMIT;\n");
        if (QTest::currentTestFailed())
            return;
        JanelaGerador *g = d.g;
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
        QVERIFY(d.janela->grab().save(destino));
    }
};

QTEST_MAIN(TstCaptura)
#include "tst_captura.moc"
