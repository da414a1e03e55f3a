// The commitment classification window driven by key presses and clicks
// against fixture databases (the accounting one and a small TCE.FDB): F2 and
// F3 with their lookups and copies, the history filter, and confirm/cancel
// of every pending change in one transaction.
#include "BancoTeste.h"
#include "DadosEmpenho.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "maintenance/CicloEdicao.h"
#include "maintenance/FrmEmpenho.h"
#include "maintenance/FrmLocEvento.h"
#include "maintenance/FrmLocHisto.h"
#include "maintenance/GradeDataset.h"
#include "maintenance/AguardeVista.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Shared fixture that builds the databases, the scripted message replies, the data module and the
// window, in that order. dm and form are built on references to banco and msg, so those two are
// declared first and outlive them. A failed setup is kept in erro, so a test has to pass EXIGE
// before it touches dm or form.
struct Tela {
    BancoTeste banco;
    MensagensRoteiro msg;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TFrmEmpenho> form;
    QString erro;

    Tela()
    {
        try {
            if (!banco.ok())
                throw Erro(banco.erro());
            // The rows must be in both databases before the connection opens and the window is
            // built on it. Accounting rows go through executa, events through executaTce.
            banco.executa(DadosEmpenho::empenhos() + DadosEmpenho::historicos());
            banco.executaTce(DadosEmpenho::eventos());
            dm = std::make_unique<TDM>(banco.ambiente(), msg);
            dm->Conexao.abre();
            form = std::make_unique<TFrmEmpenho>(*dm, msg);
            form->resize(1000, 500);
            form->show();
            form->activateWindow();
            // Without an active window Qt reports no focus widget, and the cell typing in
            // confirmaNumaTransacao depends on one.
            if (!QTest::qWaitForWindowActive(form.get()))
                throw Erro(QStringLiteral("a janela não apareceu"));
        } catch (const Erro &e) {
            // The exception stops here, so the object counts as constructed and its destructor
            // still runs. dm or form may then be null.
            erro = e.mensagem();
        }
    }
    ~Tela()
    {
        // The window uses *dm, so it goes first, and both go while banco and its database still
        // exist.
        form.reset();
        dm.reset();
    }
    bool ok() const { return erro.isEmpty(); }

    Dataset &despes() const { return dm->CdsDespes; }
    GradeDataset *grade() const { return form->grade(); }

    // Puts the grid on the commitment `pkemp` with a click on its row.
    void escolhe(int pkemp)
    {
        // The row is looked up by PKEMP in the model, but the click lands on its NEMPG cell, so
        // the selection takes the same route as a user's. visualRect gives viewport coordinates,
        // which is why the viewport receives the click and not the grid itself.
        GradeDataset *g = grade();
        const int coluna = g->colunaDoCampo(QStringLiteral("NEMPG"));
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            const QModelIndex i = g->model()->index(r, g->colunaDoCampo(QStringLiteral("PKEMP")));
            if (i.data(Qt::EditRole).toInt() == pkemp) {
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(r, coluna)).center());
                return;
            }
        }
        // QFAIL returns from this helper only. The failure is recorded, but the calling test runs
        // on.
        QFAIL("empenho não está na grade");
    }

    // The grid highlights the table's current row, and that row is `pkemp`.
    void mesmaLinha(int pkemp) const
    {
        QCOMPARE(grade()->currentIndex().row(), despes().recNo());
        QCOMPARE(despes().value(QStringLiteral("PKEMP")).toInt(), pkemp);
    }

    void altera() { QTest::mouseClick(form->botaoAlterar(), Qt::LeftButton); }
    // The key is sent to the grid whatever widget has the focus. If it opens a modal dialog, this
    // call does not return until the dialog closes.
    void tecla(Qt::Key k) { QTest::keyClick(grade(), k); }

    // The value of `campo` of every commitment, by PKEMP ("" for none), in the table.
    QMap<int, QString> valores(const QString &campo) const
    {
        // The map is ordered by PKEMP as a number, whatever the row order of the table. It reads
        // the table in memory, so pending changes show up here.
        QMap<int, QString> m;
        Dataset &ds = despes();
        for (int r = 0; r < ds.recordCount(); ++r)
            m.insert(ds.valorEm(r, ds.fieldIndex(QStringLiteral("PKEMP"))).toInt(),
                     ds.valorEm(r, ds.fieldIndex(campo)).toString());
        return m;
    }
    QStringList comValor(const QString &campo, const QString &valor) const
    {
        // Keys come out in ascending PKEMP order, so expected lists must be written that way, as
        // in 1, 2, 4, 5.
        QStringList r;
        const auto m = valores(campo);
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            if (it.value() == valor)
                r << QString::number(it.key());
        return r;
    }
    QStringList noBanco(const QString &sql) const
    {
        // Takes the first column of each result row straight from the database. Changes still
        // pending in the table do not appear, which is how the tests tell pending from written.
        QStringList r;
        for (const QVariantList &l : banco.consulta(sql))
            r << l.value(0).toString();
        return r;
    }
};

