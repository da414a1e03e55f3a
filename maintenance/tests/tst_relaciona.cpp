// The relation form (signatory x entity x period kind) and its entity lookup,
// headless with real widgets over a fixture database: the six checks of the
// add button, the dates a period kind proposes, the typed entity check with
// the lookup, an unknown entity refused, a relation refused twice and the
// delete of one selected row after its question.
#include "BancoTeste.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "maintenance/EntradaData.h"
#include "maintenance/FrmLocEmpresa.h"
#include "maintenance/FrmRelaciona.h"
#include "maintenance/GradeDataset.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString Entidades = QStringLiteral(
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1);\n"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'FUNDO DE SAUDE', 2);\n"
    "INSERT INTO TCMPA_CARGOS (CODIGO, TIPO, CPF, NOME) VALUES (0, 1, '52998224725', 'ZULMIRA PREFEITA');\n"
    "INSERT INTO TCMPA_CARGOS (CODIGO, TIPO, CPF, NOME) VALUES (0, 2, '11144477735', 'ANTONIO CONTADOR');\n");

// Runs `acao` on the entity lookup as soon as it is shown (it is modal).
void quandoAbrirPesquisa(const std::function<void(TFrmLocEmpresa *)> &acao)
{
    auto *t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, t, [t, acao] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *loc = qobject_cast<TFrmLocEmpresa *>(w); loc && loc->isVisible()) {
                t->stop();
                t->deleteLater();
                acao(loc);
                return;
            }
    });
    t->start();
}

} // namespace

class TstRelaciona : public QObject {
    Q_OBJECT

    std::unique_ptr<BancoTeste> banco;
    MensagensRoteiro msg;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TFrmRelaciona> form;

