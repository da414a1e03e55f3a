// The pieces every maintenance form is built from: the mode switch, the edit
// cycle over a table of the accounting database, the grid (sorting, row
// colours, cursor) and the keyboard moves between inputs. Headless, real
// widgets, a real fixture database.
#include "BancoTeste.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "maintenance/CicloEdicao.h"
#include "maintenance/DialogoManutencao.h"
#include "maintenance/EntradaData.h"
#include "maintenance/EntradasLicitacao.h"
#include "maintenance/GradeDataset.h"
#include "maintenance/ModoEdicao.h"
#include "maintenance/NavegacaoEntradas.h"
#include "maintenance/VinculoCampos.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Fixture for the tests that need a real table: a test database, scripted messages, the data
// module and one open Dataset. The constructor lets no Erro escape; it keeps the message in erro,
// so a test must check ok() before it touches dm, which stays null when the setup stops early.
struct Base {
    BancoTeste banco;
    MensagensRoteiro msg;
    std::unique_ptr<TDM> dm;
    Dataset tabela{QStringLiteral("CdsTeste")};
    QString erro;

    explicit Base(const QString &sql)
    {
        if (!banco.ok()) {
            erro = banco.erro();
            return;
        }
        try {
            // The rows go in before open(), because the table reads them at that moment and would
            // otherwise start without them.
            banco.executa(sql);
            dm = std::make_unique<TDM>(banco.ambiente(), msg);
            dm->Conexao.abre();
            tabela.setConexao(&dm->Conexao);
            tabela.setNomesEntreAspas(true);
            // ORDER BY EMPRESA fixes the row numbers the tests count on: with TresEntidades, row 0
            // is entity 1 and row 2 is entity 3. OBS is NOME cast to a text blob, which gives the
            // grid a memo column to refuse sorting on.
            tabela.setCommandText(QStringLiteral("SELECT EMPRESA, NOME, TIPO, CAST(NOME AS BLOB SUB_TYPE TEXT) AS OBS "
                                                 "FROM TABEMPRESA ORDER BY EMPRESA"));
            tabela.setTabelaAtualizacao(QStringLiteral("TABEMPRESA"));
            tabela.open();
        } catch (const Erro &e) {
            erro = e.mensagem();
        }
    }
    // The table works through dm->Conexao, so it is closed here, while the connection still
    // exists. Members are destroyed only after this body has run.
    ~Base() { tabela.close(); }
    bool ok() const { return erro.isEmpty(); }
};

// The names sort in the exact reverse of EMPRESA (ASSISTENCIA 3, CAMARA 2, PREFEITURA 1), so an
// ascending sort by NOME shows as 3, 2, 1 and cannot be taken for the initial order.
const QString TresEntidades = QStringLiteral(
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1);"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'CAMARA', 1);"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (3, 'ASSISTENCIA', 2);");

// A form editing NOME in its grid, with the three buttons of the cycle.
struct FormGrade {
    // Must stay the first member: the constructor's initializer passes &form as the grid's parent,
    // and members are built in order of declaration. The grid and the buttons are owned by the
    // form, so the raw pointers below are never deleted by hand.
    DialogoManutencao form;
    GradeDataset *grade;
    QPushButton *alterar, *confirmar, *fechar;
    CicloEdicao *ciclo;

    // Keeps references to the Base's table, data module and messages, so the Base has to be
    // declared before this object and outlive it.
    explicit FormGrade(Base &b) : grade(new GradeDataset(b.tabela, &form))
    {
        auto *l = new QVBoxLayout(&form);
        l->addWidget(grade);
        alterar = new QPushButton(QStringLiteral("&Alterar"), &form);
        confirmar = new QPushButton(QStringLiteral("&Confirmar"), &form);
        fechar = new QPushButton(&form);
        for (auto *bt : {alterar, confirmar, fechar})
            l->addWidget(bt);
        grade->setColunas({{QStringLiteral("EMPRESA"), QStringLiteral("Entidade")},
                           {QStringLiteral("NOME"), QStringLiteral("Descrição"), 0, false}});
        ciclo = new CicloEdicao(&form, *b.dm, b.tabela, b.msg);
        ciclo->setBotoes(alterar, confirmar, fechar);
        ciclo->setGrade(grade);
        ciclo->setMensagens(QStringLiteral("Erro ao alterar o(s) registro(s)!!!"),
                            QStringLiteral("Registro(s) alterado(s) com sucesso!!!"));
        form.setCiclo(ciclo);
        form.resize(500, 300);
        form.show();
        // The window must be active before a test types: digitaNome finds the cell editor through
        // QApplication::focusWidget(), which gives nothing while no window of the application is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Comes last, once the buttons, grid and messages are attached. The tests then expect
        // browse mode, with Confirmar disabled.
        ciclo->abre();
    }

