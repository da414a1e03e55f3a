// Pictures of the entities form in edit mode and of the organ lookup on the
// demo municipality, for the documentation. Runs only when
// TCMPA_CAPTURA_FORMULARIOS names the folder to write them in:
//   TCMPA_CAPTURA_FORMULARIOS=docs QT_QPA_PLATFORM=offscreen tst_captura_formularios
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "maintenance/FrmEntidade.h"
#include "maintenance/FrmLocOrgao.h"
#include "maintenance/GradeDataset.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "GeradorTeste.h"

// Builds the demo municipality in a temporary folder, opens it through one TDM and saves a picture
// of each of two windows, shown one after the other. Both windows share that TDM and the scripted
// messages. The entities form is the parent of the lookup, so it has to stay alive until the
// second picture is taken.
class TstCapturaFormularios : public QObject {
    Q_OBJECT

private slots:
    void capturaEntidadesEOrgaos()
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
        dm.Conexao.abre();

        TFrmEntidade entidades(dm, msg);
        entidades.resize(700, 320);
        entidades.show();
        QVERIFY(QTest::qWaitForWindowExposed(&entidades));
        // The edit button comes before the cell choice, so the picture shows edit mode with the
        // cursor on CODAUDESP of the second row (index 1).
        QTest::mouseClick(entidades.btAlterar, Qt::LeftButton);
        entidades.grade()->setCurrentIndex(entidades.grade()->model()->index(
            1, entidades.grade()->colunaDoCampo(QStringLiteral("CODAUDESP"))));
        QTest::qWait(100);
        QVERIFY(entidades.grab().save(QDir(destino).filePath(QStringLiteral("screenshot-entidades.png"))));

        TFrmLocOrgao orgaos(dm, msg, &entidades);
        QVERIFY(orgaos.carrega());
        orgaos.show();
        QVERIFY(QTest::qWaitForWindowExposed(&orgaos));
        // Moves the cursor one row down from where carrega() left it.
        QTest::keyClick(orgaos.grade(), Qt::Key_Down);
        QTest::qWait(100);
        QVERIFY(orgaos.grab().save(QDir(destino).filePath(QStringLiteral("screenshot-orgaos.png"))));
        // A message raised at any step above fails the test here, with its text as the reason.
        QVERIFY2(msg.textos().isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(TstCapturaFormularios)
#include "tst_captura_formularios.moc"
