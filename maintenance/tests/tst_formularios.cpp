// The municipality, entities and budget-unit forms, the organ lookup and the
// main window's way into them: headless, driven by clicks and key presses,
// read back from the fixture database.
#include "BancoTeste.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "maintenance/CicloEdicao.h"
#include "maintenance/FrmCodigosTcm.h"
#include "maintenance/FrmEntidade.h"
#include "maintenance/FrmLocOrgao.h"
#include "maintenance/FrmMunic.h"
#include "maintenance/FrmUnidOrc.h"
#include "maintenance/FrmCargos.h"
#include "maintenance/FrmEmpenho.h"
#include "maintenance/FrmLicitacao.h"
#include "maintenance/FrmLocHisto.h"
#include "maintenance/FrmRelaciona.h"
#include "maintenance/GradeDataset.h"
#include "maintenance/Rotulos.h"
#include "shell/JanelaArquivo.h"
#include "shell/JanelaGerador.h"
#include "shell/PrincipalPA8.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QToolBox>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include "BaseConectada.h"
#include <functional>
#include <memory>

namespace {

using Fixture = BaseConectada;

// A macro rather than a helper function, because QVERIFY2 returns from the function it stands in:
// expanded inside a test it ends that test, with the fixture's own error text as the message.
#define EXIGE(a) QVERIFY2((a).ok(), qPrintable((a).erro))

// Neither row sets CODAUDESP, so both entities start without a court code. Tests that need an
// existing code append an UPDATE to this string.
const QString DuasEntidades = QStringLiteral(
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA MUNICIPAL', 1);"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'FUNDO MUNICIPAL DE SAÚDE', 2);");

// Ordered by NOME: A (02), B (99, none), C (99, 555), D (99, none), E (02, none).
const QString Unidades = QStringLiteral(
    "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO) VALUES ('02', '001', '01', 'A GABINETE', '0200101');"
    "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO) VALUES ('99', '099', '01', 'B EXTRA', '9909901');"
    "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO, CODAUDESP) VALUES ('99', '099', '02', 'C CONSIG', '9909902', 555);"
    "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO) VALUES ('99', '099', '03', 'D DEPOSITOS', '9909903');"
    "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO) VALUES ('02', '005', '01', 'E SAUDE', '0200501');");

// Watchers still waiting when a test ends (none opened); cleanup() drops them.
QList<QPointer<QTimer>> vigias;

// Runs `acao` on the next modal window, once it is open (exec() blocks the test).
void noProximoModal(std::function<void(QWidget *)> acao, QStringList *abertos = nullptr)
{
    // Allocated on the heap without a parent because noProximoModal returns long before the timer
    // fires. The QPointer in `vigias` turns null once the timer deletes itself.
    auto *t = new QTimer;
    vigias << t;
    t->setInterval(20);
    // `abertos` is captured as a pointer, so the caller's list must still be alive when the window
    // opens. The watcher has to be armed before the key or click that opens the window, since that
    // call does not return while exec() runs.
    QObject::connect(t, &QTimer::timeout, [t, acao, abertos] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m)
            return;
        // Stopped before `acao` runs: the action can process events itself, and a timer still
        // running could fire again on the same window. deleteLater is used because this code runs
        // inside the timer's own signal.
        t->stop();
        t->deleteLater();
        // The title is taken before the action, which may close the window.
        if (abertos)
            *abertos << m->windowTitle();
        acao(m);
    });
    t->start();
}

// In the organ lookup: `descidas` rows down from the first, then "&Confirmar".
std::function<void(QWidget *)> escolheOrgao(int descidas, int *linhas = nullptr)
{
    // Captured by value because the lambda runs after this function has returned. With the
    // fixture's organs of municipality 123, n rows down yields code 1231 + n: 0 gives 1231, 1
    // gives 1232, 4 gives 1235.
    return [=](QWidget *m) {
        auto *f = qobject_cast<TFrmLocOrgao *>(m);
        QVERIFY(f);
        // Read before the confirm click, while the lookup and its dataset are still open. The
        // caller can use the count as soon as its F2 key press returns.
        if (linhas)
            *linhas = f->orgaos().recordCount();
        for (int i = 0; i < descidas; ++i)
            QTest::keyClick(f->grade(), Qt::Key_Down);
        QTest::mouseClick(f->btConfirmar, Qt::LeftButton);
    };
}