    // Types a new name into the NOME cell of a row, as a user does.
    void digitaNome(int linha, const QString &nome)
    {
        const QModelIndex i = grade->model()->index(linha, grade->colunaDoCampo(QStringLiteral("NOME")));
        grade->setCurrentIndex(i);
        QTest::keyClick(grade, Qt::Key_A); // typing opens the cell editor
        // The grid creates the editor itself, so it is reached as the widget that took the focus.
        // If the cell did not open, the focus stays on the grid, the cast gives null and the check
        // below fails.
        auto *ed = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(ed);
        // Selecting everything makes the new name replace both the old value and whatever the
        // opening key left in the editor.
        ed->selectAll();
        QTest::keyClicks(ed, nome);
        QTest::keyClick(ed, Qt::Key_Return);
    }
};

// Asks the fixture database directly instead of the table under test, so edits still pending in
// the Dataset do not show up here. Comparing it with coluna() tells written values from unwritten
// ones.
QStringList nomesNoBanco(BancoTeste &b)
{
    QStringList l;
    for (const QVariantList &r : b.consulta(QStringLiteral("SELECT NOME FROM TABEMPRESA ORDER BY EMPRESA")))
        l << r.value(0).toString();
    return l;
}

// Reads the Dataset's own rows, pending edits included, in their current order. It addresses rows
// by number and makes no cursor move, which ordenaPeloTitulo relies on when it checks recNo()
// right after a call.
QStringList coluna(Dataset &ds, const QString &campo)
{
    QStringList l;
    for (int i = 0; i < ds.recordCount(); ++i)
        l << ds.valorEm(i, ds.fieldIndex(campo)).toString();
    return l;
}

} // namespace

// A macro and not a function, because a failed QVERIFY2 returns from the function it stands in;
// here that has to be the test itself, before it uses a half-built fixture. The report shows the
// stored error text.
#define EXIGE(b) QVERIFY2((b).ok(), qPrintable((b).erro))

// Qt Test runs each private slot as a test, and feeds the one named x from the rows of x_data. The
// class has no fields: each test builds its own fixture or form, so tests can be added, removed or
// run alone in any order.
class TstComportamentos : public QObject {
    Q_OBJECT

private slots:
    // --- mode switch

