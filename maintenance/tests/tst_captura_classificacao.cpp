// Pictures of the bids form and of the commitment classification window on
// the demo municipality, for the documentation. Runs only when
// TCMPA_CAPTURA_FORMULARIOS names the folder to write them in:
//   TCMPA_CAPTURA_FORMULARIOS=docs QT_QPA_PLATFORM=offscreen tst_captura_classificacao
// On the way it checks that "Empenho" opens the window maximised as the main
// window's child and that the wait dialog is gone afterwards.
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "maintenance/FrmEmpenho.h"
#include "maintenance/FrmLicitacao.h"
#include "maintenance/GradeDataset.h"
#include "maintenance/AguardeVista.h"
#include "shell/PrincipalPA8.h"

#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "GeradorTeste.h"

class TstCapturaClassificacao : public QObject {
    Q_OBJECT

private slots:
    void capturaLicitacoesEEmpenhos()
    {
        const QString destino = qEnvironmentVariable("TCMPA_CAPTURA_FORMULARIOS");
        if (destino.isEmpty())
            QSKIP("defina TCMPA_CAPTURA_FORMULARIOS com a pasta das imagens");

        QTemporaryDir pasta;
        QByteArray relato;
        QVERIFY2(criaDemo(pasta.path(), &relato) == 0, relato.constData());

        Ambiente amb;
        amb.pastaPrograma = pasta.path();
        MensagensRoteiro msg; // no boxes over the pictures
        TDM dm(amb, msg);
        TFrmPrincipalPA8 janela(dm, msg);
        janela.resize(1280, 800);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QVERIFY2(janela.passoExibicao(), qPrintable(msg.textos().join(QLatin1Char('|'))));

        {
            TFrmLicitacao licitacoes(dm, msg, &janela);
            licitacoes.resize(1100, 600);
            licitacoes.show();
            QVERIFY(QTest::qWaitForWindowExposed(&licitacoes));
            QTest::qWait(100);
            QVERIFY(licitacoes.grab().save(QDir(destino).filePath(QStringLiteral("screenshot-licitacoes.png"))));
        }

        janela.abreEmpenho();
        QMdiSubWindow *sub = janela.filhoAtual();
        QVERIFY(sub);
        QVERIFY(sub->isMaximized());
        auto *empenho = qobject_cast<TFrmEmpenho *>(sub->widget());
        QVERIFY(empenho);
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TfrmAguardeVista *>(w));
        QVERIFY(dm.CdsDespes.recordCount() > 0);
        empenho->botaoAlterar()->click();
        QTest::qWait(100);
        QVERIFY(janela.grab().save(QDir(destino).filePath(QStringLiteral("screenshot-empenho.png"))));
        qInfo().noquote() << "mensagens:" << msg.textos().join(QStringLiteral(" | "));
    }
};

QTEST_MAIN(TstCapturaClassificacao)
#include "tst_captura_classificacao.moc"
