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
#include "maintenance/GradeDataset.h"
#include "maintenance/ModoEdicao.h"
#include "maintenance/NavegacaoEntradas.h"
#include "maintenance/VinculoCampos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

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
            banco.executa(sql);
            dm = std::make_unique<TDM>(banco.ambiente(), msg);
            dm->Conexao.abre();
            tabela.setConexao(&dm->Conexao);
            tabela.setNomesEntreAspas(true);
            tabela.setCommandText(QStringLiteral("SELECT EMPRESA, NOME, TIPO, CAST(NOME AS BLOB SUB_TYPE TEXT) AS OBS "
                                                 "FROM TABEMPRESA ORDER BY EMPRESA"));
            tabela.setTabelaAtualizacao(QStringLiteral("TABEMPRESA"));
            tabela.open();
        } catch (const Erro &e) {
            erro = e.mensagem();
        }
    }
    ~Base() { tabela.close(); }
    bool ok() const { return erro.isEmpty(); }
};

const QString TresEntidades = QStringLiteral(
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1);"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'CAMARA', 1);"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (3, 'ASSISTENCIA', 2);");

// A form editing NOME in its grid, with the three buttons of the cycle.
struct FormGrade {
    DialogoManutencao form;
    GradeDataset *grade;
    QPushButton *alterar, *confirmar, *fechar;
    CicloEdicao *ciclo;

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
        QVERIFY(QTest::qWaitForWindowActive(&form));
        ciclo->abre();
    }

    // Types a new name into the NOME cell of a row, as a user does.
    void digitaNome(int linha, const QString &nome)
    {
        const QModelIndex i = grade->model()->index(linha, grade->colunaDoCampo(QStringLiteral("NOME")));
        grade->setCurrentIndex(i);
        QTest::keyClick(grade, Qt::Key_A); // typing opens the cell editor
        auto *ed = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(ed);
        ed->selectAll();
        QTest::keyClicks(ed, nome);
        QTest::keyClick(ed, Qt::Key_Return);
    }
};

QStringList nomesNoBanco(BancoTeste &b)
{
    QStringList l;
    for (const QVariantList &r : b.consulta(QStringLiteral("SELECT NOME FROM TABEMPRESA ORDER BY EMPRESA")))
        l << r.value(0).toString();
    return l;
}

QStringList coluna(Dataset &ds, const QString &campo)
{
    QStringList l;
    for (int i = 0; i < ds.recordCount(); ++i)
        l << ds.valorEm(i, ds.fieldIndex(campo)).toString();
    return l;
}

} // namespace