// A macro and not a function, because the return inside QVERIFY2 has to leave the test method
// itself.
#define EXIGE(t) QVERIFY2((t).ok(), qPrintable((t).erro))

// Runs `acao` on the next modal dialog as soon as it is open. The watcher
// goes with that dialog; delete it when none is expected to come.
QTimer *quandoModal(std::function<void(QDialog *)> acao)
{
    // Call this before the key press that opens the dialog: that press blocks in the dialog's own
    // event loop, and only a timer firing inside that loop can reach the dialog.
    auto *t = new QTimer;
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, acao] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            // Stopped before acao runs, so events handled during the action cannot start it a
            // second time. deleteLater is needed because the timer is still emitting and owns the
            // running lambda with its copy of acao.
            t->stop();
            t->deleteLater();
            acao(d);
        }
    });
    t->start();
    return t;
}

// In a lookup: clicks the row whose `campo` is `valor`, then "&Confirmar".
void escolheNaPesquisa(QDialog *d, const QString &campo, const QString &valor)
{
    auto *g = d->findChild<GradeDataset *>();
    QVERIFY(g);
    const int c = g->colunaDoCampo(campo);
    for (int r = 0; r < g->model()->rowCount(); ++r)
        if (g->model()->index(r, c).data().toString() == valor) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(r, c)).center());
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
            return;
        }
    // The dialog is closed before the failure is recorded. Left open, it would keep the test's key
    // press blocked.
    d->reject();
    QFAIL(qPrintable(QStringLiteral("%1 %2 não está na pesquisa").arg(campo, valor)));
}

QStringList linhasDaPesquisa(QDialog *d, const QString &campo)
{
    QStringList r;
    auto *g = d->findChild<GradeDataset *>();
    // A dialog without a grid gives an empty list. Otherwise the texts come in the order the grid
    // shows them, and the tests compare that order too.
    for (int i = 0; g && i < g->model()->rowCount(); ++i)
        r << g->model()->index(i, g->colunaDoCampo(campo)).data().toString();
    return r;
}

bool aguardeAberto()
{
    // Hidden windows are top-level widgets as well, so a wait dialog that was merely hidden and
    // not destroyed still counts as open.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmAguardeVista *>(w))
            return true;
    return false;
}

} // namespace

class TstEmpenho : public QObject {
    Q_OBJECT

private slots:
    void abreEmNavegacao()
    {
        Tela t;
        EXIGE(t);
        QCOMPARE(t.form->windowTitle(), QStringLiteral("Classificações do Empenho"));
        QCOMPARE(t.despes().recordCount(), 6); // allocation 90 is left out
        QVERIFY(!t.form->botaoConfirmar()->isEnabled());
        QCOMPARE(t.grade()->model()->headerData(t.grade()->colunaDoCampo(QStringLiteral("HISTO")), Qt::Horizontal),
                 QVariant(QStringLiteral("Cód.Hist.TCM (F2)")));
        t.escolhe(2);
        // asString reads the table's current row, so this also shows that a click in the grid
        // moves the table.
        QCOMPARE(t.despes().asString(QStringLiteral("DISCRIHISTO")), QStringLiteral("SERVIÇOS DE LIMPEZA"));
    }