    void abreForm()
    {
        form = std::make_unique<TFrmRelaciona>(*dm, msg);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    int relacoes() { return banco->valor(QStringLiteral("SELECT COUNT(*) FROM TCMPA_RELCARGO")).toInt(); }

    void escolheTipo(int quadr)
    {
        // On the round mark: a radio button takes clicks on its mark and text only.
        if (QAbstractButton *b = quadr > 0 ? form->tipoBalancete()->button(quadr) : nullptr)
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }

    void digitaEntidade(const QString &texto)
    {
        form->edtEntidade()->setFocus();
        form->edtEntidade()->selectAll();
        QTest::keyClick(form->edtEntidade(), Qt::Key_Delete);
        QTest::keyClicks(form->edtEntidade(), texto);
    }

    // Empties a date input as a user does: everything selected, then Delete.
    void apagaData(EntradaData *d)
    {
        d->setFocus();
        d->selectAll();
        QTest::keyClick(d, Qt::Key_Delete);
    }

private slots:
    void init()
    {
        banco = std::make_unique<BancoTeste>();
        QVERIFY2(banco->ok(), qPrintable(banco->erro()));
        banco->executa(Entidades);
        msg.mostradas.clear();
        msg.respostas.clear();
        dm = std::make_unique<TDM>(banco->ambiente(), msg);
        dm->Conexao.abre();
    }

    void cleanup()
    {
        form.reset();
        dm.reset();
        banco.reset();
    }

    void verificacoesDaInclusao_data()
    {
        QTest::addColumn<bool>("semCargos");
        QTest::addColumn<int>("quadr");
        QTest::addColumn<QString>("entidade");
        QTest::addColumn<QString>("datas");   // "" as proposed, "I"/"F" start/end emptied, "T" swapped
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("icone");
        QTest::addColumn<QString>("foco");

        const int aviso = int(Icone::Aviso);
        QTest::newRow("sem cargos") << true << 0 << "" << "" << "Não existe cargos cadastrados para efetuar a Inclusão!"
                                    << int(Icone::Informacao) << "";
        QTest::newRow("sem tipo") << false << 0 << "1" << "" << "Selecione o Tipo de Balancete!" << aviso << "";
        QTest::newRow("sem entidade") << false << 401 << "  " << "" << "Selecione a Entidade!" << aviso
                                      << "edtEntidade";
        QTest::newRow("sem data inicial") << false << 401 << "1" << "I" << "Selecione a Data Inicial!" << aviso
                                          << "edtDataInicial";
        QTest::newRow("sem as duas datas") << false << 401 << "1" << "IF" << "Selecione a Data Inicial!" << aviso
                                           << "edtDataInicial";
        QTest::newRow("sem data final") << false << 401 << "1" << "F" << "Selecione a Data Final!" << aviso
                                        << "edtDataFinal";
        QTest::newRow("final antes da inicial")
            << false << 402 << "1" << "T" << "A Data Final não pode ser menor que a Data Inicial!" << aviso
            << "edtDataFinal";
    }

    // Each check shows its message (caption "Atenção"), puts the focus where
    // the user must act, and stops before anything is written.
    void verificacoesDaInclusao()
    {
        QFETCH(bool, semCargos);
        QFETCH(int, quadr);
        QFETCH(QString, entidade);
        QFETCH(QString, datas);
        QFETCH(QString, mensagem);
        QFETCH(int, icone);
        QFETCH(QString, foco);

        if (semCargos)
            banco->executa(QStringLiteral("DELETE FROM TCMPA_CARGOS"));
        abreForm();
        escolheTipo(quadr);
        digitaEntidade(entidade);
        if (datas.contains(QLatin1Char('I')))
            apagaData(form->edtInicio());
        if (datas.contains(QLatin1Char('F')))
            apagaData(form->edtFim());
        if (datas == QLatin1String("T")) {
            form->edtInicio()->setDate(QDate(2015, 8, 31));
            form->edtFim()->setDate(QDate(2015, 8, 30));
        }
        QCoreApplication::processEvents();   // the entity check on leaving, if any
        msg.mostradas.clear();

        QTest::mouseClick(form->btnIncluir(), Qt::LeftButton);
        QCOMPARE(msg.textos(), QStringList{mensagem});
        QCOMPARE(msg.mostradas.first().titulo, QStringLiteral("Atenção"));
        QCOMPARE(int(msg.mostradas.first().icone), icone);
        if (!foco.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), foco);
        QCOMPARE(relacoes(), 0);
    }

    void datasPropostas_data()
    {
        QTest::addColumn<int>("quadr");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::newRow("LOA") << 901 << "01/01/2015" << "01/01/2015";
        QTest::newRow("2º quadrimestre") << 402 << "01/05/2015" << "31/08/2015";
        QTest::newRow("balanço") << 999 << "01/01/2015" << "31/12/2015";
    }

    // The period kind fills both dates from the exercise year; the user may
    // change them afterwards and the relation keeps what was typed.
    void datasPropostas()
    {
        QFETCH(int, quadr);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        abreForm();
        escolheTipo(quadr);
        QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
        QCOMPARE(form->tipoBalancete()->checkedId(), quadr);
        QCOMPARE(form->edtInicio()->text(), inicio);
        QCOMPARE(form->edtFim()->text(), fim);

        form->edtFim()->setDate(QDate(2015, 12, 30));
        digitaEntidade(QStringLiteral("1"));
        QTest::mouseClick(form->btnIncluir(), Qt::LeftButton);
        QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
        const QVariantList linha = banco->consulta(
            QStringLiteral("SELECT QUADR, EMPRESA, DATAINICIO, DATAFIM FROM TCMPA_RELCARGO")).value(0);
        QCOMPARE(linha, (QVariantList{quadr, 1, QDate::fromString(inicio, QStringLiteral("dd/MM/yyyy")),
                                      QDate(2015, 12, 30)}));
    }