#define EXIGE(b) QVERIFY2((b).ok(), qPrintable((b).erro))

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
        const QColor janela = QApplication::palette().color(QPalette::Base);
        const QColor botao = QApplication::palette().color(QPalette::Button);
        const QColor nada;
        for (bool e : {false, true}) {
            const char *m = e ? " (edição)" : " (navegação)";
            QTest::newRow(QByteArray("vinculado") + m) << "vinculado" << e << e << (e ? janela : CorBloqueada) << "dado";
            QTest::newRow(QByteArray("livre") + m) << "livre" << e << e << (e ? janela : CorBloqueada) << "";
            QTest::newRow(QByteArray("memo") + m) << "memo" << e << e << (e ? janela : CorBloqueada) << "";
            QTest::newRow(QByteArray("memo 99") + m) << "memo99" << e << true << nada << "fica";
            QTest::newRow(QByteArray("caixa") + m) << "caixa" << e << e << (e ? janela : CorBloqueada) << "";
            QTest::newRow(QByteArray("marca") + m) << "marca" << e << e << nada << "";
            QTest::newRow(QByteArray("rapido") + m) << "rapido" << e << e << nada << "";
            QTest::newRow(QByteArray("grade 2") + m) << "grade2" << e << e << (e ? CorGrade : botao) << "";
            QTest::newRow(QByteArray("grade 55") + m) << "grade55" << e << !e << (e ? CorGrade : botao) << "";
            QTest::newRow(QByteArray("grade") + m) << "grade" << e << !e << (e ? botao : CorGrade) << "";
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
        auto cria = [&](QWidget *w, const char *n, int tag = 0) {
            w->setParent(&form);
            w->setObjectName(QString::fromLatin1(n));
            defineTag(w, tag);
            return w;
        };
        auto *vinculado = static_cast<QLineEdit *>(cria(new QLineEdit(QStringLiteral("dado")), "vinculado"));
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
        QCOMPARE(f.fechar->text(), QStringLiteral("Cancela&r"));
        QVERIFY(f.grade->isEnabled());
        f.digitaNome(0, QStringLiteral("PREFEITURA MUNICIPAL"));
        f.digitaNome(2, QStringLiteral("FUNDO DE ASSISTENCIA"));
        // Nothing reaches the database before the confirm.
        QCOMPARE(nomesNoBanco(b.banco), (QStringList{"PREFEITURA", "CAMARA", "ASSISTENCIA"}));
        QTest::mouseClick(f.confirmar, Qt::LeftButton);
        QCOMPARE(b.msg.textos(), QStringList{"Registro(s) alterado(s) com sucesso!!!"});
        QCOMPARE(nomesNoBanco(b.banco), (QStringList{"PREFEITURA MUNICIPAL", "CAMARA", "FUNDO DE ASSISTENCIA"}));
        QVERIFY(!f.ciclo->emEdicao());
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
        QCOMPARE(b.msg.textos(), QStringList{"Erro ao alterar o(s) registro(s)!!!"});
        QCOMPARE(b.msg.mostradas.constLast().titulo, QStringLiteral("Erro"));
        // The first row, written before the failure, is rolled back too.
        QCOMPARE(nomesNoBanco(b.banco), (QStringList{"PREFEITURA", "OUTRO USUARIO", "ASSISTENCIA"}));
        QVERIFY(!b.dm->Conexao.emTransacao());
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

    void escEmEdicaoCancelaSemFechar()
    {
        Base b(TresEntidades);
        EXIGE(b);
        FormGrade f(b);
        QTest::mouseClick(f.alterar, Qt::LeftButton);
        f.digitaNome(0, QStringLiteral("DESCARTADO"));
        QTest::keyClick(&f.form, Qt::Key_Escape);
        QVERIFY(f.form.isVisible());
        QVERIFY(!f.ciclo->emEdicao());
        QCOMPARE(coluna(b.tabela, QStringLiteral("NOME")).value(0), QStringLiteral("PREFEITURA"));
    }

    void confirmarSemMudancaVoltaANavegacao()
    {
        Base b(TresEntidades);
        EXIGE(b);
        FormGrade f(b);
        QTest::mouseClick(f.alterar, Qt::LeftButton);
        QTest::mouseClick(f.confirmar, Qt::LeftButton);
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
        auto clica = [&](const QString &campo) {
            QHeaderView *h = g.horizontalHeader();
            const int c = g.colunaDoCampo(campo);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
            return coluna(b.tabela, QStringLiteral("EMPRESA"));
        };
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
        const QImage img = g.viewport()->grab().toImage();
        // Left edge of a cell: background, not text.
        auto corEm = [&](int linha, const QString &campo) {
            const int c = g.colunaDoCampo(campo);
            return QColor(img.pixel(g.columnViewportPosition(c) + 2, g.rowViewportPosition(linha) + 2));
        };
        QCOMPARE(corEm(0, "EMPRESA"), GradeDataset::CorImpar);
        QCOMPARE(corEm(1, "EMPRESA"), GradeDataset::CorPar);
        QCOMPARE(corEm(2, "EMPRESA"), GradeDataset::CorImpar);
        QCOMPARE(corEm(2, "NOME"), GradeDataset::CorSelecaoPadrao);
        g.setCorSelecao(QColor(255, 204, 102));
        QCOMPARE(QColor(g.viewport()->grab().toImage().pixel(g.columnViewportPosition(1) + 2,
                                                              g.rowViewportPosition(2) + 2)),
                 QColor(255, 204, 102));
        // Only the chosen columns, in the form's order, with its titles.
        QCOMPARE(g.horizontalHeader()->logicalIndex(0), g.colunaDoCampo(QStringLiteral("EMPRESA")));
        QVERIFY(g.isColumnHidden(g.colunaDoCampo(QStringLiteral("TIPO"))));
        QCOMPARE(g.model()->headerData(g.colunaDoCampo(QStringLiteral("NOME")), Qt::Horizontal).toString(),
                 QStringLiteral("Descrição"));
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
        AtivaNavegacaoEntradas(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), c);
        QTest::keyClick(c, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), z);
        QCOMPARE(c->currentIndex(), 0); // the arrow moved the focus, not the item
        QTest::keyClick(z, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), c);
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
        v.carrega();
        QCOMPARE(tipo->text(), QStringLiteral("1"));
        QVERIFY(ehVinculado(tipo) && !ehVinculado(plano));
        // The integer field takes digits only.
        tipo->clear();
        QTest::keyClicks(tipo, QStringLiteral("4x2"));
        QCOMPARE(tipo->text(), QStringLiteral("42"));
        tipo->clear();
        b.tabela.edit();
        v.grava();
        b.tabela.post();
        QVERIFY(b.tabela.isNull(QStringLiteral("TIPO")));
    }
};

QTEST_MAIN(TstComportamentos)
#include "tst_comportamentos.moc"