    void trocaDeModo_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("edicao");
        QTest::addColumn<bool>("habilitado");
        QTest::addColumn<QColor>("cor");     // invalid: not checked
        QTest::addColumn<QString>("texto");  // text left in the input (line edits and memos)
        // The expected colours come from the application palette, so the rows hold under whatever
        // style the tests run with.
        const QColor janela = QApplication::palette().color(QPalette::Base);
        const QColor botao = QApplication::palette().color(QPalette::Button);
        const QColor nada;
        for (bool e : {false, true}) {
            const char *m = e ? " (edição)" : " (navegação)";
            // The bound input keeps its text in both modes, unlike the free one in the next row,
            // whose text has to be gone. Each run performs both switches, so the empty text is
            // expected in edit mode too.
            QTest::newRow(QByteArray("vinculado") + m) << "vinculado" << e << e << (e ? janela : CorBloqueada) << "dado";
            QTest::newRow(QByteArray("livre") + m) << "livre" << e << e << (e ? janela : CorBloqueada) << "";
            QTest::newRow(QByteArray("memo") + m) << "memo" << e << e << (e ? janela : CorBloqueada) << "";
            // Tag 99 exempts a memo from the switch: it stays enabled and keeps its text in both
            // modes.
            QTest::newRow(QByteArray("memo 99") + m) << "memo99" << e << true << nada << "fica";
            QTest::newRow(QByteArray("caixa") + m) << "caixa" << e << e << (e ? janela : CorBloqueada) << "";
            QTest::newRow(QByteArray("marca") + m) << "marca" << e << e << nada << "";
            QTest::newRow(QByteArray("rapido") + m) << "rapido" << e << e << nada << "";
            // The three grids differ by tag. Tag 2 is enabled in edit mode; tag 55 takes the same
            // colours as tag 2 but is enabled in browse mode; the untagged one is both enabled and
            // given CorGrade in browse mode.
            QTest::newRow(QByteArray("grade 2") + m) << "grade2" << e << e << (e ? CorGrade : botao) << "";
            QTest::newRow(QByteArray("grade 55") + m) << "grade55" << e << !e << (e ? CorGrade : botao) << "";
            QTest::newRow(QByteArray("grade") + m) << "grade" << e << !e << (e ? botao : CorGrade) << "";
            // For buttons the name can outweigh the tag. Tag 2 ties btConfirmar to edit mode, yet
            // BtnOk with the same tag works in browse mode; without a tag btAlterar works in
            // browse mode, yet btncancel works in edit mode.
            QTest::newRow(QByteArray("confirmar") + m) << "btConfirmar" << e << e << nada << "";
            QTest::newRow(QByteArray("outro botão") + m) << "btAlterar" << e << !e << nada << "";
            QTest::newRow(QByteArray("BTNOK tag 2") + m) << "BtnOk" << e << !e << nada << "";
            QTest::newRow(QByteArray("btncancel") + m) << "btncancel" << e << e << nada << "";
        }
    }
    void trocaDeModo()
    {
        QFETCH(QString, nome);
        QFETCH(bool, edicao);
        QFETCH(bool, habilitado);
        QFETCH(QColor, cor);
        QFETCH(QString, texto);

        QWidget form;
        // Gives the widget to the form, which deletes it at the end of the test, and sets the name
        // and tag before any mode switch looks at them. The whole set is built for each row,
        // though only the widget called nome is checked.
        auto cria = [&](QWidget *w, const char *n, int tag = 0) {
            w->setParent(&form);
            w->setObjectName(QString::fromLatin1(n));
            defineTag(w, tag);
            return w;
        };
        auto *vinculado = static_cast<QLineEdit *>(cria(new QLineEdit(QStringLiteral("dado")), "vinculado"));
        // This property is what makes the input count as bound, so it has to be set before the
        // first switch; without it the text "dado" would be treated like that of the free input.
        vinculado->setProperty(PropriedadeCampo, QStringLiteral("NOME"));
        cria(new QLineEdit(QStringLiteral("some")), "livre");
        cria(new QPlainTextEdit(QStringLiteral("some")), "memo");
        cria(new QPlainTextEdit(QStringLiteral("fica")), "memo99", 99);
        auto *caixa = static_cast<QComboBox *>(cria(new QComboBox, "caixa"));
        caixa->addItems({QStringLiteral("A"), QStringLiteral("B")});
        cria(new QCheckBox, "marca");
        cria(new QToolButton, "rapido");
        cria(new QTableView, "grade2", 2);
        cria(new QTableView, "grade55", 55);
        cria(new QTableView, "grade");
        cria(new QPushButton, "btConfirmar", 2);
        cria(new QPushButton, "btAlterar");
        cria(new QPushButton, "BtnOk", 2);
        cria(new QPushButton, "btncancel");
        // The opposite mode first, so every setting is a change.
        edicao ? DesabilitaEdicao(&form) : HabilitaEdicao(&form);
        // Chosen between the two switches on purpose. In an edit row the final HabilitaEdicao must
        // leave item 1 selected; in a browse row the final DesabilitaEdicao must clear it to -1.
        caixa->setCurrentIndex(1);
        edicao ? HabilitaEdicao(&form) : DesabilitaEdicao(&form);

        auto *w = form.findChild<QWidget *>(nome);
        QVERIFY(w);
        QCOMPARE(w->isEnabled(), habilitado);
        if (cor.isValid())
            QCOMPARE(corFundo(w), cor);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            QCOMPARE(e->text(), texto);
        if (auto *m = qobject_cast<QPlainTextEdit *>(w))
            QCOMPARE(m->toPlainText(), texto);
        if (nome == QLatin1String("caixa"))
            QCOMPARE(caixa->currentIndex(), edicao ? 1 : -1);
    }

    // --- edit cycle

    void confirmaGravaTudoNumaTransacao()
    {
        Base b(TresEntidades);
        EXIGE(b);
        FormGrade f(b);
        QVERIFY(!f.confirmar->isEnabled());
        QTest::mouseClick(f.alterar, Qt::LeftButton);
        QVERIFY(f.ciclo->emEdicao());
        // One button serves as both cancel and close, and its caption tells which: "Cancela&r"
        // while editing, "Fecha&r" again after the confirm.
        QCOMPARE(f.fechar->text(), QStringLiteral("Cancela&r"));
        QVERIFY(f.grade->isEnabled());
        // Rows 0 and 2 are changed and row 1 is left alone, so the final comparison also shows
        // that an untouched row keeps its value.
        f.digitaNome(0, QStringLiteral("PREFEITURA MUNICIPAL"));
        f.digitaNome(2, QStringLiteral("FUNDO DE ASSISTENCIA"));
        // Nothing reaches the database before the confirm.
        QCOMPARE(nomesNoBanco(b.banco), (QStringList{"PREFEITURA", "CAMARA", "ASSISTENCIA"}));
        QTest::mouseClick(f.confirmar, Qt::LeftButton);
        QCOMPARE(b.msg.textos(), QStringList{"Registro(s) alterado(s) com sucesso!!!"});
        QCOMPARE(nomesNoBanco(b.banco), (QStringList{"PREFEITURA MUNICIPAL", "CAMARA", "FUNDO DE ASSISTENCIA"}));
        QVERIFY(!f.ciclo->emEdicao());
        // A transaction left open would still hold the rows after the form had gone back to browse
        // mode, so its end is checked apart from the written values.
        QVERIFY(!b.dm->Conexao.emTransacao());
        QCOMPARE(f.fechar->text(), QStringLiteral("Fecha&r"));
        QVERIFY(!f.confirmar->isEnabled());
        QVERIFY(f.alterar->isEnabled());
    }

    void linhaAlteradaPorOutraConexaoDesfazTudo()
    {
        Base b(TresEntidades);
        EXIGE(b);
        FormGrade f(b);
        QTest::mouseClick(f.alterar, Qt::LeftButton);
        f.digitaNome(0, QStringLiteral("NOVO 1"));
        f.digitaNome(1, QStringLiteral("NOVO 2"));
        // Someone else changes the second row meanwhile.
        b.banco.executa(QStringLiteral("UPDATE TABEMPRESA SET NOME = 'OUTRO USUARIO' WHERE EMPRESA = 2"));
        QTest::mouseClick(f.confirmar, Qt::LeftButton);
        QCOMPARE(b.msg.textos().size(), 1);
        // The message has to give the three values a user needs to decide: what was read (CAMARA),
        // what the database holds now (OUTRO USUARIO) and what was typed (NOVO 2).
        QVERIFY2(b.msg.textos().first().contains(QStringLiteral("era CAMARA, agora é OUTRO USUARIO (você informou "
                                                                 "NOVO 2)")),
                 qPrintable(b.msg.textos().first()));
        QCOMPARE(b.msg.mostradas.constLast().titulo, QStringLiteral("Atenção"));
        // The first row, written before the failure, is rolled back too.
        QCOMPARE(nomesNoBanco(b.banco), (QStringList{"PREFEITURA", "OUTRO USUARIO", "ASSISTENCIA"}));
        QVERIFY(!b.dm->Conexao.emTransacao());
        // A failed confirm keeps the form in edit mode with both typed rows still pending,
        // including row 0, whose write was undone, so nothing has to be typed again.
        QVERIFY(f.ciclo->emEdicao());
        QCOMPARE(b.tabela.changeCount(), 2);
        QCOMPARE(coluna(b.tabela, QStringLiteral("NOME")), (QStringList{"NOVO 1", "NOVO 2", "ASSISTENCIA"}));

        // Cancel reads what the database holds.
        QTest::mouseClick(f.fechar, Qt::LeftButton);
        QVERIFY(!f.ciclo->emEdicao());
        QVERIFY(f.form.isVisible());
        QCOMPARE(b.tabela.changeCount(), 0);
        QCOMPARE(coluna(b.tabela, QStringLiteral("NOME")), (QStringList{"PREFEITURA", "OUTRO USUARIO", "ASSISTENCIA"}));
        // In browse mode the same button closes the form.
        QTest::mouseClick(f.fechar, Qt::LeftButton);
        QVERIFY(!f.form.isVisible());
    }

    // Esc in edit mode asks first; "Não" drops the change and leaves.
    void escEmEdicaoPerguntaAntesDeSair()
    {
        Base b(TresEntidades);
        EXIGE(b);
        FormGrade f(b);
        QTest::mouseClick(f.alterar, Qt::LeftButton);
        f.digitaNome(0, QStringLiteral("DESCARTADO"));
        // The answer must be queued before the key is sent, because the question is asked and
        // answered inside keyClick, before it returns.
        b.msg.respostas = {Resposta::Nao};
        QTest::keyClick(&f.form, Qt::Key_Escape);
        QCOMPARE(b.msg.textos(), QStringList{QStringLiteral("Deseja gravar as alterações?")});
        QVERIFY(!f.form.isVisible());
        QVERIFY(!f.ciclo->emEdicao());
        // The table and the database are checked separately: the first shows that the pending edit
        // was dropped, the second that it was never written.
        QCOMPARE(coluna(b.tabela, QStringLiteral("NOME")).value(0), QStringLiteral("PREFEITURA"));
        QCOMPARE(nomesNoBanco(b.banco).value(0), QStringLiteral("PREFEITURA"));
    }

    void confirmarSemMudancaVoltaANavegacao()
    {
        Base b(TresEntidades);
        EXIGE(b);
        FormGrade f(b);
        QTest::mouseClick(f.alterar, Qt::LeftButton);
        QTest::mouseClick(f.confirmar, Qt::LeftButton);
        // Confirming with no pending change is not an error: it gives the usual success message,
        // ends edit mode and leaves no transaction open.
        QCOMPARE(b.msg.textos(), QStringList{"Registro(s) alterado(s) com sucesso!!!"});
        QVERIFY(!f.ciclo->emEdicao());
        QVERIFY(!b.dm->Conexao.emTransacao());
    }

    void alterarTabelaVazia()
    {
        Base b(QStringLiteral("DELETE FROM TABEMPRESA"));
        EXIGE(b);
        FormGrade f(b);
        QTest::mouseClick(f.alterar, Qt::LeftButton);
        // With no rows, Alterar stops at this message: the cycle does not enter edit mode and
        // Confirmar stays disabled.
        QCOMPARE(b.msg.textos(), QStringList{"Não existem registros para alterar!!!"});
        QCOMPARE(b.msg.mostradas.constLast().titulo, QStringLiteral("Informação"));
        QVERIFY(!f.ciclo->emEdicao());
        QVERIFY(!f.confirmar->isEnabled());
    }

    // --- grid

    void ordenaPeloTitulo()
    {
        Base b(TresEntidades);
        EXIGE(b);
        GradeDataset g(b.tabela);
        g.resize(600, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // Clicks the middle of a column's title and returns the resulting row order as EMPRESA
        // values. The position is taken from the header itself, so it follows the current column
        // widths and scrolling.
        auto clica = [&](const QString &campo) {
            QHeaderView *h = g.horizontalHeader();
            const int c = g.colunaDoCampo(campo);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
            return coluna(b.tabela, QStringLiteral("EMPRESA"));
        };
        // Starts on the last row, so that finding the cursor on row 0 after the first sort proves
        // it was moved there.
        g.setCurrentIndex(g.model()->index(2, 0));
        QCOMPARE(clica("NOME"), (QStringList{"3", "2", "1"}));   // ascending
        QCOMPARE(b.tabela.recNo(), 0);                             // on the first row
        QCOMPARE(g.currentIndex().row(), 0);
        QCOMPARE(clica("NOME"), (QStringList{"1", "2", "3"}));   // descending
        QCOMPARE(clica("NOME"), (QStringList{"3", "2", "1"}));   // ascending again
        QCOMPARE(clica("EMPRESA"), (QStringList{"1", "2", "3"})); // another title: ascending
        QCOMPARE(clica("OBS"), (QStringList{"1", "2", "3"}));     // memo: nothing
        g.setCamposSemOrdenacao({QStringLiteral("TIPO")});
        QCOMPARE(clica("TIPO"), (QStringList{"1", "2", "3"}));    // computed: nothing
        // The clicks on OBS and TIPO left EMPRESA as the sorted title, so this one reverses it to
        // 3, 2, 1. Had either click counted as a sort, EMPRESA would be a new title and come out
        // ascending.
        QCOMPARE(clica("EMPRESA"), (QStringList{"3", "2", "1"}));
    }

    void coresDasLinhas()
    {
        Base b(TresEntidades);
        EXIGE(b);
        GradeDataset g(b.tabela);
        g.setColunas({{QStringLiteral("EMPRESA"), QStringLiteral("Entidade"), 80},
                      {QStringLiteral("NOME"), QStringLiteral("Descrição"), 200}});
        g.resize(400, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.setCurrentIndex(g.model()->index(2, g.colunaDoCampo(QStringLiteral("NOME"))));
        // The image is a snapshot; after the selection colour changes below, the viewport has to
        // be grabbed again.
        const QImage img = g.viewport()->grab().toImage();
        // Left edge of a cell: background, not text.
        auto corEm = [&](int linha, const QString &campo) {
            const int c = g.colunaDoCampo(campo);
            return QColor(img.pixel(g.columnViewportPosition(c) + 2, g.rowViewportPosition(linha) + 2));
        };
        // The colour names count rows from one while the code counts from zero, so rows 0 and 2
        // are CorImpar and row 1 is CorPar.
        QCOMPARE(corEm(0, "EMPRESA"), GradeDataset::CorImpar);
        QCOMPARE(corEm(1, "EMPRESA"), GradeDataset::CorPar);
        QCOMPARE(corEm(2, "EMPRESA"), GradeDataset::CorImpar);
        // The selection colour fills just the current cell. EMPRESA in the same row, checked
        // above, keeps its stripe.
        QCOMPARE(corEm(2, "NOME"), GradeDataset::CorSelecaoPadrao);
        g.setCorSelecao(QColor(255, 204, 102));
        // Column 1 is NOME by its place in the SELECT, and row 2 is still current, so this is the
        // same selected cell as before.
        QCOMPARE(QColor(g.viewport()->grab().toImage().pixel(g.columnViewportPosition(1) + 2,
                                                              g.rowViewportPosition(2) + 2)),
                 QColor(255, 204, 102));
        // Only the chosen columns, in the form's order, with its titles.
        QCOMPARE(g.horizontalHeader()->logicalIndex(0), g.colunaDoCampo(QStringLiteral("EMPRESA")));
        QVERIFY(g.isColumnHidden(g.colunaDoCampo(QStringLiteral("TIPO"))));
        QCOMPARE(g.model()->headerData(g.colunaDoCampo(QStringLiteral("NOME")), Qt::Horizontal).toString(),
                 QStringLiteral("Descrição"));
    }

    // Each column as wide as its widest value, never narrower than the form
    // asks nor wider than the limit; a reopened table (a cancel rereads it)
    // gets its columns fitted again.
    void colunasNaLarguraDoConteudo()
    {
        // Adds a fourth name of 80 letters M, wide enough to run into the upper limit of a column.
        Base b(TresEntidades + QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (4, '")
               + QString(80, QLatin1Char('M')) + QStringLiteral("', 1);"));
        EXIGE(b);
        GradeDataset g(b.tabela);
        // The third value is the least width of the column. EMPRESA's content is narrower than 90
        // and stays at 90; TIPO needs more than its 10 for one digit and a short title; NOME grows
        // from 10 until LarguraMaxima stops it.
        g.setColunas({{QStringLiteral("EMPRESA"), QStringLiteral("Entidade"), 90},
                      {QStringLiteral("TIPO"), QStringLiteral("T"), 10},
                      {QStringLiteral("NOME"), QStringLiteral("Descrição"), 10}});
        // Narrower than the columns: the last one is not stretched to fill it.
        g.resize(300, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const int tipo = g.colunaDoCampo(QStringLiteral("TIPO"));
        const int nome = g.colunaDoCampo(QStringLiteral("NOME"));
        // The same checks run before and after the reopen. The column numbers taken above remain
        // valid, because the command and so the order of its fields does not change.
        auto confere = [&] {
            QCOMPARE(g.columnWidth(g.colunaDoCampo(QStringLiteral("EMPRESA"))), 90);
            QVERIFY2(g.columnWidth(tipo) > 10 && g.columnWidth(tipo) < 90, "título e dígito cabem, nada mais");
            QCOMPARE(g.columnWidth(nome), GradeDataset::LarguraMaxima);
        };
        confere();
        b.tabela.close();
        b.tabela.open();
        confere();
    }

    void gradeSegueOCursor()
    {
        Base b(TresEntidades);
        EXIGE(b);
        GradeDataset g(b.tabela);
        g.show();
        g.setFocus();
        g.setCurrentIndex(g.model()->index(0, 0));
        // Leaving a row that is being edited posts it; grid and table both move on.
        b.tabela.edit();
        QTest::keyClick(&g, Qt::Key_Down);
        QCOMPARE(b.tabela.recNo(), 1);
        QCOMPARE(g.currentIndex().row(), 1);
        // The spy must exist before the key is pressed, since it counts only signals sent after
        // its creation.
        QSignalSpy f2(&g, &GradeDataset::teclaF2);
        QTest::keyClick(&g, Qt::Key_F2);
        QCOMPARE(f2.count(), 1);
        // A change made through the table keeps the grid on the table's row.
        b.tabela.edit();
        b.tabela.setValue(QStringLiteral("NOME"), QStringLiteral("X"));
        b.tabela.post();
        QCOMPARE(g.currentIndex().row(), 1);
    }

    // --- keyboard and bound inputs

    void enterEsetasMudamDeEntrada()
    {
        QWidget form;
        auto *l = new QVBoxLayout(&form);
        auto *a = new QLineEdit;
        auto *c = new QComboBox;
        c->addItems({QStringLiteral("1"), QStringLiteral("2")});
        auto *z = new QLineEdit;
        for (QWidget *w : {static_cast<QWidget *>(a), static_cast<QWidget *>(c), static_cast<QWidget *>(z)})
            l->addWidget(w);
        // Called after the layout has made the inputs children of the form, as in the other tests
        // here that use it.
        AtivaNavegacaoEntradas(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), c);
        // On its own a combo box answers Down by choosing the next item. It has two items and
        // starts on the first, so a key that got through to it would show as index 1.
        QTest::keyClick(c, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), z);
        QCOMPARE(c->currentIndex(), 0); // the arrow moved the focus, not the item
        QTest::keyClick(z, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), c);
    }

    // A combo, check or radio box with the focus looks other than without it,
    // however the focus came (Enter moves it without any Tab).
    void focoVisivel_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::newRow("lista") << 0;
        QTest::newRow("caixa de marcar") << 1;
        QTest::newRow("botão de opção") << 2;
    }
    void focoVisivel()
    {
        QFETCH(int, tipo);
        QWidget form;
        auto *l = new QVBoxLayout(&form);
        auto *outra = new QLineEdit;
        QWidget *alvo = nullptr;
        if (tipo == 0) {
            auto *c = new QComboBox;
            c->addItems({QStringLiteral("401 - 1º QUADRIMESTRE")});
            alvo = c;
        } else if (tipo == 1) {
            alvo = new QCheckBox(QStringLiteral("Retificadora"));
        } else {
            alvo = new QRadioButton(QStringLiteral("Utilizar Evento 9000"));
        }
        l->addWidget(outra);
        l->addWidget(alvo);
        AtivaNavegacaoEntradas(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The focus is put elsewhere first, so the first picture surely shows the target without
        // it.
        outra->setFocus();
        const QImage sem = alvo->grab().toImage();
        // Plain setFocus() reports no Tab or shortcut as its reason, so this covers a focus mark
        // that must not depend on how the focus arrived.
        alvo->setFocus();
        QVERIFY(alvo->hasFocus());
        const QImage com = alvo->grab().toImage();
        QVERIFY(sem != com);
    }

    // A date typed each way, then Enter: the date is whole and the focus is
    // on the next input, where the next text lands.
    void dataDigitadaEEnter_data()
    {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("valida");
        QTest::newRow("ddmmaaaa") << "" << "10112015" << QDate(2015, 11, 10) << true;
        QTest::newRow("com barras") << "" << "10/11/2015" << QDate(2015, 11, 10) << true;
        // The day comes first, so this is 1 February 2015; a typed slash has to close a part that
        // holds a single digit.
        QTest::newRow("barras e um dígito") << "" << "1/2/2015" << QDate(2015, 2, 1) << true;
        QTest::newRow("dia 31") << "" << "31012015" << QDate(2015, 1, 31) << true;
        QTest::newRow("29 de fevereiro bissexto") << "" << "29022016" << QDate(2016, 2, 29) << true;
        QTest::newRow("vazia fica vazia") << "" << "" << QDate() << true;
        QTest::newRow("preenchida, só Enter") << "10/11/2015" << "" << QDate(2015, 11, 10) << true;
        // Keys typed on a filled date replace it whole: 05032014 gives 5 March 2014, with nothing
        // left of 10/11/2015.
        QTest::newRow("preenchida, redigitada") << "10/11/2015" << "05032014" << QDate(2014, 3, 5) << true;
        // An impossible or unfinished date yields a null value and valida() false, whereas an
        // input left empty also yields a null value but counts as valid.
        QTest::newRow("31 de fevereiro") << "" << "31022015" << QDate() << false;
        QTest::newRow("incompleta") << "" << "1011" << QDate() << false;
    }
    void dataDigitadaEEnter()
    {
        QFETCH(QString, inicial);
        QFETCH(QString, teclas);
        QFETCH(QDate, data);
        QFETCH(bool, valida);
        QWidget form;
        auto *l = new QVBoxLayout(&form);
        auto *antes = new QLineEdit;
        auto *d = new EntradaData;
        auto *depois = new QLineEdit;
        for (QWidget *w : {static_cast<QWidget *>(antes), static_cast<QWidget *>(d), static_cast<QWidget *>(depois)})
            l->addWidget(w);
        AtivaNavegacaoEntradas(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // An empty text does not parse and gives a null QDate, which is how the rows without an
        // initial date start with an empty input.
        d->setValor(QDate::fromString(inicial, QStringLiteral("dd/MM/yyyy")));
        antes->setFocus();
        // The date input is entered with Enter from the one before, as in real use, so whatever it
        // does on receiving the focus takes place before the typing.
        QTest::keyClick(antes, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d);
        QTest::keyClicks(d, teclas);
        QTest::keyClick(d, Qt::Key_Return);
        // Holds for the invalid dates too: a wrong date does not keep the focus, and the caller
        // learns of it through valida().
        QCOMPARE(QApplication::focusWidget(), depois);
        QTest::keyClicks(depois, QStringLiteral("12"));
        QCOMPARE(depois->text(), QStringLiteral("12"));
        QCOMPARE(d->valor(), data);
        QCOMPARE(d->valida(), valida);
        // Empty means that nothing was typed or loaded. The unfinished "1011" has no value, yet it
        // is not empty.
        QCOMPARE(d->vazia(), teclas.isEmpty() && inicial.isEmpty());
    }

    // The calendar opens on the input's date, or on today when it has none;
    // a day picked there fills the input.
    void calendarioAbreNaDataOuHoje_data()
    {
        QTest::addColumn<QDate>("valor");
        QTest::addColumn<QDate>("pagina");
        QTest::newRow("vazia: hoje") << QDate() << QDate::currentDate();
        QTest::newRow("com data") << QDate(2015, 11, 10) << QDate(2015, 11, 10);
    }
    void calendarioAbreNaDataOuHoje()
    {
        QFETCH(QDate, valor);
        QFETCH(QDate, pagina);
        QWidget form;
        auto *l = new QVBoxLayout(&form);
        auto *d = new EntradaData;
        l->addWidget(d);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        d->setValor(valor);
        d->setFocus();
        // Alt+Down is the key that opens the calendar; it is then found under the input by its
        // object name.
        QTest::keyClick(d, Qt::Key_Down, Qt::AltModifier);
        auto *c = d->findChild<QCalendarWidget *>(QStringLiteral("calendario"));
        QVERIFY(c && c->isVisible());
        QCOMPARE(c->yearShown(), pagina.year());
        QCOMPARE(c->monthShown(), pagina.month());
        QCOMPARE(c->selectedDate(), pagina);
        // The days' table inside the calendar takes the keys.
        QWidget *dias = c->focusProxy() ? c->focusProxy() : c;
        QTest::keyClick(dias, Qt::Key_Right); // the next day
        QTest::keyClick(dias, Qt::Key_Return);
        // One step right from the opening day, then Enter: from 10/11/2015 the input must hold
        // 11/11/2015. addDays also covers a start on the last day of a month.
        QCOMPARE(d->valor(), pagina.addDays(1));
    }

    // Enter on a focused button presses it, whatever the window; Enter on an
    // input still moves to the next input and presses nothing.
    void enterNoBotao_data()
    {
        QTest::addColumn<bool>("dialogo");
        QTest::addColumn<bool>("botaoDeFerramenta");
        QTest::newRow("botão num diálogo, sem autoDefault") << true << false;
        QTest::newRow("botão numa janela") << false << false;
        QTest::newRow("botão de ferramenta (\"...\")") << false << true;
    }
    void enterNoBotao()
    {
        QFETCH(bool, dialogo);
        QFETCH(bool, botaoDeFerramenta);
        std::unique_ptr<QWidget> form(dialogo ? new QDialog : new QWidget);
        auto *l = new QVBoxLayout(form.get());
        auto *entrada = new QLineEdit;
        auto *outra = new QLineEdit;
        QAbstractButton *b;
        if (botaoDeFerramenta) {
            auto *t = new QToolButton;
            t->setText(QStringLiteral("..."));
            t->setFocusPolicy(Qt::StrongFocus);
            b = t;
        } else {
            auto *p = new QPushButton(QStringLiteral("Confirmar"));
            // A push button inside a QDialog is autoDefault unless told otherwise, and the dialog
            // would then press it on Enter by itself. Turning that off leaves the press to the
            // navigation being tested.
            p->setAutoDefault(false);
            b = p;
        }
        l->addWidget(entrada);
        l->addWidget(outra);
        l->addWidget(b);
        int cliques = 0;
        connect(b, &QAbstractButton::clicked, this, [&cliques] { ++cliques; });
        AtivaNavegacaoEntradas(form.get());
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        entrada->setFocus();
        QTest::keyClick(entrada, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), outra);
        // Checked before the button gets the focus, so an Enter that moved between inputs and also
        // pressed the button would be caught.
        QCOMPARE(cliques, 0);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(cliques, 1);
        // The keypad's Enter is a different key code from Return, so each needs its own press and
        // count.
        QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(cliques, 2);
        QVERIFY(form->isVisible());
    }

    // A masked input takes what is typed from its first free position, however
    // it got the focus (the form's "Incluir", Tab, a click past the end).
    void mascaraComecaNaPrimeiraLivre_data()
    {
        QTest::addColumn<QString>("foco");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QVariant>("valor");
        QTest::newRow("pelo formulário") << "codigo" << "" << "005015" << QVariant(QStringLiteral("0050/15"));
        QTest::newRow("por Tab") << "tab" << "" << "005015" << QVariant(QStringLiteral("0050/15"));
        QTest::newRow("clique no fim") << "clique" << "" << "005015" << QVariant(QStringLiteral("0050/15"));
        // The mask is filled up to "12", so the first free position is the third and "3" gives
        // "123 /  ". The blanks and the slash are part of the expected value.
        QTest::newRow("meio preenchido") << "codigo" << "12  /  " << "3" << QVariant(QStringLiteral("123 /  "));
        // With no free position left, entering by Tab makes the typing replace the whole: after
        // 0001/15, "0002" leaves the last two places blank and does not keep the old 15.
        QTest::newRow("preenchido: substitui") << "tab" << "0001/15" << "0002" << QVariant(QStringLiteral("0002/  "));
    }
    void mascaraComecaNaPrimeiraLivre()
    {
        QFETCH(QString, foco);
        QFETCH(QString, inicial);
        QFETCH(QString, teclas);
        QFETCH(QVariant, valor);
        QWidget form;
        auto *l = new QVBoxLayout(&form);
        auto *antes = new QLineEdit;
        auto *n = new EntradaNumLic;
        l->addWidget(antes);
        l->addWidget(n);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // An empty text in the row stands for a field without a value, so a null QVariant is shown
        // instead of an empty string.
        n->mostra(inicial.isEmpty() ? QVariant() : QVariant(inicial));
        if (foco == QLatin1String("codigo")) {
            n->setFocus();
        } else if (foco == QLatin1String("tab")) {
            antes->setFocus();
            QTest::keyClick(antes, Qt::Key_Tab);
        } else {
            // Four pixels from the right edge lies past the text, where a plain click would leave
            // the cursor at the end and not at the first free position.
            QTest::mouseClick(n, Qt::LeftButton, {}, QPoint(n->width() - 4, n->height() / 2));
        }
        QCOMPARE(QApplication::focusWidget(), n);
        QTest::keyClicks(n, teclas);
        QCOMPARE(n->valor(), valor);
    }

    void vinculoGravaSemValorParaEntradaVazia()
    {
        Base b(TresEntidades);
        EXIGE(b);
        QWidget form;
        auto *tipo = new QLineEdit(&form);
        auto *plano = new QLineEdit(&form);
        VinculoCampos v(b.tabela);
        v.liga(tipo, QStringLiteral("TIPO"));
        // Fills the bound inputs from the table's current row, here the first one, whose TIPO is
        // 1.
        v.carrega();
        QCOMPARE(tipo->text(), QStringLiteral("1"));
        QVERIFY(ehVinculado(tipo) && !ehVinculado(plano));
        // The integer field takes digits only.
        tipo->clear();
        QTest::keyClicks(tipo, QStringLiteral("4x2"));
        QCOMPARE(tipo->text(), QStringLiteral("42"));
        tipo->clear();
        // grava() only moves the inputs' values into the current row, so the row must be in edit
        // state before it and be posted after it.
        b.tabela.edit();
        v.grava();
        b.tabela.post();
        // An emptied input must be stored as no value; a zero would be a real TIPO that nobody had
        // entered.
        QVERIFY(b.tabela.isNull(QStringLiteral("TIPO")));
    }
};

// Supplies main(), with the QApplication the widgets need. The .moc line after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstComportamentos)
#include "tst_comportamentos.moc"
