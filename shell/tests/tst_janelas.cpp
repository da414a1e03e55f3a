// The desktop windows, run headless (offscreen).
#include "BancoTeste.h"
#include "GeradorTeste.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "generator/Correcao.h"
#include "maintenance/FrmCargos.h"
#include "maintenance/FrmEmpenho.h"
#include "maintenance/FrmEntidade.h"
#include "maintenance/FrmLicitacao.h"
#include "maintenance/FrmLocEmpresa.h"
#include "maintenance/FrmLocEvento.h"
#include "maintenance/FrmLocHisto.h"
#include "maintenance/FrmLocOrgao.h"
#include "maintenance/FrmMunic.h"
#include "maintenance/FrmRelaciona.h"
#include "maintenance/Preferencias.h"
#include "shell/Inicio.h"
#include "shell/JanelaGerador.h"
#include "shell/MensagensJanela.h"
#include "shell/ModeloLog.h"
#include "shell/PackForm.h"
#include "shell/PrincipalPA8.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBox>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "BaseConectada.h"
#include "DadosEmpenho.h"
#include "generator/LayoutRegistro.h"
#include "maintenance/CicloEdicao.h"
#include "maintenance/FrmEmpenho.h"
#include "shell/JanelaArquivo.h"
#include <functional>
#include <memory>

// These types are column types in the data tables below; addColumn and QFETCH carry their values
// through Qt's meta-type system.
Q_DECLARE_METATYPE(Icone)
Q_DECLARE_METATYPE(Botoes)
Q_DECLARE_METATYPE(Resposta)

namespace {

using Ambiente3 = BaseConectada;

// A macro, not a function: QVERIFY2 returns from the function it is written in, so a failed setup
// must expand inside the test itself to end it. From a helper, the test would go on with an
// environment that did not open.
#define EXIGE_AMBIENTE(a) QVERIFY2((a).ok(), qPrintable((a).erro))

// The captions in display order, so that one QCOMPARE checks the content, the order and the number
// of the entries together.
QStringList itens(const QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// Lets deferred deletions run.
void esvazia()
{
    // processEvents() alone does not deliver the deletions asked for with deleteLater() while no
    // event loop is running, so they are sent by name first. The tests that expect a QPointer to
    // be null call this before looking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The tests rely on the numbers 1 and 2 as the values behind the entity list. With two entities
// the list also gets "0000 - CONSOLIDADO" in front, so index 0 is the consolidated entry and not
// entity 1.
const QString DuasEntidades = QStringLiteral(
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA MUNICIPAL', 1);"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'FUNDO MUNICIPAL DE SAÚDE', 2);");

// The folder the file dialog that `abre` opens starts in (the dialog is
// then cancelled).
QString pastaDoDialogo(const std::function<void()> &abre)
{
    // Stays empty when no file dialog appeared, and so differs from any folder a test expects.
    QString pasta;
    // The dialog's modal loop holds `abre` until the dialog closes, so the code that reads and
    // cancels it must already be waiting on a timer. Being local, the timer stops when the
    // function returns.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        // Only a file dialog is answered. Another modal window is left open, and `abre` does not
        // return until something else closes it.
        if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            pasta = d->directory().absolutePath();
            d->reject();
        }
    });
    // Started before `abre`: after it there would be nobody to cancel the dialog.
    vigia.start(20);
    abre();
    return pasta;
}

} // namespace

// The tests that need a database build an Ambiente3 of their own, whose `msg` takes the place of
// the message boxes: it gives the answers put in `respostas` and keeps what was shown in
// `mostradas`. The windows are driven through their public controls, and a slot named with _data
// feeds the rows of the test of the same name.
class TstJanelas : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_preferencias;