// Returns the first column of every row, in the order the SQL gives. Nulls are turned into an
// invalid QVariant so that expected lists can write plain `QVariant()` whatever the column type.
QVariantList coluna(BancoTeste &b, const QString &sql)
{
    QVariantList l;
    for (const QVariantList &r : b.consulta(sql))
        l << (r.value(0).isNull() ? QVariant() : r.value(0)); // a null of any type reads as no value
    return l;
}

// Ordered by EMPRESA, so position 0 is entity 1 and position 1 is entity 2. It reads the table and
// not the form's dataset, which lets a test tell a stored code from a pending one.
QVariantList codigosEntidades(BancoTeste &b)
{
    return coluna(b, QStringLiteral("SELECT CODAUDESP FROM TABEMPRESA ORDER BY EMPRESA"));
}

// Uses show() and not exec(), so the test keeps control after the form opens. Waiting for
// activation matters to the checks on keyboard focus, as a window that is not active has no focus
// widget.
void abre(QDialog &f)
{
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
}

// Finds the column by field name, so the tests do not depend on the column order. The row made
// current here is the record that F2 then fills.
void vaiParaLinha(GradeDataset *g, int linha)
{
    g->setCurrentIndex(g->model()->index(linha, g->colunaDoCampo(QStringLiteral("CODAUDESP"))));
}

// Builds one window of the program on the fixture's data module.
using Fabrica = std::function<QWidget *(TDM &, ServicoMensagens &)>;

} // namespace

// Has to stand at global scope, outside the unnamed namespace. It lets a Fabrica travel in a
// QVariant, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(Fabrica)