    // Leaving the window in edit mode, by Esc (from the grid or a button) or
    // its close box, asks whether to save: "Sim" saves and leaves, "Não"
    // drops the change and leaves, "Cancelar" keeps the window and the
    // change. Without an edit Esc just closes.
    void saidaEmEdicao_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<int>("resposta");   // -1: no edit, no question
        QTest::addColumn<bool>("fica");
        QTest::addColumn<QString>("historico");   // HISTO of commitment 1 afterwards
        const int sim = int(Resposta::Sim), nao = int(Resposta::Nao), cancelar = int(Resposta::Cancelar);
        QTest::newRow("Esc na grade, Cancelar") << "grade" << cancelar << true << "";
        QTest::newRow("Esc num botão, Não") << "botao" << nao << false << "";
        QTest::newRow("Esc na grade, Sim") << "grade" << sim << false << "11000";
        QTest::newRow("caixa de fechar, Cancelar") << "fechar" << cancelar << true << "";
        QTest::newRow("caixa de fechar, Sim") << "fechar" << sim << false << "11000";
        QTest::newRow("Esc sem edição") << "grade" << -1 << false << "";
    }
    void saidaEmEdicao()
    {
        QFETCH(QString, como);
        QFETCH(int, resposta);
        QFETCH(bool, fica);
        QFETCH(QString, historico);
        Tela t;
        EXIGE(t);
        if (resposta >= 0) {
            t.altera();
            t.escolhe(1);
            t.despes().edit();
            t.despes().setValue(QStringLiteral("HISTO"), 11000);
            t.despes().post();
            t.msg.respostas = {Resposta(resposta)};
        }
        if (como == QLatin1String("fechar"))
            t.form->close();
        else
            QTest::keyClick(como == QLatin1String("grade") ? static_cast<QWidget *>(t.grade()) : t.form->botaoFechar(),
                            Qt::Key_Escape);
        if (resposta >= 0) {
            QCOMPARE(t.msg.mostradas.value(0).texto, QStringLiteral("Deseja gravar as alterações?"));
            QCOMPARE(t.msg.mostradas.value(0).botoes, Botoes::SimNaoCancelar);
        } else {
            QVERIFY(t.msg.mostradas.isEmpty());
        }
        QCOMPARE(t.form->isVisible(), fica);
        QCOMPARE(t.form->cicloEdicao()->emEdicao(), fica);
        QCOMPARE(t.despes().changeCount(), fica ? 1 : 0);
        QCOMPARE(t.banco.valor(QStringLiteral("SELECT HISTO FROM DESPES WHERE PKEMP = 1")).toString(), historico);
    }

    void f2EF3NadaFazemEmNavegacao()
    {
        Tela t;
        EXIGE(t);
        bool abriu = false;
        QPointer<QTimer> vigia = quandoModal([&](QDialog *d) {
            abriu = true;
            // Should a dialog open after all, closing it lets the key press return and the test
            // fail instead of hang.
            d->reject();
        });
        t.escolhe(1);
        t.tecla(Qt::Key_F2);
        t.tecla(Qt::Key_F3);
        // Five polls of the 20 ms watcher, enough to notice a dialog that opens without blocking
        // the key press.
        QTest::qWait(100);
        QVERIFY(!abriu);
        QVERIFY(t.msg.mostradas.isEmpty());
        QCOMPARE(t.despes().changeCount(), 0);
        // With no dialog the watcher is still running and holds a reference to the local abriu, so
        // it must go before the test returns. Had it fired, it would have deleted itself, the
        // QPointer would be null, and deleting null does nothing.
        delete vigia.data();
    }

    // F2 copies the history to the commitments of the same allocation, and
    // for "EX" of the same allocation and earlier category; No keeps it on
    // the current row, still being edited.
    void f2Replica_data()
    {
        QTest::addColumn<int>("origem");
        QTest::addColumn<bool>("replica");
        QTest::addColumn<QStringList>("alterados");
        // Commitments 1, 2, 4 and 5 share an allocation. Starting from 4, an "EX" one, the
        // category test leaves out 2 and 5, so only 1 and 4 change.
        QTest::newRow("ordinário: mesma ficha") << 1 << true << QStringList({"1", "2", "4", "5"});
        QTest::newRow("EX: mesma ficha e categoria anterior") << 4 << true << QStringList({"1", "4"});
        QTest::newRow("não replica") << 2 << false << QStringList({"2"});
    }

    void f2Replica()
    {
        QFETCH(int, origem);
        QFETCH(bool, replica);
        QFETCH(QStringList, alterados);
        Tela t;
        EXIGE(t);
        t.escolhe(origem);
        t.altera();
        // The question is asked while the key press is being handled, so the reply has to be in
        // place beforehand.
        t.msg.respostas = {replica ? Resposta::Sim : Resposta::Nao};
        quandoModal([](QDialog *d) { escolheNaPesquisa(d, QStringLiteral("HISTO"), QStringLiteral("11001")); });
        t.tecla(Qt::Key_F2);
        QCOMPARE(t.msg.textos(), QStringList{QStringLiteral("Deseja replicar para Empenhos com mesma Ficha?")});
        // In the "No" case the row is not posted yet, and its new value is still read from the
        // table.
        QCOMPARE(t.comValor(QStringLiteral("HISTO"), QStringLiteral("11001")), alterados);
        QCOMPARE(t.despes().state(), replica ? Dataset::Estado::Navegando : Dataset::Estado::Editando);
        // Whichever rows the copy went through, grid and table must end up together on the
        // starting commitment.
        t.mesmaLinha(origem);
        QVERIFY(!aguardeAberto());
        // Nothing is written before "Confirmar".
        QVERIFY(t.noBanco(QStringLiteral("SELECT PKEMP FROM DESPES WHERE HISTO IS NOT NULL")).isEmpty());
    }

    // F3 offers the events of the longest part of the commitment's account
    // that has any, through its own connection with the TCE user of
    // ZORB.INI; the chosen one is posted at once and copied by allocation
    // and category.
    void f3Evento_data()
    {
        QTest::addColumn<int>("origem");
        QTest::addColumn<bool>("replica");
        QTest::addColumn<QStringList>("oferecidos");
        QTest::addColumn<QStringList>("alterados");
        QTest::newRow("ordinário, não replica") << 1 << false << QStringList({"5101"}) << QStringList({"1"});
        // The copy is accepted here, yet only 2 changes, because no other commitment matches it in
        // both allocation and category.
        QTest::newRow("ordinário: ficha e categoria") << 2 << true << QStringList({"5101"}) << QStringList({"2"});
        QTest::newRow("EX: ficha e categoria anterior") << 4 << true << QStringList({"5101"}) << QStringList({"1", "4"});
        QTest::newRow("conta sem grupo: só o 3") << 7 << true << QStringList({"5101", "5105"}) << QStringList({"7"});
    }

    void f3Evento()
    {
        QFETCH(int, origem);
        QFETCH(bool, replica);
        QFETCH(QStringList, oferecidos);
        QFETCH(QStringList, alterados);
        Tela t;
        EXIGE(t);
        t.banco.configura(QStringLiteral("Usuario_TCE"), QStringLiteral("DBOZORB8"));
        t.escolhe(origem);
        t.altera();
        t.msg.respostas = {replica ? Resposta::Sim : Resposta::Nao};
        QStringList vistos;
        QString usuario;
        // Everything about the lookup is read inside the action, since the dialog is already
        // closed when the key press returns.
        quandoModal([&](QDialog *d) {
            vistos = linhasDaPesquisa(d, QStringLiteral("EVENTO"));
            // A dialog of another type leaves usuario empty, and the comparison after the key
            // press then fails.
            if (auto *ev = qobject_cast<TFrmLocEvento *>(d))
                usuario = ev->conexao().usuario;
            escolheNaPesquisa(d, QStringLiteral("EVENTO"), oferecidos.first());
        });
        t.tecla(Qt::Key_F3);
        // If the lookup never opened, the messages shown in its place become the failure text.
        QVERIFY2(!vistos.isEmpty(), qPrintable(t.msg.textos().join(QLatin1Char('|'))));
        QCOMPARE(vistos, oferecidos);
        QCOMPARE(usuario, QStringLiteral("DBOZORB8"));
        QCOMPARE(t.msg.textos(),
                 QStringList{QStringLiteral("Deseja replicar para Empenhos com mesma Ficha e Categoria Econômica?")});
        QCOMPARE(t.comValor(QStringLiteral("EVENTO_TCE"), oferecidos.first()), alterados);
        // This holds for the "No" row too, unlike F2, where "No" leaves the row in edit.
        QCOMPARE(t.despes().state(), Dataset::Estado::Navegando);
        t.mesmaLinha(origem);
    }

    void f3SemBancoDeEventos()
    {
        Tela t;
        EXIGE(t);
        // The window is already open when the file goes. F3 still fails, because the connection to
        // the events is made only when the key is pressed.
        QVERIFY(QFile::remove(t.banco.tabdef() + QStringLiteral("TCE.FDB")));
        t.altera();
        t.tecla(Qt::Key_F3);
        QCOMPARE(t.msg.textos(), QStringList{QStringLiteral("Erro ao Conectar com a Tabela de Eventos!")});
        QCOMPARE(t.msg.mostradas[0].titulo, QStringLiteral("Erro"));
        QCOMPARE(t.despes().changeCount(), 0);
    }

    // With a code and a description, the description alone filters.
    void filtroDeHistoricos()
    {
        Tela t;
        EXIGE(t);
        t.escolhe(3);
        t.altera();
        // "No" keeps the chosen history on commitment 3 alone, which the last check relies on.
        t.msg.respostas = {Resposta::Nao};
        QStringList todos, filtrados;
        quandoModal([&](QDialog *d) {
            auto *h = qobject_cast<TFrmLocHisto *>(d);
            QVERIFY(h);
            todos = linhasDaPesquisa(d, QStringLiteral("HISTO"));
            // The code field refuses the letter and the description field turns its text to
            // capitals. The code 11000 stays typed in while the description filters: had the code
            // counted, 11001 could not be the one row left.
            QTest::keyClicks(h->codigo(), QStringLiteral("11000x"));
            QCOMPARE(h->codigo()->text(), QStringLiteral("11000"));
            QTest::keyClicks(h->descricao(), QStringLiteral("servi"));
            QCOMPARE(h->descricao()->text(), QStringLiteral("SERVI"));
            QTest::keyClick(h->descricao(), Qt::Key_Return);
            filtrados = linhasDaPesquisa(d, QStringLiteral("HISTO"));
            QVERIFY(d->isVisible()); // Enter filters, it does not close
            escolheNaPesquisa(d, QStringLiteral("HISTO"), QStringLiteral("11001"));
        });
        t.tecla(Qt::Key_F2);
        QCOMPARE(todos, QStringList({"11000", "11001", "11002"}));
        QCOMPARE(filtrados, QStringList({"11001"}));
        QCOMPARE(t.comValor(QStringLiteral("HISTO"), QStringLiteral("11001")), QStringList({"3"}));
    }

    // A history code the court's table (TCMPA_HISTO.XML) does not hold is
    // refused in the cell, typed or pasted, with a message; the cell keeps
    // its value and nothing is pending. One the table holds is taken.
    void historicoDaTabelaDoTcm_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("colado");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("digitado, fora da tabela") << "99999" << false << false;
        QTest::newRow("colado, fora da tabela") << "99999" << true << false;
        QTest::newRow("no DESHIS, fora da tabela") << "10999" << false << false;
        QTest::newRow("digitado, da tabela") << "11002" << false << true;
        QTest::newRow("colado, da tabela") << "11001" << true << true;
    }

    void historicoDaTabelaDoTcm()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, colado);
        QFETCH(bool, aceito);
        Tela t;
        EXIGE(t);
        t.escolhe(3);
        t.altera();
        GradeDataset *g = t.grade();
        g->setCurrentIndex(g->model()->index(t.despes().recNo(), g->colunaDoCampo(QStringLiteral("HISTO"))));
        QTest::keyClick(g, Qt::Key_1);
        QWidget *editor = QApplication::focusWidget();
        auto *linha = qobject_cast<QLineEdit *>(editor);
        auto *numero = qobject_cast<QAbstractSpinBox *>(editor);
        QVERIFY2(linha || numero, "a célula não abriu para digitar");
        if (linha)
            linha->selectAll();
        else
            numero->selectAll();
        if (colado) {
            QApplication::clipboard()->setText(codigo);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(editor, codigo);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        if (aceito) {
            QVERIFY(t.msg.mostradas.isEmpty());
            QCOMPARE(t.comValor(QStringLiteral("HISTO"), codigo), QStringList({"3"}));
            return;
        }
        QCOMPARE(t.msg.textos(), QStringList{QStringLiteral("O código do histórico %1 não está na tabela de "
                                                            "históricos do TCM (TCMPA_HISTO.XML).\rEscolha um "
                                                            "código da tabela com F2.")
                                                 .arg(codigo)});
        QCOMPARE(t.msg.mostradas[0].titulo, QStringLiteral("Atenção"));
        QVERIFY(t.comValor(QStringLiteral("HISTO"), codigo).isEmpty());
        QCOMPARE(t.despes().changeCount(), 0);
    }

    // Only the history code takes typing: the event (a hidden column, set by
    // F3 from TCE.FDB alone) and the columns shown for reference open no
    // editor for a typed or pasted value, and nothing changes.
    void soOHistoricoSeDigita_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("colado");
        for (const char *campo : {"EVENTO_TCE", "NEMPG", "VADEM", "DISCRIHISTO"}) {
            QTest::addRow("%s digitado", campo) << QString::fromLatin1(campo) << false;
            QTest::addRow("%s colado", campo) << QString::fromLatin1(campo) << true;
        }
    }

    void soOHistoricoSeDigita()
    {
        QFETCH(QString, campo);
        QFETCH(bool, colado);
        Tela t;
        EXIGE(t);
        t.escolhe(3);
        t.altera();
        const QString antes = t.despes().asString(campo);
        GradeDataset *g = t.grade();
        g->setCurrentIndex(g->model()->index(t.despes().recNo(), g->colunaDoCampo(campo)));
        g->setFocus();
        if (colado) {
            QApplication::clipboard()->setText(QStringLiteral("9999"));
            QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(g, QStringLiteral("9999"));
        }
        QVERIFY(!g->editandoCelula());
        QCOMPARE(QApplication::focusWidget(), g);
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(t.despes().asString(campo), antes);
        QCOMPARE(t.despes().changeCount(), 0);
    }

    // A history that DESHIS lists (written there by another program) but the
    // court's table lacks is never offered by F2, whatever the filter; the
    // codes the table holds are.
    void f2OfereceSoHistoricosDaTabela()
    {
        Tela t;
        EXIGE(t);
        t.banco.executa(QStringLiteral("INSERT INTO DESHIS (HISTO, PRODU) VALUES (12345, 'FORA DA TABELA');\n"));
        t.escolhe(3);
        t.altera();
        QStringList todos, porCodigo, porDescricao;
        quandoModal([&](QDialog *d) {
            auto *h = qobject_cast<TFrmLocHisto *>(d);
            QVERIFY(h);
            todos = linhasDaPesquisa(d, QStringLiteral("HISTO"));
            QTest::keyClicks(h->codigo(), QStringLiteral("12345"));
            QTest::keyClick(h->codigo(), Qt::Key_Return);
            porCodigo = linhasDaPesquisa(d, QStringLiteral("HISTO"));
            QTest::keyClicks(h->descricao(), QStringLiteral("FORA"));
            QTest::keyClick(h->descricao(), Qt::Key_Return);
            porDescricao = linhasDaPesquisa(d, QStringLiteral("HISTO"));
            d->reject();
        });
        t.tecla(Qt::Key_F2);
        QCOMPARE(todos, QStringList({"11000", "11001", "11002"}));
        QVERIFY(porCodigo.isEmpty());
        QVERIFY(porDescricao.isEmpty());
        QVERIFY(t.msg.mostradas.isEmpty());
        QCOMPARE(t.despes().changeCount(), 0);
    }

    // The hint of F2 and F3 shows only where they work, in edit mode; in
    // "Pesquisa de Históricos" Enter on a row confirms it, as in the other
    // lookups.
    void dicaEEnterNaPesquisa()
    {
        Tela t;
        EXIGE(t);
        auto *dica = t.form->findChild<QLabel *>(QStringLiteral("lblDicaEdicao"));
        QVERIFY(dica);
        QVERIFY(!dica->isVisibleTo(t.form.get()));
        t.escolhe(3);
        t.altera();
        QVERIFY(dica->isVisibleTo(t.form.get()));
        t.msg.respostas = {Resposta::Nao};
        quandoModal([](QDialog *d) {
            auto *g = d->findChild<GradeDataset *>();
            g->setFocus();
            g->setCurrentIndex(g->model()->index(0, 0));
            QTest::keyClick(g, Qt::Key_Down);
            QTest::keyClick(g, Qt::Key_Return);
            QVERIFY(!d->isVisible());
        });
        t.tecla(Qt::Key_F2);
        QCOMPARE(t.comValor(QStringLiteral("HISTO"), QStringLiteral("11001")), QStringList({"3"}));
        QTest::mouseClick(t.form->findChild<QPushButton *>(QStringLiteral("btnFechar")), Qt::LeftButton);
        QVERIFY(!dica->isVisibleTo(t.form.get()));
    }

    // Every pending change goes in one transaction: a row that cannot be
    // written leaves all of them unwritten and pending; "Cancelar" drops them.
    void confirmaNumaTransacao_data()
    {
        QTest::addColumn<bool>("falha");
        QTest::newRow("grava tudo") << false;
        QTest::newRow("uma linha falha: nada gravado, cancelar descarta") << true;
    }

    void confirmaNumaTransacao()
    {
        QFETCH(bool, falha);
        Tela t;
        EXIGE(t);
        t.escolhe(1);
        t.altera();
        t.msg.respostas = {Resposta::Sim};
        quandoModal([](QDialog *d) { escolheNaPesquisa(d, QStringLiteral("HISTO"), QStringLiteral("11000")); });
        t.tecla(Qt::Key_F2);
        // History 11002 typed straight into the cell of commitment 3 (the
        // offscreen platform does not give the window back its activation
        // when the lookup closes).
        t.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.form.get()));
        t.escolhe(3);
        GradeDataset *g = t.grade();
        g->setCurrentIndex(g->model()->index(t.despes().recNo(), g->colunaDoCampo(QStringLiteral("HISTO"))));
        QTest::keyClick(g, Qt::Key_1);
        QWidget *editor = QApplication::focusWidget();
        if (auto *e = qobject_cast<QLineEdit *>(editor)) {
            e->selectAll();
            QTest::keyClicks(e, QStringLiteral("11002"));
        } else if (auto *s = qobject_cast<QAbstractSpinBox *>(editor)) {
            s->selectAll();
            QTest::keyClicks(s, QStringLiteral("11002"));
        } else {
            QFAIL("a célula não abriu para digitar");
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the cell is written once the editor closes
        QCOMPARE(t.comValor(QStringLiteral("HISTO"), QStringLiteral("11002")), QStringList({"3"}));
        QCOMPARE(t.despes().changeCount(), 5);

        if (falha)
            t.banco.executa(QStringLiteral("DELETE FROM DESPES WHERE PKEMP = 5"));
        t.msg.mostradas.clear();
        QTest::mouseClick(t.form->botaoConfirmar(), Qt::LeftButton);
        const QString sql = QStringLiteral("SELECT PKEMP || ':' || HISTO FROM DESPES WHERE HISTO IS NOT NULL ORDER BY PKEMP");
        if (!falha) {
            QCOMPARE(t.msg.textos(), QStringList{QStringLiteral("Registro(s) alterado(s) com sucesso!!!")});
            QCOMPARE(t.noBanco(sql), QStringList({"1:11000", "2:11000", "3:11002", "4:11000", "5:11000"}));
            QVERIFY(!t.form->cicloEdicao()->emEdicao());
            return;
        }
        // Deleted by another workstation: nothing written, and said so.
        QCOMPARE(t.msg.textos(), QStringList{QStringLiteral("Outra estação de trabalho excluiu este registro depois "
                                                            "que ele foi lido, e nada foi gravado. Cancele a "
                                                            "alteração para ver os registros atuais.")});
        QCOMPARE(t.msg.mostradas[0].titulo, QStringLiteral("Atenção"));
        QVERIFY(t.noBanco(sql).isEmpty());
        QVERIFY(t.form->cicloEdicao()->emEdicao());
        QCOMPARE(t.despes().changeCount(), 5);
        QCOMPARE(t.form->botaoFechar()->text(), QStringLiteral("Cancela&r"));
        QTest::mouseClick(t.form->botaoFechar(), Qt::LeftButton);
        QVERIFY(!t.form->cicloEdicao()->emEdicao());
        QCOMPARE(t.despes().changeCount(), 0);
        QVERIFY(t.comValor(QStringLiteral("HISTO"), QStringLiteral("11000")).isEmpty());
        QVERIFY(t.noBanco(sql).isEmpty());
        QVERIFY(t.form->isVisible());
    }

    // A copy that fails half-way: one clear message, the wait dialog gone,
    // the rows changed before the failure still pending, nothing written.
    // Commitment 5 lacks a value its table requires.
    void replicacaoFalhaNoMeio()
    {
        Tela t;
        EXIGE(t);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("despes.xml"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // All four rows share allocation 10 and type "OR", so F2 on commitment 1 aims at each of
        // them. Commitment 5 has no CATEC, a required field, and 6 comes after it to show whether
        // the copy goes on past the failure.
        f.write(R"(<?xml version="1.0" encoding="UTF-8"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)"
                R"(<FIELD attrname="PKEMP" fieldtype="i4" required="true"/><FIELD attrname="NEMPG" fieldtype="i4"/>)"
                R"(<FIELD attrname="FICHA" fieldtype="i4"/><FIELD attrname="TPEM" fieldtype="string" WIDTH="2"/>)"
                R"(<FIELD attrname="HISTO" fieldtype="i4"/><FIELD attrname="DISCRIHISTO" fieldtype="string" WIDTH="255"/>)"
                R"(<FIELD attrname="CATEC" fieldtype="string" WIDTH="20" required="true"/></FIELDS></METADATA><ROWDATA>)"
                R"(<ROW PKEMP="1" NEMPG="1" FICHA="10" TPEM="OR" CATEC="3.3.90.30"/>)"
                R"(<ROW PKEMP="2" NEMPG="2" FICHA="10" TPEM="OR" CATEC="3.3.90.39"/>)"
                R"(<ROW PKEMP="5" NEMPG="5" FICHA="10" TPEM="OR"/>)"
                R"(<ROW PKEMP="6" NEMPG="6" FICHA="10" TPEM="OR" CATEC="3.3.90.30"/></ROWDATA></DATAPACKET>)");
        // Closing flushes the text to disk before the table loads the file.
        f.close();
        t.despes().loadFromFile(arquivo);
        t.escolhe(1);
        t.altera();
        t.msg.respostas = {Resposta::Sim};
        quandoModal([](QDialog *d) { escolheNaPesquisa(d, QStringLiteral("HISTO"), QStringLiteral("11000")); });
        t.tecla(Qt::Key_F2);
        // The first message is the question about copying, the second the error.
        QCOMPARE(t.msg.mostradas.size(), 2);
        QVERIFY(t.msg.mostradas[1].texto.contains(QLatin1String("CATEC")));
        QCOMPARE(t.msg.mostradas[1].icone, Icone::Erro);
        QVERIFY(!aguardeAberto());
        // 1 and 2 were changed before the failure and keep their new history. 5 does not keep it,
        // and 6 was never reached.
        QCOMPARE(t.comValor(QStringLiteral("HISTO"), QStringLiteral("11000")), QStringList({"1", "2"}));
        QVERIFY(t.form->cicloEdicao()->emEdicao());
    }
};

// Creates the QApplication the widgets need and runs the tests. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstEmpenho)
#include "tst_empenho.moc"
