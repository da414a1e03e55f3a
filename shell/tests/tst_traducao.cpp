// Qt's own dialogs speak Portuguese once the start-up has loaded Qt's pt_BR
// translations: the exit question answers "Sim"/"Não".
#include "config/Mensagens.h"
#include "shell/MensagensJanela.h"
#include "shell/TraducaoQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QtTest>

class TstTraducao : public QObject {
    Q_OBJECT

private slots:
    // Runs before the other slots. A failure here makes Qt Test skip them, so they do not fail one
    // by one for lack of the same translations.
    void initTestCase() { QVERIFY2(CarregaTraducoesQt(*qApp), "qtbase_pt_BR.qm não encontrado"); }

    void perguntaComSimENao()
    {
        QMessageBox caixa;
        // The box is never shown: configura alone has to create both buttons, which are then
        // looked up by their standard role and not by their text.
        MensagensJanela::configura(caixa,
                                   Mensagem{QStringLiteral("Deseja Finalizar o Módulo TCM/PA?"),
                                            QStringLiteral("Atenção"), Icone::Pergunta, Botoes::SimNao},
                                   Resposta::Nao);
        QAbstractButton *sim = caixa.button(QMessageBox::Yes);
        QAbstractButton *nao = caixa.button(QMessageBox::No);
        QVERIFY(sim && nao);
        // Qt marks the keyboard shortcut inside the label with an ampersand, so "&Sim" and "Sim"
        // both pass.
        QCOMPARE(sim->text().remove(QLatin1Char('&')), QStringLiteral("Sim"));
        QCOMPARE(nao->text().remove(QLatin1Char('&')), QStringLiteral("Não"));
    }

    void textosDoQtEmPortugues_data()
    {
        QTest::addColumn<QString>("contexto");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("traduzido");
        QTest::newRow("cancelar") << "QPlatformTheme" << "Cancel" << "Cancelar";
        QTest::newRow("pasta") << "QFileDialog" << "Directory:" << "Pasta:";
        // Left in English by Qt's own files: the kind column of the file dialog.
        QTest::newRow("tipo pasta") << "QAbstractFileIconProvider" << "Folder" << "Pasta";
        QTest::newRow("tipo arquivo") << "QAbstractFileIconProvider" << "%1 File" << "Arquivo %1";
    }
    void textosDoQtEmPortugues()
    {
        QFETCH(QString, contexto);
        QFETCH(QString, original);
        QFETCH(QString, traduzido);
        // translate() gives back the source text when it finds no entry for the context, so a
        // missing translation shows up as the English word in the failure message.
        QCOMPARE(QCoreApplication::translate(contexto.toLatin1().constData(), original.toLatin1().constData()),
                 traduzido);
    }
};

// The macro creates the application object before any slot runs, which is what makes qApp usable
// in initTestCase.
QTEST_MAIN(TstTraducao)
#include "tst_traducao.moc"