class TstFormularios : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this slot after each test function and after each data row. A watcher left over
    // from a test where nothing opened would otherwise act on the first modal window of a later
    // one.
    void cleanup()
    {
        // Watchers that already fired are null here, and deleting a null pointer does nothing.
        for (const QPointer<QTimer> &t : std::as_const(vigias))
            delete t.data();
        vigias.clear();
    }

    // --- every window

    // Each window fits a 1024x768 screen and names every input by its label
    // (the buddy a screen reader reads).
    void janelasCabemEEntradasTemRotulo_data()
    {
        // The lambdas give constructors with different parameters one signature: JanelaGerador
        // takes only the data module, JanelaArquivo only the message service. Each returns a new
        // window that the caller owns.
        QTest::addColumn<Fabrica>("fabrica");
        QTest::newRow("Cód.Municipio") << Fabrica([](TDM &d, ServicoMensagens &m) { return new TFrmMunic(d, m); });
        QTest::newRow("Entidades") << Fabrica([](TDM &d, ServicoMensagens &m) { return new TFrmEntidade(d, m); });
        QTest::newRow("Unidade Orçam.") << Fabrica([](TDM &d, ServicoMensagens &m) { return new TFrmUnidOrc(d, m); });
        QTest::newRow("Cargos") << Fabrica([](TDM &d, ServicoMensagens &m) { return new TFrmCargos(d, m); });
        QTest::newRow("Relacionar") << Fabrica([](TDM &d, ServicoMensagens &m) { return new TFrmRelaciona(d, m); });
        QTest::newRow("Licitações") << Fabrica([](TDM &d, ServicoMensagens &m) { return new TFrmLicitacao(d, m); });
        QTest::newRow("Empenho") << Fabrica([](TDM &d, ServicoMensagens &m) { return new TFrmEmpenho(d, m); });
        QTest::newRow("Pesquisa de Históricos")
            << Fabrica([](TDM &d, ServicoMensagens &m) { return new TFrmLocHisto(d, m); });
        QTest::newRow("Gerador TXT") << Fabrica([](TDM &d, ServicoMensagens &) { return new JanelaGerador(d); });
        QTest::newRow("Abrir Arquivo") << Fabrica([](TDM &, ServicoMensagens &m) { return new JanelaArquivo(m); });
        QTest::newRow("principal") << Fabrica([](TDM &d, ServicoMensagens &m) { return new TFrmPrincipalPA8(d, m); });
    }
    void janelasCabemEEntradasTemRotulo()
    {
        QFETCH(Fabrica, fabrica);
        Fixture a(DuasEntidades);
        EXIGE(a);
        // Declared after the fixture, so the window is destroyed first and never outlives the data
        // module and message service it was built on.
        std::unique_ptr<QWidget> w(fabrica(*a.dm, a.msg));
        // Its smallest and its first size, leaving room for a task bar and the frame.
        for (const QSize tamanho : {w->minimumSizeHint().expandedTo(w->minimumSize()), w->size()})
            QVERIFY2(tamanho.width() <= 1024 - 16 && tamanho.height() <= 768 - 60,
                     qPrintable(QStringLiteral("%1x%2").arg(tamanho.width()).arg(tamanho.height())));
        QCOMPARE(EntradasSemRotulo(w.get()), QStringList());
    }

    // --- entities

    void codigoParaDuasEntidadesNumaTransacao()
    {
        // Two codes are picked in one edit: entity 1 gets the organ one row down (1232), entity 2
        // the one two rows down (1233). The table must stay empty of codes until the confirm click
        // stores both.
        Fixture a(DuasEntidades);
        EXIGE(a);
        TFrmEntidade f(*a.dm, a.msg);
        abre(f);
        QVERIFY(!f.btConfirmar->isEnabled());
        QTest::mouseClick(f.btAlterar, Qt::LeftButton);
        QCOMPARE(f.btFechar->text(), QStringLiteral("Cancela&r"));
        int linhas = 0;
        // Armed before F2 because the key press returns only after the lookup has closed. For the
        // same reason `linhas` is already filled on the next line.
        noProximoModal(escolheOrgao(1, &linhas));
        QTest::keyClick(f.grade(), Qt::Key_F2);
        QCOMPARE(linhas, 5); // only the organs of municipality 123
        QTest::keyClick(f.grade(), Qt::Key_Down);
        noProximoModal(escolheOrgao(2));
        QTest::keyClick(f.grade(), Qt::Key_F2);
        // Both codes are picked by now but live only in the dataset; the table still holds none.
        QCOMPARE(codigosEntidades(a.banco), (QVariantList{QVariant(), QVariant()}));
        QTest::mouseClick(f.btConfirmar, Qt::LeftButton);
        QCOMPARE(a.msg.textos(), QStringList{"Registro(s) alterado(s) com sucesso!!!"});
        QCOMPARE(codigosEntidades(a.banco), (QVariantList{1232, 1233}));
        // The confirmation must end its own transaction and take the form back to browse mode,
        // with the button captions and the grid's editing state following.
        QVERIFY(!a.dm->Conexao.emTransacao());
        QCOMPARE(f.btFechar->text(), QStringLiteral("Fecha&r"));
        QVERIFY(!f.btConfirmar->isEnabled());
        QVERIFY(!f.grade()->edicaoNaGrade());
    }

    // Esc with a picked code asks whether to save it: "Cancelar" keeps the
    // form and the code, "Não" drops the code and leaves, "Sim" saves it
    // and leaves.
    void escComCodigoEscolhido_data()
    {
        // `fica` means that the form stays open, still in edit mode. An invalid QVariant in
        // `gravado` means that entity 1 has no code in the table afterwards.
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("fica");
        QTest::addColumn<QVariant>("gravado");
        QTest::newRow("Cancelar") << int(Resposta::Cancelar) << true << QVariant();
        QTest::newRow("Não") << int(Resposta::Nao) << false << QVariant();
        QTest::newRow("Sim") << int(Resposta::Sim) << false << QVariant(1232);
    }
    void escComCodigoEscolhido()
    {
        QFETCH(int, resposta);
        QFETCH(bool, fica);
        QFETCH(QVariant, gravado);
        Fixture a(DuasEntidades);
        EXIGE(a);
        TFrmEntidade f(*a.dm, a.msg);
        abre(f);
        QTest::mouseClick(f.btAlterar, Qt::LeftButton);
        noProximoModal(escolheOrgao(1));
        QTest::keyClick(f.grade(), Qt::Key_F2);
        // The answer is queued before Esc, since the question is asked and answered while the key
        // press is being handled.
        a.msg.respostas = {Resposta(resposta)};
        QTest::keyClick(f.grade(), Qt::Key_Escape);
        QCOMPARE(a.msg.textos().value(0), QStringLiteral("Deseja gravar as alterações?"));
        QCOMPARE(f.isVisible(), fica);
        QCOMPARE(f.ciclo()->emEdicao(), fica);
        // The count is 0 both after "Não", where the change is dropped, and after "Sim", where it
        // is applied. Only the table read on the next line tells them apart: no value against
        // 1232.
        QCOMPARE(a.dm->CdsEntidade.changeCount(), fica ? 1 : 0);
        QCOMPARE(codigosEntidades(a.banco).value(0), gravado);
    }

    void cancelarRestauraOBanco()
    {
        // Entity 1 starts with 1231 so that a restored code can be told from one that was merely
        // cleared.
        Fixture a(DuasEntidades + QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = 1231 WHERE EMPRESA = 1;"));
        EXIGE(a);
        TFrmEntidade f(*a.dm, a.msg);
        abre(f);
        QTest::mouseClick(f.btAlterar, Qt::LeftButton);
        // Four rows down is the last of the five organs, code 1235.
        noProximoModal(escolheOrgao(4));
        QTest::keyClick(f.grade(), Qt::Key_F2);
        QCOMPARE(a.dm->CdsEntidade.asString(QStringLiteral("CODAUDESP")), QStringLiteral("1235"));
        // In edit mode this button is "Cancelar": the click ends the edit and leaves the form
        // open.
        QTest::mouseClick(f.btFechar, Qt::LeftButton);
        QVERIFY(f.isVisible());
        QVERIFY(!f.ciclo()->emEdicao());
        // asString reads the current record, so the dataset is moved to entity 1 before the
        // comparison.
        a.dm->CdsEntidade.first();
        QCOMPARE(a.dm->CdsEntidade.asString(QStringLiteral("CODAUDESP")), QStringLiteral("1231"));
        QCOMPARE(a.dm->CdsEntidade.changeCount(), 0);
        QCOMPARE(codigosEntidades(a.banco), (QVariantList{1231, QVariant()}));
        // Unlike Esc, the cancel button drops the picked code without asking.
        QVERIFY(a.msg.textos().isEmpty());
    }

    void entidadeAlteradaPorOutraConexaoDesfazAConfirmacao()
    {
        // Entity 1 is changed without a conflict and entity 2 with one. The confirmation has to
        // store both or neither, so the conflict on the second must also undo the update of the
        // first.
        Fixture a(DuasEntidades);
        EXIGE(a);
        TFrmEntidade f(*a.dm, a.msg);
        abre(f);
        QTest::mouseClick(f.btAlterar, Qt::LeftButton);
        noProximoModal(escolheOrgao(0));
        QTest::keyClick(f.grade(), Qt::Key_F2);
        vaiParaLinha(f.grade(), 1);
        noProximoModal(escolheOrgao(1));
        QTest::keyClick(f.grade(), Qt::Key_F2);
        // Another workstation gives the second entity a court code meanwhile.
        a.banco.executa(QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = 1299 WHERE EMPRESA = 2"));
        QTest::mouseClick(f.btConfirmar, Qt::LeftButton);
        QCOMPARE(a.msg.textos().size(), 1);
        QVERIFY2(a.msg.textos().first().startsWith(QStringLiteral("Outra estação de trabalho alterou este registro")),
                 qPrintable(a.msg.textos().first()));
        QCOMPARE(a.msg.mostradas.constLast().icone, Icone::Aviso);
        // Entity 1 is back to no value although its own update met no conflict, and entity 2 keeps
        // the other workstation's 1299.
        QCOMPARE(codigosEntidades(a.banco), (QVariantList{QVariant(), 1299}));
        QVERIFY(!a.dm->Conexao.emTransacao());
        // A failed confirmation loses no work: the form stays in edit mode with both changes
        // pending, and confirming remains possible.
        QVERIFY(f.ciclo()->emEdicao());
        QCOMPARE(a.dm->CdsEntidade.changeCount(), 2);
        QVERIFY(f.btConfirmar->isEnabled());
    }

    void f2SoEmEdicaoEDigitarNaCelulaNaoMuda()
    {
        Fixture a(DuasEntidades);
        EXIGE(a);
        TFrmEntidade f(*a.dm, a.msg);
        abre(f);
        QStringList abertos;
        // This watcher serves the whole test. It must find nothing while the form is in browse
        // mode, then stays armed and closes the lookup opened by the last F2.
        noProximoModal([](QWidget *m) { static_cast<QDialog *>(m)->reject(); }, &abertos);
        QTest::keyClick(f.grade(), Qt::Key_F2);
        // A lookup runs modally inside the key's handler, so it would have
        // opened (and been closed by the watcher) before the key returned;
        // the posted events are flushed for one opened later.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(abertos.isEmpty()); // browse mode: nothing opens
        QTest::mouseClick(f.btAlterar, Qt::LeftButton);
        // Puts the current cell on the code column, so the typed digits are aimed at the field
        // that must not change.
        vaiParaLinha(f.grade(), 0);
        QTest::keyClicks(f.grade(), QStringLiteral("999"));
        // Return would commit an editor if the typing had opened one, so the change count is
        // checked after it.
        QTest::keyClick(f.grade(), Qt::Key_Return);
        QCOMPARE(a.dm->CdsEntidade.changeCount(), 0);
        QVERIFY(a.dm->CdsEntidade.isNull(QStringLiteral("CODAUDESP")));
        // The lookup is what opens with F2 in edit mode.
        QTest::keyClick(f.grade(), Qt::Key_F2);
        QTRY_COMPARE(abertos, QStringList{"Pesquisa Orgãos"});
    }

    // The organ code comes from the lookup only: in edit mode a code typed
    // or pasted (Ctrl+V) over the cell of either form opens no editor and
    // changes nothing, so no code the organ list lacks can be entered.
    void codigoDoOrgaoNaoSeDigitaNemCola_data()
    {
        // The four rows cross both forms with both ways of entering text, since the two forms are
        // expected to follow the same rule.
        QTest::addColumn<bool>("unidades");
        QTest::addColumn<bool>("colado");
        QTest::newRow("Entidades, digitado") << false << false;
        QTest::newRow("Entidades, colado") << false << true;
        QTest::newRow("Unidades Orçamentárias, digitado") << true << false;
        QTest::newRow("Unidades Orçamentárias, colado") << true << true;
    }
    void codigoDoOrgaoNaoSeDigitaNemCola()
    {
        QFETCH(bool, unidades);
        QFETCH(bool, colado);
        Fixture a(DuasEntidades + Unidades);
        EXIGE(a);
        // Held through the common base class, so one test body drives either form. It is declared
        // after the fixture and therefore destroyed before it.
        std::unique_ptr<FrmCodigosTcm> f;
        if (unidades)
            f = std::make_unique<TFrmUnidOrc>(*a.dm, a.msg);
        else
            f = std::make_unique<TFrmEntidade>(*a.dm, a.msg);
        abre(*f);
        QTest::mouseClick(f->btAlterar, Qt::LeftButton);
        QVERIFY(f->ciclo()->emEdicao());
        vaiParaLinha(f->grade(), 0);
        // Focus is set explicitly so that the later focus check means something: an opened cell
        // editor would take the focus away from the grid.
        f->grade()->setFocus();
        if (colado) {
            QApplication::clipboard()->setText(QStringLiteral("999"));
            QTest::keyClick(f->grade(), Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(f->grade(), QStringLiteral("999"));
        }
        QVERIFY(!f->grade()->editandoCelula());
        QCOMPARE(QApplication::focusWidget(), f->grade());
        // If an editor had slipped through, Return would post its text to the dataset, and the
        // checks below would then see the change.
        QTest::keyClick(f->grade(), Qt::Key_Return);
        Dataset &ds = f->grade()->dataset();
        QCOMPARE(ds.changeCount(), 0);
        QVERIFY(ds.asString(QStringLiteral("CODAUDESP")) != QLatin1String("999"));
        QVERIFY(a.msg.mostradas.isEmpty());
    }

    void alterarSemEntidades()
    {
        // The fixture is built without extra SQL, so TABEMPRESA has no rows. "Alterar" must then
        // show the notice and leave the form in browse mode.
        Fixture a;
        EXIGE(a);
        TFrmEntidade f(*a.dm, a.msg);
        abre(f);
        QTest::mouseClick(f.btAlterar, Qt::LeftButton);
        QCOMPARE(a.msg.textos(), QStringList{"Não existem registros para alterar!!!"});
        QCOMPARE(a.msg.mostradas.constLast().titulo, QStringLiteral("Informação"));
        QVERIFY(!f.ciclo()->emEdicao());
    }

    // --- organ lookup

    void arquivoDeOrgaosRuim_data()
    {
        QTest::addColumn<QByteArray>("conteudo"); // empty: no file
        // Three ways to fail: no file, a file that does not parse, and a well-formed packet with a
        // row for municipality 123 but no CODORGAO field. The last gets past the XML parsing and
        // fails only on the missing column.
        QTest::newRow("ausente") << QByteArray();
        QTest::newRow("não é XML") << QByteArray("isto não é um pacote de dados");
        QTest::newRow("sem CODORGAO")
            << QByteArray("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                          "<FIELD attrname=\"CODMUNICIPIO\" fieldtype=\"i4\"/>"
                          "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"100\"/>"
                          "</FIELDS></METADATA><ROWDATA><ROW CODMUNICIPIO=\"123\" DESCRICAO=\"X\"/>"
                          "</ROWDATA></DATAPACKET>");
    }
    void arquivoDeOrgaosRuim()
    {
        QFETCH(QByteArray, conteudo);
        Fixture a(DuasEntidades + QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = 1231 WHERE EMPRESA = 1;"));
        EXIGE(a);
        const QString arquivo = a.banco.tabdef() + QStringLiteral("TCMPA_ORGAO.XML");
        // The fixture supplies a good organ file, so it is removed for every row. The "ausente"
        // row then simply writes nothing in its place.
        QFile::remove(arquivo);
        if (!conteudo.isEmpty()) {
            // The block closes the file, and so flushes it, before the form tries to read it.
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(conteudo);
        }
        TFrmEntidade f(*a.dm, a.msg);
        abre(f);
        QTest::mouseClick(f.btAlterar, Qt::LeftButton);
        QStringList abertos;
        noProximoModal([](QWidget *m) { static_cast<QDialog *>(m)->reject(); }, &abertos);
        QTest::keyClick(f.grade(), Qt::Key_F2);
        QCOMPARE(a.msg.mostradas.size(), 1);
        QVERIFY2(a.msg.textos().constFirst().contains(QStringLiteral("TCMPA_ORGAO.XML")), qPrintable(a.msg.textos().constFirst()));
        QCOMPARE(a.msg.mostradas.constFirst().icone, Icone::Erro);
        // Sixty milliseconds cover about three of the watcher's 20 ms polls, enough to notice a
        // lookup that opens after the error message.
        QTest::qWait(60);
        QVERIFY(abertos.isEmpty());
        // A failed lookup must leave the existing code alone: 1231 is still there and nothing is
        // pending.
        QCOMPARE(a.dm->CdsEntidade.changeCount(), 0);
        QCOMPARE(a.dm->CdsEntidade.asString(QStringLiteral("CODAUDESP")), QStringLiteral("1231"));
    }

    void municipioSemOrgaosLimpaOCodigo()
    {
        // The first UPDATE has no WHERE, so both entities start with 1231. Municipality 777 has no
        // organs in the fixture's file, which makes the lookup open with an empty list.
        Fixture a(DuasEntidades + QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = 1231;"
                                                  "UPDATE CADCLI SET COD_MUNIC = 777;"));
        EXIGE(a);
        TFrmEntidade f(*a.dm, a.msg);
        abre(f);
        QTest::mouseClick(f.btAlterar, Qt::LeftButton);
        // Starts at -1 so that a count of 0 proves the lookup did open and was empty.
        int linhas = -1;
        noProximoModal(escolheOrgao(0, &linhas));
        QTest::keyClick(f.grade(), Qt::Key_F2);
        QCOMPARE(linhas, 0);
        QTest::mouseClick(f.btConfirmar, Qt::LeftButton);
        // Confirming an empty lookup clears the code of the current entity only: entity 1 ends
        // without a value and entity 2 keeps 1231.
        QCOMPARE(codigosEntidades(a.banco), (QVariantList{QVariant(), 1231}));
    }

    // --- budget units

    void replicacaoParaUnidadesDeExtra_data()
    {
        // `linha` is the grid row, counted from 0 in NOME order, so 0 is unit A and 1 is unit B.
        QTest::addColumn<int>("linha");         // unit given the code
        QTest::addColumn<QList<Resposta>>("respostas");
        QTest::addColumn<QStringList>("perguntas");
        QTest::addColumn<QVariantList>("codigos"); // by NOME
        const QString pergunta = QStringLiteral("Deseja replicar para todas as Unidades de Extra?");
        const QVariant n;
        // B is in PODER 99 and gets 1232. Answering yes copies it to D, which is also in 99 and
        // has no code. C keeps its own 555, and A and E, in PODER 02, are not touched.
        QTest::newRow("extra, sim") << 1 << QList<Resposta>{Resposta::Sim} << QStringList{pergunta}
                                    << QVariantList{n, 1232, 555, 1232, n};
        // Answering no leaves the code on B alone, so D stays without a value.
        QTest::newRow("extra, não") << 1 << QList<Resposta>{Resposta::Nao} << QStringList{pergunta}
                                    << QVariantList{n, 1232, 555, n, n};
        // Unit A is in PODER 02, so no question is asked and only A receives 1232.
        QTest::newRow("outro poder") << 0 << QList<Resposta>{} << QStringList{} << QVariantList{1232, n, 555, n, n};
    }
    void replicacaoParaUnidadesDeExtra()
    {
        QFETCH(int, linha);
        QFETCH(QList<Resposta>, respostas);
        QFETCH(QStringList, perguntas);
        QFETCH(QVariantList, codigos);
        Fixture a(Unidades);
        EXIGE(a);
        // Queued before F2, because the replication question comes up while that key press is
        // still being handled.
        a.msg.respostas = respostas;
        TFrmUnidOrc f(*a.dm, a.msg);
        abre(f);
        QTest::mouseClick(f.btAlterar, Qt::LeftButton);
        vaiParaLinha(f.grade(), linha);
        noProximoModal(escolheOrgao(1));
        QTest::keyClick(f.grade(), Qt::Key_F2);
        // Only the replication question may have been shown so far; the success message comes with
        // the confirmation.
        QCOMPARE(a.msg.textos(), perguntas);
        if (respostas.value(0) == Resposta::Sim)
            QCOMPARE(f.grade()->currentIndex().row(), 0); // back on the first unit
        QTest::mouseClick(f.btConfirmar, Qt::LeftButton);
        // Only the last message is compared, since the replication question may stand before it in
        // the list.
        QCOMPARE(a.msg.textos().constLast(), QStringLiteral("Registro(s) alterado(s) com sucesso!!!"));
        // Read in NOME order to line up with the expected list, which runs from A to E.
        QCOMPARE(coluna(a.banco, QStringLiteral("SELECT CODAUDESP FROM TABUNIDADE ORDER BY NOME")), codigos);
    }

    // --- municipality code

    void codigoDoMunicipio_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QVariant>("gravado");
        QTest::newRow("número") << "4567" << QVariant(4567);
        // An emptied field must be stored as a null, not as 0.
        QTest::newRow("vazio grava sem valor") << "" << QVariant();
    }
    void codigoDoMunicipio()
    {
        QFETCH(QString, digitado);
        QFETCH(QVariant, gravado);
        Fixture a;
        EXIGE(a);
        TFrmMunic f(*a.dm, a.msg);
        abre(f);
        QCOMPARE(f.edtCodigo->text(), QStringLiteral("123"));
        QVERIFY(!f.edtCodigo->isEnabled());
        QTest::mouseClick(f.btAlterar, Qt::LeftButton);
        QVERIFY(f.edtCodigo->isEnabled());
        QCOMPARE(f.edtCodigo->text(), QStringLiteral("123")); // bound: kept by the mode switch
        f.edtCodigo->selectAll();
        // The explicit Delete is needed for the empty row: keyClicks with an empty string sends no
        // keys, so the selected "123" would otherwise stay in the field.
        QTest::keyClick(f.edtCodigo, Qt::Key_Delete);
        QTest::keyClicks(f.edtCodigo, digitado);
        QTest::mouseClick(f.btConfirmar, Qt::LeftButton);
        QCOMPARE(a.msg.textos(), QStringList{"Registro alterado com sucesso!!!"});
        QCOMPARE(coluna(a.banco, QStringLiteral("SELECT COD_MUNIC FROM CADCLI")), QVariantList{gravado});
        // The field still shows what was typed after the save, and it is locked again because edit
        // mode has ended.
        QCOMPARE(f.edtCodigo->text(), digitado);
        QVERIFY(!f.edtCodigo->isEnabled());
    }

    void cancelarCodigoDoMunicipio()
    {
        // The same button is clicked twice. The first click cancels the edit and puts 123 back in
        // the field; the second, now in browse mode, closes the form.
        Fixture a;
        EXIGE(a);
        TFrmMunic f(*a.dm, a.msg);
        abre(f);
        QTest::mouseClick(f.btAlterar, Qt::LeftButton);
        f.edtCodigo->selectAll();
        QTest::keyClicks(f.edtCodigo, QStringLiteral("999"));
        QTest::mouseClick(f.btFechar, Qt::LeftButton);
        QCOMPARE(f.edtCodigo->text(), QStringLiteral("123"));
        // The typed 999 never reaches the table.
        QCOMPARE(a.banco.valor(QStringLiteral("SELECT COD_MUNIC FROM CADCLI")), QVariant(123));
        QTest::mouseClick(f.btFechar, Qt::LeftButton);
        QVERIFY(!f.isVisible());
    }

    // --- main window

    void verificacoesDaJanelaPrincipal_data()
    {
        // Each row clicks one navigation button. Without a municipality code, both the entities
        // and the units button are expected to warn first and then open the municipality form in
        // place of the one asked for.
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("semArquivo");
        QTest::addColumn<QString>("mensagem");  // "" = none; "ARQUIVO" = the missing-file message
        QTest::addColumn<QString>("formulario"); // title of the form that opens, "" = none
        QTest::newRow("entidades") << "Entidades" << "" << false << "" << "Entidades";
        QTest::newRow("unidades") << "Unidade Orçam." << "" << false << "" << "Unidades Orçamentárias";
        QTest::newRow("sem arquivo") << "Entidades" << "" << true << "ARQUIVO" << "";
        QTest::newRow("sem código") << "Entidades" << "UPDATE CADCLI SET COD_MUNIC = NULL" << false
                                    << "Informe Primeiro o Código do Municipio!!!" << "Código do Municipio";
        QTest::newRow("unidades sem código") << "Unidade Orçam." << "UPDATE CADCLI SET COD_MUNIC = NULL" << false
                                             << "Informe Primeiro o Código do Municipio!!!" << "Código do Municipio";
        QTest::newRow("município") << "Cód.Municipio" << "" << false << "" << "Código do Municipio";
    }
    void verificacoesDaJanelaPrincipal()
    {
        QFETCH(QString, botao);
        QFETCH(QString, sql);
        QFETCH(bool, semArquivo);
        QFETCH(QString, mensagem);
        QFETCH(QString, formulario);
        Fixture a(sql);
        EXIGE(a);
        // Removed after the fixture has been built, as the fixture is what puts the file there.
        // The QVERIFY makes the test fail if there was nothing to remove.
        if (semArquivo)
            QVERIFY(QFile::remove(a.banco.tabdef() + QStringLiteral("TCMPA_ORGAO.XML")));
        TFrmPrincipalPA8 j(*a.dm, a.msg);
        QPushButton *b = j.botaoNavegacao(botao);
        QVERIFY(b);
        QStringList abertos;
        // Rejects whatever form opens, so that the button's handler can return. It fires once, so
        // `abertos` holds at most one title.
        noProximoModal([](QWidget *m) { static_cast<QDialog *>(m)->reject(); }, &abertos);
        // The test never shows the main window, and a child of a window that is not shown reports
        // itself as not visible. The name is therefore what sends the other buttons to click(),
        // which does not depend on visibility, while the units form is opened by a direct call.
        if (b->isVisible() || botao != QLatin1String("Unidade Orçam."))
            b->click();
        else
            j.abreUnidadeOrc(); // the hidden button
        // The message contains the path of the fixture's own folder, which is unknown when the
        // data rows are built, so the row holds a marker that is replaced here.
        if (mensagem == QLatin1String("ARQUIVO"))
            mensagem = QStringLiteral("Arquivo ") + a.banco.tabdef()
                       + QStringLiteral("TCMPA_ORGAO.XML não encontrado!!!\rEfetue a atualização dos Arquivos "
                                        "Auxiliares do Tabdef!!!");
        QCOMPARE(a.msg.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        if (formulario.isEmpty()) {
            // Gives the watcher about three polls to catch a form that opens late before
            // concluding that none did.
            QTest::qWait(60);
            QVERIFY(abertos.isEmpty());
        } else {
            QCOMPARE(abertos, QStringList{formulario});
        }
    }

    void botoesDaNavegacao()
    {
        Fixture a;
        EXIGE(a);
        TFrmPrincipalPA8 j(*a.dm, a.msg);
        // Shown first, because isVisible() would be false for every button of a window that is not
        // shown and the check on the units button would prove nothing.
        j.show();
        // The captions contain accented letters, so the narrow literals are converted explicitly
        // from UTF-8 before the lookup by text.
        for (const char *t : {"Gerador TXT", "Lanç. Manual", "Cód.Municipio", "Entidades", "Empenho", "Cargos"})
            QVERIFY2(j.botaoNavegacao(QString::fromUtf8(t)), t);
        // The button exists and can be found by its caption, but it stays hidden even while the
        // window is on screen.
        QVERIFY(!j.botaoNavegacao(QStringLiteral("Unidade Orçam."))->isVisible());
        QVERIFY(j.botaoNavegacao(QStringLiteral("Lanç. Manual"))->menu());
        QCOMPARE(j.botaoNavegacao(QStringLiteral("Lanç. Manual"))->menu()->actions().value(0)->text(),
                 QStringLiteral("1 - Licitações"));
        QCOMPARE(j.barraGrupos()->itemText(1), QStringLiteral("Parâmetros"));
        // The window starts with the first group open, so "Parâmetros", at index 1, is closed at
        // that point.
        QCOMPARE(j.barraGrupos()->currentIndex(), 0);
    }
};

// Creates the QApplication and runs every private slot as a test, apart from cleanup() and the
// `_data` slots. The .moc include is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
QTEST_MAIN(TstFormularios)
#include "tst_formularios.moc"