    void entidadeDigitada_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("avisa");
        QTest::addColumn<int>("escolha");     // row chosen in the lookup; -1 cancels
        QTest::addColumn<QString>("resultado");
        QTest::newRow("cadastrada") << "2" << false << -1 << "2";
        QTest::newRow("desconhecida, pesquisa cancelada") << "9" << true << -1 << "9";
        QTest::newRow("desconhecida, pesquisa escolhe") << "9" << true << 1 << "2";
        QTest::newRow("texto, pesquisa cancelada") << "ABC" << true << -1 << "ABC";
        QTest::newRow("aspas, pesquisa escolhe") << "1' OR '1'='1" << true << 0 << "1";
    }

    // Leaving the input checks the typed entity; an unknown one (also any
    // text that is not a number) warns and opens the lookup, whose choice
    // replaces the text; after it the focus is back on the input.
    void entidadeDigitada()
    {
        QFETCH(QString, texto);
        QFETCH(bool, avisa);
        QFETCH(int, escolha);
        QFETCH(QString, resultado);
        abreForm();
        bool pesquisou = false;
        if (avisa)
            quandoAbrirPesquisa([&](TFrmLocEmpresa *loc) {
                pesquisou = true;
                QCOMPARE(loc->windowTitle(), QStringLiteral("Pesquisa Entidades"));
                QCOMPARE(loc->grade()->model()->rowCount(), 2);
                if (escolha < 0) {
                    QTest::mouseClick(loc->btnCancelar(), Qt::LeftButton);
                    return;
                }
                loc->grade()->setCurrentIndex(loc->grade()->model()->index(escolha, 0));
                QTest::mouseClick(loc->btnConfirmar(), Qt::LeftButton);
            });
        digitaEntidade(texto);
        QTest::keyClick(form->edtEntidade(), Qt::Key_Tab);
        if (avisa)
            QTRY_VERIFY(pesquisou);
        QTest::qWait(20);
        if (avisa) {
            QCOMPARE(msg.textos(), QStringList{QStringLiteral("Entidade não Cadastrada!")});
            QCOMPARE(msg.mostradas.first().titulo, QStringLiteral("Atenção"));
            QCOMPARE(msg.mostradas.first().icone, Icone::Aviso);
            QTRY_COMPARE(form->focusWidget(), form->edtEntidade());
        } else {
            QVERIFY(msg.mostradas.isEmpty());
        }
        QCOMPARE(form->edtEntidade()->text(), resultado);
    }

    // An unknown entity left in the input after the lookup was cancelled is
    // not stored; the warning is given once for the same text, not every
    // time the focus leaves the input.
    void entidadeDesconhecidaNaoEhGravada()
    {
        abreForm();
        quandoAbrirPesquisa([](TFrmLocEmpresa *loc) { QTest::mouseClick(loc->btnCancelar(), Qt::LeftButton); });
        escolheTipo(403);
        digitaEntidade(QStringLiteral("9"));
        QTest::keyClick(form->edtEntidade(), Qt::Key_Tab);
        QTRY_COMPARE(msg.mostradas.size(), 1);
        QTRY_COMPARE(form->focusWidget(), form->edtEntidade());
        QTest::keyClick(form->edtEntidade(), Qt::Key_Tab);
        QTest::qWait(20);
        form->edtEntidade()->setFocus();
        QTest::keyClick(form->edtEntidade(), Qt::Key_Tab);
        QTest::qWait(20);
        QCOMPARE(msg.mostradas.size(), 1);
        QTest::mouseClick(form->btnIncluir(), Qt::LeftButton);
        QCOMPARE(msg.textos(), QStringList(2, QStringLiteral("Entidade não Cadastrada!")));
        QCOMPARE(relacoes(), 0);
        QCOMPARE(form->grdRelacoes()->model()->rowCount(), 0);
    }

    // The same signatory, entity, period kind and dates are stored once; the
    // delete asks first and removes the selected row alone (a copy an
    // earlier version stored twice keeps the other).
    void relacaoRepetidaEExclusao()
    {
        abreForm();
        QTest::mouseClick(form->btnExcluir(), Qt::LeftButton);
        QCOMPARE(msg.textos(), QStringList{QStringLiteral("Não existem registros para Excluir!")});
        QCOMPARE(msg.mostradas.first().icone, Icone::Informacao);
        msg.mostradas.clear();

        escolheTipo(401);
        digitaEntidade(QStringLiteral("1"));
        // The list is in CODIGO order: ZULMIRA first, then ANTONIO.
        form->grdCargos()->setCurrentIndex(form->grdCargos()->model()->index(0, 0));
        QTest::mouseClick(form->btnIncluir(), Qt::LeftButton);
        QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
        QTest::mouseClick(form->btnIncluir(), Qt::LeftButton);
        QCOMPARE(msg.textos(), QStringList{QStringLiteral("ZULMIRA PREFEITA já está relacionado a esta entidade para "
                                                          "este balancete, de 01/01/2015 a 30/04/2015: o "
                                                          "relacionamento não foi incluído de novo.")});
        QCOMPARE(msg.mostradas.first().titulo, QStringLiteral("Atenção"));
        QCOMPARE(relacoes(), 1);
        msg.mostradas.clear();
        form->grdCargos()->setCurrentIndex(form->grdCargos()->model()->index(1, 0));
        QTest::mouseClick(form->btnIncluir(), Qt::LeftButton);
        QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
        // A copy left by an earlier version of the program.
        banco->executa(QStringLiteral("INSERT INTO TCMPA_RELCARGO SELECT * FROM TCMPA_RELCARGO WHERE CODIGO = "
                                      "(SELECT MIN(CODIGO) FROM TCMPA_CARGOS)"));
        QVERIFY(form->abreTabelas());
        QCOMPARE(relacoes(), 3);

        // Sorted by the signatory's name: the two copies of ZULMIRA come last.
        GradeDataset *g = form->grdRelacoes();
        QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(g->columnViewportPosition(g->colunaDoCampo(QStringLiteral("NOMECARGO"))) + 5, 5));
        QCOMPARE(g->campoOrdem(), QStringLiteral("NOMECARGO"));
        g->setCurrentIndex(g->model()->index(2, 0));
        QCOMPARE(g->dataset().asString(QStringLiteral("NOMECARGO")), QStringLiteral("ZULMIRA PREFEITA"));

        msg.respostas = {Resposta::Nao, Resposta::Sim};
        QTest::mouseClick(form->btnExcluir(), Qt::LeftButton);
        QCOMPARE(relacoes(), 3);
        QTest::mouseClick(form->btnExcluir(), Qt::LeftButton);
        QCOMPARE(msg.textos(), QStringList(2, QStringLiteral("Excluir o relacionamento de ZULMIRA PREFEITA (ORDENADOR) "
                                                             "com PREFEITURA, 1º QUADRIMESTRE, de 01/01/2015 a "
                                                             "30/04/2015?")));
        QCOMPARE(msg.mostradas.first().botoes, Botoes::SimNao);
        QCOMPARE(relacoes(), 2);
        QCOMPARE(banco->valor(QStringLiteral("SELECT COUNT(*) FROM TCMPA_RELCARGO R JOIN TCMPA_CARGOS C "
                                             "ON C.CODIGO = R.CODIGO WHERE C.NOME = 'ZULMIRA PREFEITA'")).toInt(),
                 1);
        QCOMPARE(form->grdRelacoes()->model()->rowCount(), 2);
    }

    void dataImpossivel_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mensagem");   // "" accepted
        QTest::newRow("31 de fevereiro") << "31022015" << "Data inválida: 31/02/2015";
        QTest::newRow("mês 13") << "01132015" << "Data inválida: 01/13/2015";
        QTest::newRow("29 de fevereiro de 2016") << "29022016" << "";
    }

    // A whole date that is no day is refused where it is typed: leaving the
    // input says "Data inválida" and brings the focus back to it.
    void dataImpossivel()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        abreForm();
        apagaData(form->edtFim());
        QTest::keyClicks(form->edtFim(), digitado);
        QTest::keyClick(form->edtFim(), Qt::Key_Tab);
        QTest::qWait(20);
        if (mensagem.isEmpty()) {
            QVERIFY(msg.mostradas.isEmpty());
            return;
        }
        QCOMPARE(msg.textos(), QStringList{mensagem});
        QCOMPARE(msg.mostradas.first().titulo, QStringLiteral("Atenção"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->edtFim()));
        QVERIFY(form->edtFim()->hasSelectedText());
    }

    // Each add and delete says what it did and keeps the user where he was:
    // the new relation is the current row, a delete stays at the row's place;
    // "Fechar" closes the form.
    void inclusaoEExclusaoDizemOQueFizeramEMantemALinha()
    {
        abreForm();
        form->grdCargos()->setCurrentIndex(form->grdCargos()->model()->index(1, 0));   // ANTONIO
        digitaEntidade(QStringLiteral("2"));
        for (int quadr : {401, 402, 403}) {
            escolheTipo(quadr);
            QTest::mouseClick(form->btnIncluir(), Qt::LeftButton);
            const Dataset &ds = form->grdRelacoes()->dataset();
            QCOMPARE(ds.asInteger(QStringLiteral("QUADR")), quadr);
            QCOMPARE(form->grdRelacoes()->currentIndex().row(), ds.recNo());
            QVERIFY2(form->lblSituacao()->text().startsWith(QStringLiteral("Relacionamento incluído: ANTONIO CONTADOR "
                                                                           "(CONTADOR), ")),
                     qPrintable(form->lblSituacao()->text()));
            QVERIFY2(form->lblSituacao()->text().contains(QStringLiteral("entidade 2 - FUNDO DE SAUDE")),
                     qPrintable(form->lblSituacao()->text()));
        }
        QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
        QCOMPARE(form->grdRelacoes()->model()->rowCount(), 3);

        GradeDataset *g = form->grdRelacoes();
        g->setCurrentIndex(g->model()->index(1, 0));
        const QString segunda = g->dataset().asString(QStringLiteral("TIPO")).trimmed();
        msg.respostas = {Resposta::Sim};   // the delete's question
        QTest::mouseClick(form->btnExcluir(), Qt::LeftButton);
        QCOMPARE(relacoes(), 2);
        QCOMPARE(g->currentIndex().row(), 1);
        QCOMPARE(g->dataset().recNo(), 1);
        QVERIFY2(form->lblSituacao()->text().startsWith(QStringLiteral("Relacionamento excluído: ANTONIO CONTADOR")),
                 qPrintable(form->lblSituacao()->text()));
        QVERIFY2(form->lblSituacao()->text().contains(segunda), qPrintable(form->lblSituacao()->text()));

        QCOMPARE(form->btnFechar()->text(), QStringLiteral("&Fechar"));
        QTest::mouseClick(form->btnFechar(), Qt::LeftButton);
        QVERIFY(!form->isVisible());
    }

    // A date typed into an empty input, then emptied again.
    void dataDigitadaEApagada()
    {
        abreForm();
        EntradaData *d = form->edtInicio();
        QVERIFY(d->vazia());
        d->setFocus();
        QTest::keyClicks(d, QStringLiteral("15032015"));
        QCOMPARE(d->valor(), QDate(2015, 3, 15));
        apagaData(d);
        QVERIFY(d->vazia());
        QVERIFY(!d->valor().isValid());
    }

    // Both grids of this form mark the selected row in (255,204,102).
    void corDeSelecao()
    {
        abreForm();
        for (GradeDataset *g : {form->grdCargos(), form->grdRelacoes()}) {
            QCOMPARE(g->corSelecao(), QColor(255, 204, 102));
            QCOMPARE(g->corLinha(0, true), QColor(255, 204, 102));
        }
    }
};

QTEST_MAIN(TstRelaciona)
#include "tst_relaciona.moc"