private slots:
    void initTestCase()
    {
        // QSignalSpy keeps a signal's arguments as QVariant, and acaoDuranteAGeracao reads the
        // result back from one, so the type is registered before any spy is made.
        qRegisterMetaType<ExecucaoGeracao::Resultado>();
    }

    // Each test starts as on a first start: nothing remembered.
    void init()
    {
        // Kept in a member because the folder must outlive init() and last for the whole test. The
        // assignment deletes the folder of the previous test, and with it what that test
        // remembered.
        m_preferencias = std::make_unique<QTemporaryDir>();
        Preferencias::usaArquivo(m_preferencias->filePath(QStringLiteral("tcmpa.ini")));
    }

    // --- remembered between starts

    // A run keeps its folder, period and entity; the next generator window
    // (the next start) comes with them, the main window with its size and
    // place, and "Abrir Arquivo" opens where the files were written.
    void escolhasLembradasNoProximoInicio()
    {
        // Successive windows over one database stand for successive starts: each block destroys
        // its window before the next one is built, so a choice can only come back through the
        // preferences file.
        Ambiente3 a(DuasEntidades);
        EXIGE_AMBIENTE(a);
        QTemporaryDir saida;
        // The final slash is kept on purpose: the next window must show the text exactly as it was
        // left here.
        const QString pasta = saida.path() + QLatin1Char('/');
        {
            JanelaGerador j(*a.dm);
            j.show();
            QCOMPARE(j.edtLocal->text(), QString());
            QCOMPARE(j.CbMes->currentIndex(), -1);
            // Chosen by the value behind the entry, the period's code, and not by position: "402"
            // is at index 1 of the list.
            j.CbMes->setCurrentIndex(j.CbMes->findData(QStringLiteral("402")));
            j.cbent->setCurrentIndex(j.cbent->findData(2));
            j.edtLocal->setText(pasta);
            QSignalSpy fim(&j, &JanelaGerador::geracaoTerminada);
            j.btConfirmar->click();
            // The spy is read right after click() with no waiting: the run takes place inside the
            // click, which returns once it has ended.
            QCOMPARE(fim.size(), 1);
        }
        {
            TFrmPrincipalPA8 p(*a.dm, a.msg);
            p.show();
            QVERIFY(QTest::qWaitForWindowExposed(&p));
            // A size unlike one a window would open with by itself, so that finding 640×480 again
            // in the next window shows it was remembered.
            p.setGeometry(30, 40, 640, 480);
            p.encerraSemPerguntar();
        }
        JanelaGerador j(*a.dm);
        j.show();
        QCOMPARE(j.edtLocal->text(), pasta);
        QCOMPARE(j.CbMes->currentData().toString(), QStringLiteral("402"));
        QCOMPARE(j.cbent->currentData().toInt(), 2);
        QVERIFY(!j.rgev->isVisibleTo(&j)); // the period's own controls follow it

        TFrmPrincipalPA8 p(*a.dm, a.msg);
        QCOMPARE(p.size(), QSize(640, 480));
        // Compared as QDir and not as text: the remembered folder ends in a slash and saida.path()
        // does not, yet both are the same folder.
        QCOMPARE(QDir(pastaDoDialogo([&] { p.escolheArquivo(); })), QDir(saida.path()));
    }

    // The events of the annual balance are remembered as the other choices.
    void eventosLembrados()
    {
        Ambiente3 a(DuasEntidades);
        EXIGE_AMBIENTE(a);
        QTemporaryDir saida;
        {
            JanelaGerador j(*a.dm);
            j.show();
            // The starting choice is checked first; without this, finding the other button marked
            // at the end would not show that anything was remembered.
            QVERIFY(j.rbEvento9000->isChecked());
            // The annual balance, the one period for which the group with these buttons is shown.
            j.CbMes->setCurrentIndex(j.CbMes->findData(QStringLiteral("999")));
            j.rbEventoTce->setChecked(true);
            j.edtLocal->setText(saida.path() + QLatin1Char('/'));
            QSignalSpy fim(&j, &JanelaGerador::geracaoTerminada);
            j.btConfirmar->click();
            QCOMPARE(fim.size(), 1);
        }
        JanelaGerador j(*a.dm);
        // This window is never shown, so the remembered choice must already be in place when the
        // constructor returns. The options handed to a run are checked as well as the button,
        // since they are what a run works from.
        QVERIFY(j.rbEventoTce->isChecked());
        QCOMPARE(j.opcoes().eventos, ModoEventos::EventoTce);
    }

    // Another period empties the progress list and the bars of the last run.
    void outroPeriodoLimpaOProgresso()
    {
        Ambiente3 a(DuasEntidades);
        EXIGE_AMBIENTE(a);
        QTemporaryDir saida;
        JanelaGerador j(*a.dm);
        j.show();
        j.CbMes->setCurrentIndex(j.CbMes->findData(QStringLiteral("401")));
        j.edtLocal->setText(saida.path() + QLatin1Char('/'));
        QSignalSpy fim(&j, &JanelaGerador::geracaoTerminada);
        j.btConfirmar->click();
        QCOMPARE(fim.size(), 1);
        // The list and the bar must have something in them first, or the zeros checked after the
        // change of period would prove nothing.
        QVERIFY(j.lstArqs->topLevelItemCount() > 0);
        QVERIFY(j.p1->value() > 0);
        // Only the choice changes here; no second run starts, so the clearing comes from the
        // change of period itself.
        j.CbMes->setCurrentIndex(j.CbMes->findData(QStringLiteral("402")));
        QCOMPARE(j.lstArqs->topLevelItemCount(), 0);
        QCOMPARE(j.p1->value(), 0);
        QCOMPARE(j.p2->value(), 0);
    }

    // The window opens on its first choice, not on the tab bar, and Enter
    // walks the choices as in the forms.
    void tecladoNoGerador()
    {
        Ambiente3 a(DuasEntidades);
        EXIGE_AMBIENTE(a);
        JanelaGerador j(*a.dm);
        j.show();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // test waits for activation and then, with QTRY, for the focus to arrive.
        QVERIFY(QTest::qWaitForWindowActive(&j));
        QTRY_COMPARE(QApplication::focusWidget(), j.CbMes);
        // The walk starts at CbMes, so the list holds what each Enter must reach: four presses,
        // ending on the folder, which takes part although it is read-only.
        const QList<QWidget *> ordem{j.ckretifica, j.cbent, j.EdDeclara, j.edtLocal};
        for (QWidget *proxima : ordem) {
            // The key goes to whatever has the focus, not to a named control, so each step depends
            // on the one before it, as it does for a user.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), proxima);
        }
    }

    // The folder, period and entity belong to the installation: a second
    // installation on the same workstation starts with nothing, and each
    // keeps its own.
    void escolhasPorInstalacao()
    {
        Ambiente3 a(DuasEntidades);
        EXIGE_AMBIENTE(a);
        // Both installations are open at once and share the single preferences file set by init(),
        // so only the way the choices are stored can keep them apart.
        Ambiente3 b(DuasEntidades);
        EXIGE_AMBIENTE(b);
        QTemporaryDir saidaA, saidaB;
        // A QCOMPARE that fails in here leaves only the lambda; the failure is recorded, but the
        // test goes on with its next line.
        const auto escolhe = [](TDM &dm, const QString &pasta, const char *periodo) {
            JanelaGerador j(dm);
            j.show();
            j.CbMes->setCurrentIndex(j.CbMes->findData(QString::fromLatin1(periodo)));
            j.cbent->setCurrentIndex(j.cbent->findData(1));
            j.edtLocal->setText(pasta);
            QSignalSpy fim(&j, &JanelaGerador::geracaoTerminada);
            j.btConfirmar->click();
            QCOMPARE(fim.size(), 1);
        };
        // Reads what a new window comes up with. With nothing remembered the period's index is -1,
        // its data is an invalid QVariant, and toString() turns that into an empty string.
        const auto lembrada = [](TDM &dm) {
            JanelaGerador j(dm);
            j.show();
            return std::make_pair(j.edtLocal->text(), j.CbMes->currentData().toString());
        };
        escolhe(*a.dm, saidaA.path(), "402");
        // Read after the run on the first installation and before any on the second: a value here
        // would have leaked from one to the other.
        QCOMPARE(lembrada(*b.dm), std::make_pair(QString(), QString()));
        escolhe(*b.dm, saidaB.path(), "999");
        // The first installation is read again after the run on the second, which must not have
        // overwritten its folder or its "402".
        QCOMPARE(lembrada(*a.dm), std::make_pair(saidaA.path(), QStringLiteral("402")));
        QCOMPARE(lembrada(*b.dm), std::make_pair(saidaB.path(), QStringLiteral("999")));
    }

    void substituirArquivoDeOutraEntidade_data()
    {
        // The answer travels as an int and is turned back into Resposta where the test scripts it.
        QTest::addColumn<int>("resposta");
        QTest::newRow("Não") << int(Resposta::Nao);
        QTest::newRow("Sim") << int(Resposta::Sim);
    }

    // The consolidated file in the folder, and a run for entity 1: the
    // window asks "Substituir?" naming both, and "Não" leaves the file.
    void substituirArquivoDeOutraEntidade()
    {
        QFETCH(int, resposta);
        // Gives the entities the codes 1231 and 1232 (1230 + 1, 1230 + 2), the same ones written
        // in the file below, so that the window can tell whom the file was made for.
        Ambiente3 a(DuasEntidades + QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = 1230 + EMPRESA;"));
        EXIGE_AMBIENTE(a);
        QTemporaryDir saida;
        // The name a run for period 401 writes to; under another name the file would not stand in
        // the way and no question would come.
        const QString arquivo = saida.filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
        QByteArray antes;
        {
            // The earlier file is built with the program's own record layouts, so its fields are
            // where a reader of the format looks for them. Two 010 records, one for each entity
            // code, are what make it a consolidated file.
            LinhaRegistro l000(LayoutRegistro::r000());
            l000.valor(2, QStringLiteral("1"));
            l000.valor(4, QStringLiteral("2015"));
            antes = l000.monta().toLatin1() + "\r\n";
            for (const char *codigo : {"1231", "1232"}) {
                LinhaRegistro l(LayoutRegistro::r010());
                l.valor(5, QString::fromLatin1(codigo));
                antes += l.monta().toLatin1() + "\r\n";
            }
            // Opened without QIODevice::Text, so the "\r\n" already in `antes` is written as it
            // stands and the bytes can be compared at the end.
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(antes);
        }
        JanelaGerador j(*a.dm);
        j.show();
        j.CbMes->setCurrentIndex(j.CbMes->findData(QStringLiteral("401")));
        // Entity 1, whose code 1231 is also in the file: the question must come even though the
        // file covers that entity among others.
        j.cbent->setCurrentIndex(j.cbent->findData(1));
        j.edtLocal->setText(saida.path() + QLatin1Char('/'));
        // Answers are scripted before the click, because the question is asked in the course of
        // the run that the click starts.
        a.msg.respostas = {Resposta(resposta)};
        QSignalSpy fim(&j, &JanelaGerador::geracaoTerminada);
        j.btConfirmar->click();
        QTRY_COMPARE(fim.size(), 1);
        // value(0) gives an empty Mensagem when nothing was shown, so a missing question fails in
        // the comparisons below instead of reading past the end.
        const Mensagem pergunta = a.msg.mostradas.value(0);
        QCOMPARE(pergunta.titulo, QStringLiteral("Substituir?"));
        QCOMPARE(pergunta.botoes, Botoes::SimNao);
        QVERIFY2(pergunta.texto.contains(QStringLiteral("foi gerado para o consolidado (entidades de código TCM 1231, "
                                                         "1232); esta geração é para a entidade de código TCM 1231")),
                 qPrintable(pergunta.texto));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Checks both rows at once: after "Não" the bytes must be the same, after "Sim" they must
        // differ.
        QCOMPARE(f.readAll() == antes, resposta == int(Resposta::Nao));
    }

    // The code of the last declaration takes digits only, up to the 20
    // record 000 holds.
    void declaracaoSoDigitos()
    {
        Ambiente3 a(DuasEntidades);
        EXIGE_AMBIENTE(a);
        JanelaGerador j(*a.dm);
        j.show();
        j.EdDeclara->setFocus();
        // Typed key by key, as a user would. The letters, the dash and the slash are dropped, and
        // of "DECL-2015/77" the six digits 201577 remain.
        QTest::keyClicks(j.EdDeclara, QStringLiteral("DECL-2015/77"));
        QCOMPARE(j.EdDeclara->text(), QStringLiteral("201577"));
        // Eighteen more digits after the six would make 24; the field stops at 20, so only the
        // first fourteen, 12345678901234, get in.
        QTest::keyClicks(j.EdDeclara, QStringLiteral("123456789012345678"));
        QCOMPARE(j.EdDeclara->text(), QStringLiteral("20157712345678901234"));
    }

    // On a first start (nothing remembered) "Abrir Arquivo" and the folder
    // button of the generator open on the installation's exercise folder,
    // where its files are, not wherever the program was started from.
    void dialogosAbremNaPastaDoExercicio()
    {
        Ambiente3 a(DuasEntidades);
        EXIGE_AMBIENTE(a);
        // The expected folder is worked out from where the accounting database lies, not from the
        // program's folder or the current one.
        const QDir exercicio(QFileInfo(a.banco.bancoContabil()).absolutePath());
        TFrmPrincipalPA8 p(*a.dm, a.msg);
        QCOMPARE(QDir(pastaDoDialogo([&] { p.escolheArquivo(); })), exercicio);
        JanelaGerador j(*a.dm);
        j.show();
        // The folder button is pressed with the mouse inside the helper, since the click itself
        // does not return until its dialog is closed.
        QCOMPARE(QDir(pastaDoDialogo([&] { QTest::mouseClick(j.btPasta, Qt::LeftButton); })), exercicio);
    }

    // --- message boxes

    void caixaDeMensagem_data()
    {
        // The first three columns are what the program asks for, the last three what the Qt box
        // must show for it. The Qt values go as int because they come from different enums, and
        // the buttons are a combination of flags.
        QTest::addColumn<Icone>("icone");
        QTest::addColumn<Botoes>("botoes");
        QTest::addColumn<Resposta>("padrao");
        QTest::addColumn<int>("iconeCaixa");
        QTest::addColumn<int>("botoesCaixa");
        QTest::addColumn<int>("botaoPadrao");
        QTest::newRow("erro") << Icone::Erro << Botoes::Ok << Resposta::Ok << int(QMessageBox::Critical)
                              << int(QMessageBox::Ok) << int(QMessageBox::Ok);
        QTest::newRow("aviso") << Icone::Aviso << Botoes::Ok << Resposta::Ok << int(QMessageBox::Warning)
                               << int(QMessageBox::Ok) << int(QMessageBox::Ok);
        QTest::newRow("informação") << Icone::Informacao << Botoes::Ok << Resposta::Ok
                                    << int(QMessageBox::Information) << int(QMessageBox::Ok) << int(QMessageBox::Ok);
        QTest::newRow("simples") << Icone::Nenhum << Botoes::Ok << Resposta::Ok << int(QMessageBox::NoIcon)
                                 << int(QMessageBox::Ok) << int(QMessageBox::Ok);
        // The two yes/no rows differ only in the default answer, so a box that ignored `padrao`
        // would fail one of them.
        QTest::newRow("sim/não, padrão não") << Icone::Pergunta << Botoes::SimNao << Resposta::Nao
                                             << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
                                             << int(QMessageBox::No);
        QTest::newRow("sim/não, padrão sim") << Icone::Pergunta << Botoes::SimNao << Resposta::Sim
                                             << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
                                             << int(QMessageBox::Yes);
    }
    void caixaDeMensagem()
    {
        QFETCH(Icone, icone);
        QFETCH(Botoes, botoes);
        QFETCH(Resposta, padrao);
        QFETCH(int, iconeCaixa);
        QFETCH(int, botoesCaixa);
        QFETCH(int, botaoPadrao);
        // The box is configured but never opened, so its properties can be read without a modal
        // loop to answer.
        QMessageBox caixa;
        MensagensJanela::configura(caixa, Mensagem{QStringLiteral("Linha 1\rLinha 2\r\n<b>3</b>"),
                                                   QStringLiteral("Atenção"), icone, botoes},
                                   padrao);
        QCOMPARE(int(caixa.icon()), iconeCaixa);
        QCOMPARE(int(caixa.standardButtons()), botoesCaixa);
        // defaultButton() gives the button object; standardButton() turns it back into the value
        // the table can hold.
        QCOMPARE(int(caixa.standardButton(caixa.defaultButton())), botaoPadrao);
        // Both "\r" and "\r\n" must become a single "\n"; turning each "\r" into "\n" on its own
        // would leave an empty line before the third. The tags must stay visible as text, which
        // the plain text format guarantees.
        QCOMPARE(caixa.text(), QStringLiteral("Linha 1\nLinha 2\n<b>3</b>"));
        QCOMPARE(caixa.textFormat(), Qt::PlainText);
        QCOMPARE(caixa.windowTitle(), QStringLiteral("Atenção"));
    }

    // The real box: answered by pressing Enter, which takes the default.
    void caixaRespondeComOPadrao()
    {
        MensagensJanela msg;
        // mostra() blocks until the box is answered, so the answer is arranged beforehand: this
        // shot can only fire once the box's own event loop is running.
        QTimer::singleShot(0, [] {
            // A repeating timer, as the box may not yet be the active modal window at the first
            // tick. It lives on the heap to outlast this lambda, and gets rid of itself after
            // pressing the key.
            QTimer *t = new QTimer;
            QObject::connect(t, &QTimer::timeout, [t] {
                if (QWidget *w = QApplication::activeModalWidget()) {
                    QTest::keyClick(w, Qt::Key_Return);
                    t->stop();
                    t->deleteLater();
                }
            });
            t->start(10);
        });
        // "Não" is given as the default and must be what Enter returns; a box that took its first
        // button, or always "Sim", would fail here.
        QCOMPARE(msg.mostra(QStringLiteral("Deseja Finalizar o Módulo TCM/PA?"), QStringLiteral("Atenção"),
                            Icone::Pergunta, Botoes::SimNao, Resposta::Nao),
                 Resposta::Nao);
    }

    // --- caption from the companion program

    void tituloJanelaPrincipal_data()
    {
        // `quando` counts only in the rows where the file exists; the first row passes an empty
        // date because there is nothing to stamp.
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QDateTime>("quando");
        QTest::addColumn<QString>("titulo");
        // Taken from the program itself, so the expected captions do not need changing with each
        // version.
        const QString v = VersaoExe();
        QTest::newRow("sem TXGEN81.EXE") << false << QDateTime() << "ZORB 8.0 - MÓDULO TCM/PA - Versão: " + v;
        QTest::newRow("com hora") << true << QDateTime(QDate(2015, 3, 7), QTime(14, 5, 9))
                                  << "ZORB 8.0 - MÓDULO TCM/PA - Atualizado dia 07/03/2015 14:05:09 - Versão: " + v;
        // At exactly midnight the time is left out: the caption ends the date at "07/03/2015",
        // with no "00:00:00" after it.
        QTest::newRow("meia-noite") << true << QDateTime(QDate(2015, 3, 7), QTime(0, 0))
                                    << "ZORB 8.0 - MÓDULO TCM/PA - Atualizado dia 07/03/2015 - Versão: " + v;
    }
    void tituloJanelaPrincipal()
    {
        QFETCH(bool, existe);
        QFETCH(QDateTime, quando);
        QFETCH(QString, titulo);
        QTemporaryDir pasta;
        if (existe) {
            QFile f(pasta.filePath(QStringLiteral("TXGEN81.EXE")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("MZ");
            // The bytes must reach the file before its time is set. Left in the buffer, they would
            // be written on closing and give the file the current time again.
            QVERIFY(f.flush());
            // Done while the file is still open, which setFileTime() requires.
            QVERIFY(f.setFileTime(quando, QFileDevice::FileModificationTime));
        }
        QCOMPARE(TituloJanelaPrincipal(pasta.path()), titulo);
    }

    void versaoTemQuatroNumeros()
    {
        // Exactly four groups of digits with dots between them; the anchors refuse any prefix or
        // suffix.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(VersaoExe()).hasMatch(),
                 qPrintable(VersaoExe()));
        // No display name: Qt would append it to every caption, message
        // boxes' included, and cut them.
        NomeiaAplicacao();
        QCOMPARE(QCoreApplication::applicationVersion(), VersaoExe());
        // With no display name set, Qt returns the application's name for it, so the two being
        // equal shows that none of its own was given.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }

    // --- package information

    void pacotesListaBibliotecasCarregadas()
    {
        // The list is read once here and serves as the reference for the tree of the dialog built
        // further down.
        const QList<ModuloCarregado> mods = ModulosCarregados();
        QVERIFY(!mods.isEmpty());
#ifdef Q_OS_WIN
        const QString programa = QStringLiteral("tst_janelas.exe"), qt = QStringLiteral("Qt6Core"),
                      sistema = QStringLiteral("KERNEL32.dll");
#else
        const QString programa = QStringLiteral("tst_janelas"), qt = QStringLiteral("libQt6Core"),
                      sistema = QStringLiteral("libc.so.6");
#endif
        // The program itself must come first; only the end is compared, as the entry may carry a
        // folder before the name.
        QVERIFY2(mods.first().arquivo.endsWith(programa, Qt::CaseInsensitive), qPrintable(mods.first().arquivo));
        // Searched by a part of the name, because the file's real name goes on after it with a
        // version or an extension.
        const auto qtCore = std::find_if(mods.begin(), mods.end(), [&qt](const ModuloCarregado &m) {
            return m.arquivo.contains(qt);
        });
        QVERIFY(qtCore != mods.end());
        // The required libraries are compared by whole name, ignoring case, unlike the search
        // above. Qt's core library depends on the system one on either platform, so an empty list
        // shows that dependencies were not read.
        QVERIFY2(qtCore->requer.contains(sistema, Qt::CaseInsensitive), qPrintable(qtCore->requer.join(',')));

        TFPackage d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Package Information"));
        QCOMPARE(d.size(), QSize(379, 413));
        // One top-level item per module, each with the two branches checked below on the first of
        // them.
        QCOMPARE(d.arvore()->topLevelItemCount(), mods.size());
        QTreeWidgetItem *raiz = d.arvore()->topLevelItem(0);
        QCOMPARE(raiz->childCount(), 2);
        QCOMPARE(raiz->child(0)->text(0), QStringLiteral("Contains"));
        QCOMPARE(raiz->child(1)->text(0), QStringLiteral("Requires"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
    }

    // --- generator window

    void listaDeEntidades_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("lista");
        // A single entity stands alone, without "CONSOLIDADO", which appears only when there is
        // more than one to add up. The number is padded to four digits: 7 becomes "0007".
        QTest::newRow("uma") << QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (7, 'CÂMARA', 2);")
                             << QStringList{"0007 - CÂMARA"};
        QTest::newRow("duas") << DuasEntidades
                              << QStringList{"0000 - CONSOLIDADO", "0001 - PREFEITURA MUNICIPAL",
                                             "0002 - FUNDO MUNICIPAL DE SAÚDE"};
        QTest::newRow("nenhuma") << QString() << QStringList();
    }
    void listaDeEntidades()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, lista);
        Ambiente3 a(sql);
        EXIGE_AMBIENTE(a);
        JanelaGerador j(*a.dm);
        j.show();
        QCOMPARE(itens(j.cbent), lista);
        // The first entry is chosen by itself when there is one. The number expected from the
        // options is then read from its first four characters: "0007" gives 7, "0000" gives 0 for
        // the consolidated, and an empty list gives -1.
        QCOMPARE(j.cbent->currentIndex(), lista.isEmpty() ? -1 : 0);
        // The run gets the number behind the entry, not its caption.
        QCOMPARE(j.opcoes().entidade, lista.isEmpty() ? -1 : lista.value(0).left(4).toInt());
        QVERIFY(a.msg.mostradas.isEmpty());
        // Shown again (restored after minimising): the list is not doubled.
        j.hide();
        // Showing the window is what could fill the list a second time, so it is hidden and shown
        // with the same entries expected.
        j.show();
        QCOMPARE(itens(j.cbent), lista);
    }

    void controlesIniciais()
    {
        Ambiente3 a(DuasEntidades);
        EXIGE_AMBIENTE(a);
        // Never shown: what is checked here must come from the constructor alone.
        JanelaGerador j(*a.dm);
        QCOMPARE(j.windowTitle(), QStringLiteral("Gerador de Arquivos (eContas)"));
        QCOMPARE(j.abas->tabText(0), QStringLiteral("Geração de Arquivos"));
        QCOMPARE(j.abas->tabText(1), QStringLiteral("Log de Erros"));
        QCOMPARE(j.CbMes->currentIndex(), -1);
        QCOMPARE(itens(j.CbMes), (QStringList{"401 - 1º QUADRIMESTRE", "402 - 2º QUADRIMESTRE",
                                              "403 - 3º QUADRIMESTRE", "901 - LOA", "999 - BALANÇO GERAL"}));
        QVERIFY(!j.ckretifica->isChecked());
        QVERIFY(j.rbEvento9000->isChecked());
        QVERIFY(j.edtLocal->isReadOnly());
        // The ampersand marks the Alt letter. The same button reads "Cancela&r" during a run, so
        // this caption also says that none is going on.
        QCOMPARE(j.btFechar->text(), QStringLiteral("Fecha&r"));
        QStringList colunas;
        for (int c = 0; c < j.modeloLog->columnCount(); ++c)
            colunas << j.modeloLog->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(colunas, (QStringList{"Arquivo", "Ocorrências", "N.º Registros", "Descrição do Erro",
                                       "Como Resolver", "Data de Geração", "Hora"}));
        // Options can be asked for before any period is chosen: the period is then empty instead
        // of the first of the list.
        const OpcoesGeracao o = j.opcoes();
        QCOMPARE(o.periodo, QString());
        QCOMPARE(o.eventos, ModoEventos::Evento9000);
    }

    // "Eventos" shows only for the annual balance, and before any choice.
    void eventosSoNoBalanco_data()
    {
        // Index -1 stands for a window where no period was ever chosen; 0 to 4 follow the order of
        // the list checked in controlesIniciais.
        QTest::addColumn<int>("indice");
        QTest::addColumn<bool>("visivel");
        QTest::newRow("nenhum") << -1 << true;
        QTest::newRow("401") << 0 << false;
        QTest::newRow("402") << 1 << false;
        QTest::newRow("403") << 2 << false;
        QTest::newRow("901") << 3 << false;
        QTest::newRow("999") << 4 << true;
    }
    void eventosSoNoBalanco()
    {
        QFETCH(int, indice);
        QFETCH(bool, visivel);
        Ambiente3 a;
        EXIGE_AMBIENTE(a);
        JanelaGerador j(*a.dm);
        // Goes through the balance (shown) and 402 (hidden) before the row's own period, so the
        // group must follow each change and not merely keep the state it started with.
        j.CbMes->setCurrentIndex(4);
        j.CbMes->setCurrentIndex(1);
        j.CbMes->setCurrentIndex(indice);
        // Going back to -1 after other choices is not the case meant here, so a new window is
        // built that had no choice at all.
        if (indice < 0) {
            JanelaGerador nova(*a.dm);
            QCOMPARE(!nova.rgev->isHidden(), visivel);
            return;
        }
        // isHidden() and not isVisible(): the window is not shown, and a child of a window that is
        // not shown is never visible, whatever its own setting.
        QCOMPARE(!j.rgev->isHidden(), visivel);
    }

    // --- main window

    // The paths the log's hints name lead through buttons that exist: a
    // group of the navigation column, its button, then the menu item or the
    // button of the form it opens.
    void caminhosDasDicasExistem_data()
    {
        // Add a form here when the log's hints begin to lead to it; the row takes the form's own
        // name.
        QTest::addColumn<int>("formulario");
        for (FormularioCorrecao f : {FormularioCorrecao::Municipio, FormularioCorrecao::Entidades,
                                     FormularioCorrecao::Relaciona, FormularioCorrecao::Cargos,
                                     FormularioCorrecao::Licitacoes, FormularioCorrecao::Empenho})
            QTest::newRow(qPrintable(NomeFormulario(f))) << int(f);
    }
    void caminhosDasDicasExistem()
    {
        QFETCH(int, formulario);
        Ambiente3 a;
        EXIGE_AMBIENTE(a);
        TFrmPrincipalPA8 p(*a.dm, a.msg);
        // The steps are the texts a hint shows, in the order the user follows: the group, its
        // button and, for some forms, one more item.
        const QStringList passos = PassosFormulario(FormularioCorrecao(formulario));
        QVERIFY(passos.size() >= 2);
        QToolBox *grupos = p.barraGrupos();
        int grupo = -1;
        for (int i = 0; i < grupos->count(); ++i)
            if (grupos->itemText(i) == passos[0])
                grupo = i;
        QVERIFY2(grupo >= 0, qPrintable(passos[0]));
        // A hidden button does not count, since the user could not press it. isHidden() looks at
        // the button's own setting, so a button in a group that is folded still does.
        QPushButton *botao = nullptr;
        for (QPushButton *b : grupos->widget(grupo)->findChildren<QPushButton *>())
            if (b->text() == passos[1] && !b->isHidden())
                botao = b;
        QVERIFY2(botao, qPrintable(passos.join(QStringLiteral(" > "))));
        // A path of two steps ends at the button that opens the form.
        if (passos.size() < 3)
            return;
        QStringList seguintes;
        if (QMenu *menu = botao->menu()) {
            for (QAction *acao : menu->actions())
                seguintes << acao->text();
        } else {
            // A third step without a menu is looked for in this one form. Another form with a
            // button of its own as third step would need a case here.
            TFrmCargos cargos(*a.dm, a.msg, &p);
            for (QPushButton *b : cargos.findChildren<QPushButton *>())
                seguintes << b->text().remove(QLatin1Char('&'));
        }
        QVERIFY2(seguintes.contains(passos[2]), qPrintable(seguintes.join(QLatin1Char('|'))));
    }

    // Every button with a caption, in every window the user reaches, has its
    // Alt letter, and no two buttons of a window share one.
    void letrasAltEmTodosOsBotoes()
    {
        Ambiente3 a(DuasEntidades);
        EXIGE_AMBIENTE(a);
        // Functions and not windows, so that each window is built only when its turn comes and is
        // gone before the next.
        const std::pair<const char *, std::function<QWidget *()>> janelas[] = {
            {"gerador", [&] { return new JanelaGerador(*a.dm); }},
            {"município", [&] { return new TFrmMunic(*a.dm, a.msg); }},
            {"entidades", [&] { return new TFrmEntidade(*a.dm, a.msg); }},
            {"cargos", [&] { return new TFrmCargos(*a.dm, a.msg); }},
            {"relaciona", [&] { return new TFrmRelaciona(*a.dm, a.msg); }},
            {"licitações", [&] { return new TFrmLicitacao(*a.dm, a.msg); }},
            {"empenho", [&] { return new TFrmEmpenho(*a.dm, a.msg); }},
            {"históricos", [&] { return new TFrmLocHisto(*a.dm, a.msg); }},
            {"órgãos", [&] { return new TFrmLocOrgao(*a.dm, a.msg); }},
            {"entidade", [&] { return new TFrmLocEmpresa(a.dm->Conexao); }},
            {"evento", [&] { return new TFrmLocEvento(a.dm->ambiente()); }},
        };
        // Problems are gathered and reported together at the end, so one run names all the buttons
        // to correct.
        QStringList sem;
        for (const auto &[nome, cria] : janelas) {
            std::unique_ptr<QWidget> w(cria());
            QHash<QChar, QString> letras;
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
                // Check boxes, radio buttons and tool buttons are skipped, and so are buttons that
                // show no text. Hidden push buttons are included, as findChildren() finds them
                // too.
                if (!qobject_cast<QPushButton *>(b) || b->text().isEmpty())
                    continue;
                // In "Fecha&r" the ampersand is at position 5 of 7 characters, so the letter is
                // the one at 6. An ampersand at the very end marks nothing and counts as missing.
                const qsizetype i = b->text().indexOf(QLatin1Char('&'));
                if (i < 0 || i + 1 >= b->text().size()) {
                    sem << QString::fromUtf8(nome) + QStringLiteral(": ") + b->text();
                    continue;
                }
                // Alt does not tell capitals apart, so "&C" and "&c" in one window are the same
                // letter.
                const QChar letra = b->text().at(i + 1).toLower();
                if (letras.contains(letra))
                    sem << QString::fromUtf8(nome) + QStringLiteral(": ") + b->text() + QStringLiteral(" e ")
                            + letras.value(letra);
                letras.insert(letra, b->text());
            }
        }
        QVERIFY2(sem.isEmpty(), qPrintable(sem.join(QLatin1Char('|'))));
    }

    void sairPerguntaSemJanelaAberta_data()
    {
        QTest::addColumn<Resposta>("resposta");
        QTest::addColumn<bool>("encerra");
        QTest::addColumn<bool>("caixa"); // the window's close box instead of "Sair"
        QTest::newRow("não") << Resposta::Nao << false << false;
        QTest::newRow("sim") << Resposta::Sim << true << false;
        QTest::newRow("caixa: não") << Resposta::Nao << false << true;
        QTest::newRow("caixa: sim") << Resposta::Sim << true << true;
    }
    void sairPerguntaSemJanelaAberta()
    {
        QFETCH(Resposta, resposta);
        QFETCH(bool, encerra);
        Ambiente3 a;
        EXIGE_AMBIENTE(a);
        QFETCH(bool, caixa);
        TFrmPrincipalPA8 p(*a.dm, a.msg);
        QSignalSpy fim(&p, &TFrmPrincipalPA8::encerra);
        // Only the close box needs a window on screen. What was shown while it opened is cleared,
        // so that the single message counted below is the question.
        if (caixa) {
            p.show();
            QVERIFY(p.passoExibicao());
            a.msg.mostradas.clear();
        }
        a.msg.respostas = {resposta};
        if (caixa) {
            p.close();
            // Refusing must keep the window open; accepting must close it.
            QCOMPARE(p.isVisible(), !encerra);
        } else {
            p.sair();
        }
        QCOMPARE(a.msg.mostradas.size(), 1);
        const Mensagem &m = a.msg.mostradas.first();
        QCOMPARE(m.texto, QStringLiteral("Deseja Finalizar o Módulo TCM/PA?"));
        QCOMPARE(m.titulo, QStringLiteral("Atenção"));
        QCOMPARE(m.botoes, Botoes::SimNao);
        // The close box ends the program through the closed window, "Sair" through encerra().
        QCOMPARE(fim.size(), encerra && !caixa ? 1 : 0);
        if (encerra && !caixa)
            QCOMPARE(fim.first().first().toInt(), 0);
    }

    // At start the keyboard is on "Gerador TXT", not on "Sair"; Return on
    // "Lanç. Manual" opens its menu on its only item and Return again opens it.
    void tecladoNaJanelaPrincipal()
    {
        Ambiente3 a(DuasEntidades);
        EXIGE_AMBIENTE(a);
        TFrmPrincipalPA8 p(*a.dm, a.msg);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QVERIFY(p.passoExibicao());
        QCOMPARE(p.focusWidget(), p.botaoNavegacao(QStringLiteral("Gerador TXT")));
        // The menu and the form are found through the application's active windows, so the main
        // window is made the active one first.
        QApplication::setActiveWindow(&p);

        QString aberto;
        int tentativas = 0;
        // Steps through what opens, one look every 50 ms: an open menu gets a key; a modal form
        // has its caption noted and is closed, which lets the call that opened it return.
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            // The key from a call of its own: the item's form runs its modal
            // loop inside it, where this timer must still fire.
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                // A menu that Return does not close is closed after a few tries.
                const Qt::Key tecla = ++tentativas > 5 ? Qt::Key_Escape : Qt::Key_Return;
                // The menu is also the context of the shot: if it is destroyed before the key is
                // sent, the call is dropped.
                QTimer::singleShot(0, menu, [menu, tecla] { QTest::keyClick(menu, tecla); });
            } else if (QWidget *modal = QApplication::activeModalWidget()) {
                aberto = modal->windowTitle();
                modal->close();
            }
        });
        vigia.start(50);
        QPushButton *manual = p.botaoNavegacao(QStringLiteral("Lanç. Manual"));
        manual->setFocus();
        QTest::keyClick(manual, Qt::Key_Return);
        QTRY_COMPARE(aberto, QStringLiteral("Lançamento Manual de Licitações"));
    }

    // With a generator open, exit closes it; the next exit asks.
    void sairFechaAJanelaAberta()
    {
        Ambiente3 a(DuasEntidades);
        EXIGE_AMBIENTE(a);
        TFrmPrincipalPA8 p(*a.dm, a.msg);
        p.show();
        QVERIFY(p.passoExibicao());
        p.abreGerador();
        // A QPointer becomes null when its object is destroyed, which is how the test sees that
        // the window is really gone and not just hidden.
        QPointer<JanelaGerador> g = p.geradorAtual();
        QVERIFY(g);
        QVERIFY(p.filhoAtual()->isMaximized());
        p.sair();
        // The closed window is deleted later, not at once; without this the pointer would still be
        // set.
        esvazia();
        QVERIFY(!g);
        QVERIFY(p.areaMdi()->subWindowList().isEmpty());
        QVERIFY(a.msg.mostradas.isEmpty());
        a.msg.respostas = {Resposta::Nao};
        // Nothing is open any more, so this second call reaches the question. Answered "Não", it
        // leaves the main window as it was.
        p.sair();
        QCOMPARE(a.msg.textos(), QStringList{QStringLiteral("Deseja Finalizar o Módulo TCM/PA?")});
    }

    // A change pending in "Classificações do Empenho" (an MDI child) is
    // asked about before "Gerador TXT" takes its place, "Sair" closes it or
    // the main window closes; "Cancelar" keeps the form and the change.
    void edicaoPendenteAoSair_data()
    {
        // `como` names the way out that is tried and `fica` tells whether the form and its change
        // must survive it: yes after "Cancelar", no after "Sim" or "Não".
        QTest::addColumn<QString>("como");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("fica");
        QTest::newRow("Gerador TXT, Cancelar") << "gerador" << int(Resposta::Cancelar) << true;
        QTest::newRow("Gerador TXT, Não") << "gerador" << int(Resposta::Nao) << false;
        QTest::newRow("Sair, Cancelar") << "sair" << int(Resposta::Cancelar) << true;
        QTest::newRow("Sair, Sim") << "sair" << int(Resposta::Sim) << false;
        QTest::newRow("fechar o módulo, Cancelar") << "fechar" << int(Resposta::Cancelar) << true;
        QTest::newRow("Abrir Arquivo, Cancelar") << "arquivo" << int(Resposta::Cancelar) << true;
        QTest::newRow("Abrir Arquivo, Não") << "arquivo" << int(Resposta::Nao) << false;
    }
    void edicaoPendenteAoSair()
    {
        QFETCH(QString, como);
        QFETCH(int, resposta);
        QFETCH(bool, fica);
        Ambiente3 a(DuasEntidades + DadosEmpenho::empenhos() + DadosEmpenho::historicos());
        EXIGE_AMBIENTE(a);
        TFrmPrincipalPA8 p(*a.dm, a.msg);
        p.show();
        QVERIFY(p.passoExibicao());
        p.abreEmpenho();
        QPointer<TFrmEmpenho> empenho = qobject_cast<TFrmEmpenho *>(p.filhoAtual()->widget());
        QVERIFY(empenho);
        QTest::mouseClick(empenho->botaoAlterar(), Qt::LeftButton);
        // The change is made in the dataset behind the form. post() only closes the edit of the
        // row: the change stays pending, counted by changeCount(), until the form saves it.
        a.dm->CdsDespes.edit();
        a.dm->CdsDespes.setValue(QStringLiteral("HISTO"), 11000);
        a.dm->CdsDespes.post();
        a.msg.mostradas.clear();
        // Clearing comes after the form was opened and put in edit, so that only messages from the
        // way out are examined.
        a.msg.respostas = {Resposta(resposta)};
        if (como == QLatin1String("gerador")) {
            QTest::mouseClick(p.findChild<QPushButton *>(QStringLiteral("btGerador")), Qt::LeftButton);
        } else if (como == QLatin1String("sair")) {
            QTest::mouseClick(p.botaoSair(), Qt::LeftButton);
        } else if (como == QLatin1String("arquivo")) {
            QTemporaryDir pasta;
            const QString arquivo = pasta.filePath(QStringLiteral("LOA.TXT"));
            QVERIFY(escreveArquivoMinimo(arquivo));
            // abreArquivo() returns null when the user keeps the form, and the viewer otherwise.
            QCOMPARE(p.abreArquivo(arquivo) != nullptr, !fica);
        } else {
            // Closing the module asks two questions in turn. "Sim" to the first goes in front, so
            // that the row's answer falls on the question about the pending change.
            a.msg.respostas.prepend(Resposta::Sim);   // "Deseja Finalizar o Módulo TCM/PA?"
            p.close();
        }
        esvazia();
        QVERIFY2(a.msg.textos().contains(QStringLiteral("Deseja gravar as alterações?")),
                 qPrintable(a.msg.textos().join(QLatin1Char('|'))));
        QCOMPARE(bool(empenho), fica);
        // After "Cancelar" nothing may have moved: still in edit, the one change still pending,
        // the same form in front and the main window open.
        if (fica) {
            QVERIFY(empenho->cicloEdicao()->emEdicao());
            QCOMPARE(a.dm->CdsDespes.changeCount(), 1);
            QCOMPARE(p.filhoAtual()->widget(), empenho.data());
            QVERIFY(p.isVisible());
        }
        // The generator may open only when it was asked for and the form gave way; the other ways
        // out must not leave one behind.
        QCOMPARE(p.geradorAtual() != nullptr, como == QLatin1String("gerador") && !fica);
        // Closed by "Não": the change did not reach the database.
        if (resposta == int(Resposta::Nao))
            QVERIFY(a.banco.valor(QStringLiteral("SELECT HISTO FROM DESPES WHERE PKEMP = 1")).isNull());
    }

    // A period file of two lines, enough for the viewer to open.
    static bool escreveArquivoMinimo(const QString &arquivo)
    {
        // Though declared among the slots, this is not run as a test: Qt Test takes only slots
        // without parameters. It returns false when the file cannot be opened or written.
        LinhaRegistro l000(LayoutRegistro::r000());
        l000.valor(2, QStringLiteral("1"));
        l000.valor(4, QStringLiteral("2015"));
        l000.valor(9, QStringLiteral("401"));
        LinhaRegistro l999(LayoutRegistro::r999());
        l999.valor(2, QStringLiteral("2"));
        QFile f(arquivo);
        return f.open(QIODevice::WriteOnly)
            && f.write((l000.monta() + QStringLiteral("\r\n") + l999.monta() + QStringLiteral("\r\n")).toLatin1()) > 0;
    }

    // "Abrir Arquivo" leaves the generator window, and its log, in place:
    // the viewer opens beside it, and "Sair" closes the viewer alone.
    void arquivoAoLadoDoGerador()
    {
        Ambiente3 a(DuasEntidades);
        EXIGE_AMBIENTE(a);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
        QVERIFY(escreveArquivoMinimo(arquivo));
        TFrmPrincipalPA8 p(*a.dm, a.msg);
        p.show();
        QVERIFY(p.passoExibicao());
        p.abreGerador();
        QPointer<JanelaGerador> gerador = p.geradorAtual();
        // A mark on this window: a generator built anew would come up with no period chosen, so
        // finding index 2 later shows it is the same one, untouched.
        gerador->CbMes->setCurrentIndex(2);
        QPointer<JanelaArquivo> visor = p.abreArquivo(arquivo);
        esvazia();
        QVERIFY(visor);
        QVERIFY(gerador);
        QCOMPARE(p.areaMdi()->subWindowList().size(), 2);
        // The viewer must be the current child, because "Sair" acts on that one.
        QCOMPARE(p.filhoAtual()->widget(), visor.data());
        QCOMPARE(gerador->CbMes->currentIndex(), 2);
        QTest::mouseClick(p.botaoSair(), Qt::LeftButton);
        esvazia();
        QVERIFY(!visor);
        QVERIFY(gerador);
        QCOMPARE(p.areaMdi()->subWindowList().size(), 1);
    }

    void geradorTxtSubstituiAJanela()
    {
        Ambiente3 a(DuasEntidades);
        EXIGE_AMBIENTE(a);
        TFrmPrincipalPA8 p(*a.dm, a.msg);
        p.show();
        QVERIFY(p.passoExibicao());
        p.abreGerador();
        QPointer<JanelaGerador> primeira = p.geradorAtual();
        // Chosen without a run, so it is not remembered; the second window must show -1, which
        // proves it is new.
        primeira->CbMes->setCurrentIndex(2);
        p.abreGerador();
        // The first window is deleted only here; before this both may still be in the area.
        esvazia();
        QVERIFY(!primeira);
        QCOMPARE(p.areaMdi()->subWindowList().size(), 1);
        QCOMPARE(p.geradorAtual()->CbMes->currentIndex(), -1);
    }

    void paineisDaBarraDeEstado()
    {
        Ambiente3 a;
        EXIGE_AMBIENTE(a);
        TFrmPrincipalPA8 p(*a.dm, a.msg);
        // The panels are filled by this step, which is called here without showing the window.
        QVERIFY(p.passoExibicao());
        QCOMPARE(p.textoPainel(TFrmPrincipalPA8::Letreiro), QStringLiteral("Tribunal de Contas dos Municípios do Pará"));
        QCOMPARE(p.textoPainel(TFrmPrincipalPA8::Exercicio), QStringLiteral("Ex: 2015"));
        // The hour may have one digit or two; minutes and seconds always have two.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d\\d:\\d\\d$"))
                    .match(p.textoPainel(TFrmPrincipalPA8::Relogio)).hasMatch());
        QVERIFY(p.textoPainel(TFrmPrincipalPA8::Data).contains(QString::number(QDate::currentDate().year())));
        QCOMPARE(p.textoPainel(TFrmPrincipalPA8::Versao), QStringLiteral("Vrs: ") + VersaoExe());
        QCOMPARE(p.textoPainel(TFrmPrincipalPA8::Cliente),
                 QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO ARAGUAIA DO NORTE"));
    }

    // --- a run inside the window

    // Closing the window, pressing "Confirmar" again or asking for a new
    // generator during a run: the run is cancelled or left alone, never
    // destroyed under its own feet, and only one run happens.
    void acaoDuranteAGeracao_data()
    {
        // `cancela` tells whether the run must end as failed, `janelaFecha` whether the generator
        // must be gone afterwards. They differ for "Cancelar", which stops the run and leaves its
        // window open.
        QTest::addColumn<QString>("acao");
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<bool>("janelaFecha");
        QTest::newRow("fechar a janela") << "fechar" << true << true;
        QTest::newRow("botão Cancelar") << "cancelar" << true << false;
        QTest::newRow("Confirmar de novo") << "confirmar" << false << false;
        QTest::newRow("Gerador TXT") << "gerador" << false << false;
        QTest::newRow("sair") << "sair" << true << true;
        QTest::newRow("fechar a principal: não") << "principal-não" << false << false;
        QTest::newRow("fechar a principal: sim") << "principal-sim" << true << true;
    }
    void acaoDuranteAGeracao()
    {
        QFETCH(QString, acao);
        QFETCH(bool, cancela);
        QFETCH(bool, janelaFecha);
        Ambiente3 a(DuasEntidades);
        EXIGE_AMBIENTE(a);
        QTemporaryDir saida;
        TFrmPrincipalPA8 p(*a.dm, a.msg);
        p.show();
        QVERIFY(p.passoExibicao());
        p.abreGerador();
        QPointer<JanelaGerador> g = p.geradorAtual();
        // The frame in the MDI area is watched apart from the generator inside it: both must go,
        // or both stay.
        QPointer<QMdiSubWindow> sub = p.filhoAtual();
        g->CbMes->setCurrentIndex(0);
        g->edtLocal->setText(saida.path() + QLatin1Char('/'));

        bool agiu = false;
        bool executavaAoAgir = false;
        QString textoBotao;
        // Queued before the click that starts the run, it fires when the run first lets events
        // through, so the action happens in the middle of it.
        QTimer::singleShot(0, &p, [&] {
            agiu = true;
            // Noted at that moment and checked at the end: without it, an action that came too
            // late would pass for one taken during the run.
            executavaAoAgir = g && g->emExecucao();
            textoBotao = g ? g->btFechar->text() : QString();
            if (acao == QLatin1String("fechar"))
                sub->close();
            else if (acao == QLatin1String("cancelar"))
                g->btFechar->click();
            else if (acao == QLatin1String("confirmar"))
                g->confirma();
            else if (acao == QLatin1String("gerador"))
                p.abreGerador();
            else if (acao == QLatin1String("sair"))
                p.sair();
            else if (acao.startsWith(QLatin1String("principal"))) {
                // The answer is scripted just before closing, as the question about the run in
                // progress comes inside close().
                a.msg.respostas = {acao.endsWith(QLatin1String("sim")) ? Resposta::Sim : Resposta::Nao};
                p.close();
            }
            // The window is still there while the run goes on.
            QVERIFY(g);
        });
        QSignalSpy fim(g.data(), &JanelaGerador::geracaoTerminada);
        // Returns only when the run is over, so the checks that follow need no waiting.
        g->btConfirmar->click();
        QVERIFY(agiu);
        QVERIFY(executavaAoAgir);
        QCOMPARE(textoBotao, QStringLiteral("Cancela&r"));
        QCOMPARE(fim.size(), 1);
        const auto resultado = fim.first().first().value<ExecucaoGeracao::Resultado>();

        const QStringList textos = a.msg.textos();
        // A run ends with one of these three messages, so counting them counts the runs: two would
        // mean that a second "Confirmar" or generator got through.
        const auto finais = std::count_if(textos.begin(), textos.end(), [](const QString &t) {
            return t.startsWith(QStringLiteral("Erro na Geração dos Arquivos!"))
                || t.startsWith(QStringLiteral("Existem Arquivos Gerados com Erro!"))
                || t.startsWith(QStringLiteral("Arquivos Gerados com Sucesso!"));
        });
        QCOMPARE(finais, 1);
        // A cancelled run reports itself as failed, by the signal's result; a run left alone must
        // end otherwise, with or without logged errors.
        if (cancela)
            QCOMPARE(resultado, ExecucaoGeracao::Resultado::Falhou);
        else
            QVERIFY2(resultado != ExecucaoGeracao::Resultado::Falhou, qPrintable(textos.join(QLatin1Char('|'))));
        if (acao == QLatin1String("gerador"))
            QVERIFY(textos.contains(QStringLiteral("Aguarde o fim da geração em andamento.")));
        if (acao == QLatin1String("sair"))
            QVERIFY(!textos.contains(QStringLiteral("Deseja Finalizar o Módulo TCM/PA?")));
        if (acao.startsWith(QLatin1String("principal")))
            QVERIFY(textos.contains(
                QStringLiteral("Há uma geração em andamento.\rDeseja cancelá-la e finalizar o Módulo TCM/PA?")));

        // The deletion of the closed windows is held back until here, after the run has left the
        // generator's code.
        esvazia();
        QCOMPARE(!g, janelaFecha);
        QCOMPARE(!sub, janelaFecha);
        // A window that stays must be ready for another run: the button reads "Fechar" again,
        // "Confirmar" is enabled and no wait cursor is left on.
        if (!janelaFecha) {
            QCOMPARE(p.geradorAtual(), g.data());
            QCOMPARE(g->btFechar->text(), QStringLiteral("Fecha&r"));
            QVERIFY(g->btConfirmar->isEnabled());
            QVERIFY(QApplication::overrideCursor() == nullptr);
        }
    }

    // The log tab shows one row per distinct problem (file, description and
    // hint) with its count, its entries below it; every entry stays there.
    void logAgrupaProblemasIguais()
    {
        const auto entrada = [](const char *arquivo, int registro, const char *descricao) {
            EntradaLog e;
            e.ARQUIVO = QString::fromUtf8(arquivo);
            e.REGISTRO = registro;
            e.DESCRICAO = QString::fromUtf8(descricao);
            return e;
        };
        // The entry for "000" comes between equal ones of "010", so grouping only neighbours would
        // give three rows instead of two.
        const QVector<EntradaLog> log{entrada("010", 1, "Contador não informado"),
                                      entrada("010", 2, "Contador não informado"),
                                      entrada("000", 1, "Código do Municipio"),
                                      entrada("010", 3, "Contador não informado")};
        // Filled at once (the end of a run) and entry by entry (during it): the same rows.
        for (const bool aosPoucos : {false, true}) {
            ModeloLog m;
            if (aosPoucos) {
                for (const EntradaLog &e : log)
                    m.adiciona(e);
            } else {
                m.define(log);
            }
            // Four entries in two rows: three times "Contador não informado" and once "Código do
            // Municipio", in the order each first appeared.
            QCOMPARE(m.rowCount(), 2);
            QCOMPARE(m.totalEntradas(), 4);
            QCOMPARE(m.index(0, ModeloLog::Ocorrencias).data().toInt(), 3);
            QCOMPARE(m.index(1, ModeloLog::Ocorrencias).data().toInt(), 1);
            QCOMPARE(m.rowCount(m.index(0, 0)), 3);
            QCOMPARE(m.rowCount(m.index(1, 0)), 0); // once: nothing below it
            // Entry 3, the last one, joins the first group although the second was opened before
            // it came; it must be found below row 0 with its own record number, 3.
            const QModelIndex quarta = m.indiceDaEntrada(3, ModeloLog::Registro);
            QCOMPARE(quarta.parent(), m.index(0, 0));
            QCOMPARE(quarta.data().toInt(), 3);
            QCOMPARE(m.entrada(quarta)->REGISTRO, 3);
            // An entry that occurs once has no child of its own, so its index is the group's row
            // itself: entry 2 is row 1.
            QCOMPARE(m.indiceDaEntrada(2, 0), m.index(1, 0));
        }
    }

    // After a run with logged problems the log tab shows, on its first entry.
    void logDeErrosAposGeracao()
    {
        // Without the municipality's code a run ends with logged errors, which is what brings the
        // log tab forward.
        Ambiente3 a(DuasEntidades + QStringLiteral("UPDATE CADCLI SET COD_MUNIC = NULL;"));
        EXIGE_AMBIENTE(a);
        QTemporaryDir saida;
        JanelaGerador j(*a.dm);
        j.show();
        j.CbMes->setCurrentIndex(0);
        j.edtLocal->setText(saida.path() + QLatin1Char('/'));
        j.btConfirmar->click();
        QVERIFY2(a.msg.textos().join(QLatin1Char('|')).startsWith(QStringLiteral("Existem Arquivos Gerados com Erro!")),
                 qPrintable(a.msg.textos().join(QLatin1Char('|'))));
        QCOMPARE(j.abas->currentWidget(), j.abaLog);
        QVERIFY(j.modeloLog->rowCount() >= 1);
        QCOMPARE(j.grdLog->currentIndex().row(), 0);
        // The entries are compared, not the rows: the model shows equal ones as one row, so
        // rowCount() may be smaller than the log.
        QCOMPARE(j.modeloLog->totalEntradas(), int(j.gerador().CdsLog().size()));
        const QModelIndex primeira = j.modeloLog->index(0, ModeloLog::Descricao);
        QCOMPARE(primeira.data().toString(), j.gerador().CdsLog().first().DESCRICAO);
        // The chosen row's description and hint are read whole below the grid.
        QVERIFY(j.lbDetalheLog->text().contains(j.gerador().CdsLog().first().DESCRICAO.toHtmlEscaped()));
        QVERIFY(j.lbDetalheLog->text().contains(j.gerador().CdsLog().first().RESOLVER.toHtmlEscaped()));

        // Progress list: one line per block, none left open.
        QVERIFY(j.lstArqs->topLevelItemCount() > 0);
        for (int i = 0; i < j.lstArqs->topLevelItemCount(); ++i)
            QVERIFY(!j.lstArqs->topLevelItem(i)->text(2).isEmpty());

        // A run refused by its checks (no entity) keeps the previous log.
        const int linhas = j.modeloLog->rowCount();
        // With no entity to choose, the run is refused before it starts, and the only message must
        // be the one that says so.
        j.cbent->clear();
        a.msg.mostradas.clear();
        j.btConfirmar->click();
        QCOMPARE(a.msg.textos(), QStringList{QStringLiteral("Selecione a Entidade!")});
        QCOMPARE(j.modeloLog->rowCount(), linhas);
    }
};

// Creates the QApplication the windows need and runs the slots. The moc file is included after it
// because the class is declared in a .cpp, where its generated code can see it.
QTEST_MAIN(TstJanelas)
#include "tst_janelas.moc"
