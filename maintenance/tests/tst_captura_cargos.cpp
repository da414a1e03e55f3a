// Pictures of the signatories form and of the relation form on the demo
// municipality, for the documentation. Runs only when TCMPA_CAPTURA_CARGOS
// names the folder to write them to:
//   TCMPA_CAPTURA_CARGOS=docs QT_QPA_PLATFORM=offscreen tst_captura_cargos
// (docs/screenshot-cargos.png and docs/screenshot-relaciona.png).
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "maintenance/FrmCargos.h"
#include "maintenance/FrmRelaciona.h"
#include "maintenance/GradeDataset.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "GeradorTeste.h"

class TstCapturaCargos : public QObject {
    Q_OBJECT

private slots:
    void capturaFormularios()
    {
        const QString destino = qEnvironmentVariable("TCMPA_CAPTURA_CARGOS");
        if (destino.isEmpty())
            QSKIP("defina TCMPA_CAPTURA_CARGOS com a pasta onde gravar as figuras");

        QTemporaryDir pasta;
        QByteArray relato;
        QVERIFY2(criaDemo(pasta.path(), &relato) == 0, relato.constData());

        Ambiente amb;
        amb.pastaPrograma = pasta.path();
        MensagensRoteiro msg;
        TDM dm(amb, msg);
        dm.Conexao.abre();

        {
            TFrmCargos cargos(dm, msg);
            cargos.show();
            QVERIFY(QTest::qWaitForWindowExposed(&cargos));
            QTest::qWait(100);
            QVERIFY(cargos.grab().save(QDir(destino).filePath(QStringLiteral("screenshot-cargos.png"))));
        }
        {
            TFrmRelaciona relacao(dm, msg);
            relacao.show();
            QVERIFY(QTest::qWaitForWindowExposed(&relacao));
            // As a user leaves it before adding: a period kind and an entity chosen.
            relacao.tipoBalancete()->button(401)->click();
            relacao.edtEntidade()->setText(QStringLiteral("1"));
            QTest::qWait(100);
            QVERIFY(relacao.grab().save(QDir(destino).filePath(QStringLiteral("screenshot-relaciona.png"))));
        }
        QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(TstCapturaCargos)
#include "tst_captura_cargos.moc"
