// The "Pendências" tab of the generator window, driven as a user does: the
// list for a period and entity, a double click on an item or on a log row
// that opens the form fixing it on the row concerned, a fix through the form
// that takes the item off the list. With TCMPA_CAPTURA_PENDENCIAS=DIR it
// also takes the pictures of the tab on the demo data, before and after the
// fixes.

#include "BaseConectada.h"
#include "DadosPendencias.h"
#include "GeradorTeste.h"

#include "data/Dataset.h"
#include "maintenance/FrmRelaciona.h"
#include "maintenance/GradeDataset.h"
#include "shell/AbaPendencias.h"
#include "shell/JanelaGerador.h"
#include "shell/ModeloLog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

namespace {

// Four parameters missing for the first quadrimester: the court code of a
// second entity, the accountant of the first, the state of the mayor's
// address and the history code of commitment 7.
const QString Pendente = BasePendencias
    + QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'CÂMARA', 1);\n"
                     "INSERT INTO DESDIS (FICHA, EMPRESA, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) "
                     "VALUES (2, 2, '0', '1', '00', 'N');\n"
                     "DELETE FROM TCMPA_RELCARGO WHERE CODIGO = 2;\n"
                     "UPDATE TCMPA_CARGOS SET UF = NULL WHERE CODIGO = 1;\n"
                     "UPDATE DESPES SET HISTO = NULL;\n");

QStringList marcas(const AbaPendencias &aba)
{
    QStringList r;
    for (const Pendencia &p : aba.pendencias())
        r << MarcaCorrecao(p.correcao);
    return r;
}

// Runs `acao` on the modal window the next user action opens, once shown.
void quandoAbrir(const std::function<void(QWidget *)> &acao)
{
    auto *espera = new QTimer;
    espera->setInterval(20);
    QObject::connect(espera, &QTimer::timeout, [espera, acao] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        espera->stop();
        espera->deleteLater();
        acao(w);
    });
    espera->start();
}

// The field of the current row of the form's grid.
QString naLinhaAtual(QWidget *forma, const QString &campo)
{
    auto *grade = forma->findChild<GradeDataset *>();
    return grade ? grade->dataset().asString(campo) : QStringLiteral("(sem grade)");
}

// A double click where the user sees the row: a click first (the view's
// pressed row), then the double click on the same point.
void duploCliqueEm(QAbstractItemView *vista, const QRect &onde)
{
    QVERIFY(onde.isValid());
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, onde.center());
    QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, onde.center());
}

void duploClique(QTreeWidget *arvore, QTreeWidgetItem *item)
{
    QVERIFY(item);
    arvore->scrollToItem(item);
    QCoreApplication::processEvents();
    duploCliqueEm(arvore, arvore->visualItemRect(item));
}

struct Tela {
    BaseConectada base;
    std::unique_ptr<JanelaGerador> j;

    explicit Tela(const QString &sql) : base(sql)
    {
        if (!base.ok())
            return;
        base.erro = base.banco.acrescentaOrgaos(OrgaosPendencias);
        if (!base.ok())
            return;
        j = std::make_unique<JanelaGerador>(*base.dm);
        j->resize(900, 560);
        j->show();
        if (!QTest::qWaitForWindowExposed(j.get()))
            base.erro = QStringLiteral("janela não exposta");
        j->CbMes->setCurrentIndex(0);   // 401
        j->abas->setCurrentWidget(j->abaPendencias);
    }
    bool ok() const { return base.ok(); }

    QTreeWidgetItem *item(const QString &marca) const
    {
        const QStringList m = marcas(*j->abaPendencias);
        return j->abaPendencias->item(int(m.indexOf(marca)));
    }
};

#define EXIGE(t) QVERIFY2((t).ok(), qPrintable((t).base.erro))

} // namespace

class TstPendenciasJanela : public QObject {
    Q_OBJECT

private slots:
    // The list follows the period and the entity, grouped by form.
    void lista()
    {
        Tela t(Pendente);
        EXIGE(t);
        AbaPendencias &aba = *t.j->abaPendencias;
        QCOMPARE(t.j->abas->tabText(t.j->abas->indexOf(&aba)), QStringLiteral("Pendências"));
        QCOMPARE(marcas(aba), (QStringList{"entidade:2", "contador:1", "uf:23456789173", "historico:7"}));
        QStringList grupos;
        for (int i = 0; i < aba.arvore->topLevelItemCount(); ++i)
            grupos << aba.arvore->topLevelItem(i)->text(0);
        QCOMPARE(grupos, (QStringList{"Entidades", "Relacionar Ordenador/Contador", "Ordenadores e Contadores",
                                      "Classificações do Empenho"}));
        QVERIFY(aba.resumo->text().startsWith(QStringLiteral("4 pendência(s) para o período 401.")));

        t.j->cbent->setCurrentIndex(t.j->cbent->findText(QStringLiteral("0002"), Qt::MatchStartsWith));
        QCOMPARE(marcas(aba), QStringList{"entidade:2"});
        // No relation for the balance of entity 2, but no entries either.
        t.j->CbMes->setCurrentIndex(t.j->CbMes->findText(QStringLiteral("999"), Qt::MatchStartsWith));
        QCOMPARE(marcas(aba), QStringList{"entidade:2"});
        QCOMPARE(t.base.msg.textos(), QStringList{});
    }

    // A double click opens the form that fixes the item, on its row.
    void duploCliqueAbreFormulario_data()
    {
        QTest::addColumn<QString>("marca");
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("sql");
        QTest::newRow("entidade sem código") << "entidade:2" << "TFrmEntidade" << "EMPRESA" << "2" << "";
        QTest::newRow("UF vazia") << "uf:23456789173" << "TFrmCargos" << "CPF" << "23456789173" << "";
        QTest::newRow("empenho sem histórico") << "historico:7" << "TFrmEmpenho" << "NEMPG" << "7" << "";
        QTest::newRow("sem contador") << "contador:1" << "TFrmRelaciona" << "CARGO" << "CONTADOR" << "";
        // The fixture's TCE.FDB holds no event; its organ list lacks 999.
        QTest::newRow("evento fora da tabela") << "evento:7" << "TFrmEmpenho" << "NEMPG" << "7"
                                               << "UPDATE DESPES SET EVENTO_TCE = 9999;";
        QTest::newRow("órgão fora da tabela") << "entidade:1" << "TFrmEntidade" << "EMPRESA" << "1"
                                              << "UPDATE TABEMPRESA SET CODAUDESP = 999 WHERE EMPRESA = 1;";
    }
    void duploCliqueAbreFormulario()
    {
        QFETCH(QString, marca);
        QFETCH(QString, classe);
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, sql);
        Tela t(Pendente + sql);
        EXIGE(t);
        QTreeWidgetItem *item = t.item(marca);
        QVERIFY(item);
        QString aberta, naLinha, entidade;
        quandoAbrir([&](QWidget *w) {
            aberta = QString::fromLatin1(w->metaObject()->className());
            naLinha = naLinhaAtual(w, campo);
            if (auto *r = qobject_cast<TFrmRelaciona *>(w)) {
                entidade = r->edtEntidade()->text() + QLatin1Char('/') + QString::number(r->tipoBalancete()->checkedId());
                naLinha = r->grdCargos()->dataset().asString(campo).trimmed();
            }
            w->close();
        });
        duploClique(t.j->abaPendencias->arvore, item);
        QTRY_VERIFY(!aberta.isEmpty());
        QCOMPARE(aberta, classe);
        QCOMPARE(naLinha, valor);
        if (classe == QLatin1String("TFrmRelaciona"))
            QCOMPARE(entidade, QStringLiteral("1/401"));   // the entity and the period kind, dates proposed
    }

    // A log line that could not name its row (a payment's entry without its
    // history code) opens the form on the first row still lacking it.
    void semChaveVaiAoPrimeiroPendente()
    {
        Tela t(Pendente + QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, FICHA, HISTO) "
                                         "VALUES (2, 3, 'OR', DATE '2015-02-01', 1, 20001);"));
        EXIGE(t);
        QString aberta, naLinha;
        quandoAbrir([&](QWidget *w) {
            aberta = QString::fromLatin1(w->metaObject()->className());
            naLinha = naLinhaAtual(w, QStringLiteral("NEMPG"));
            w->close();
        });
        t.j->abreCorrecao({RegraPendencia::HistoricoEmpenho, QString()});
        QTRY_VERIFY(!aberta.isEmpty());
        QCOMPARE(aberta, QStringLiteral("TFrmEmpenho"));
        QCOMPARE(naLinha, QStringLiteral("7"));
    }

    // After a run, a double click on a log row opens the form of its problem.
    void duploCliqueNoLog()
    {
        Tela t(Pendente);
        EXIGE(t);
        QTemporaryDir saida;
        t.j->edtLocal->setText(saida.path() + QLatin1Char('/'));
        QTest::mouseClick(t.j->btConfirmar, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!t.j->emExecucao(), 60000);
        QCOMPARE(t.base.msg.textos().size(), 1);
        QVERIFY(t.base.msg.textos().first().startsWith(QStringLiteral("Existem Arquivos Gerados com Erro!")));

        const QVector<EntradaLog> &log = t.j->gerador().CdsLog();
        int linha = -1;
        for (int i = 0; i < log.size() && linha < 0; ++i)
            if (MarcaCorrecao(log[i].correcao) == QLatin1String("entidade:2"))
                linha = i;
        QVERIFY(linha >= 0);
        QCOMPARE(log[linha].DESCRICAO, QStringLiteral("Código do TCM para a Unidade Gestora não definido!!!"));
        t.j->abas->setCurrentWidget(t.j->abaLog);
        QTreeView *grade = t.j->grdLog;
        const QModelIndex indice = t.j->modeloLog->indiceDaEntrada(linha, ModeloLog::Descricao);
        if (indice.parent().isValid())
            grade->expand(indice.parent());
        grade->scrollTo(indice);
        QString aberta, naLinha;
        quandoAbrir([&](QWidget *w) {
            aberta = QString::fromLatin1(w->metaObject()->className());
            naLinha = naLinhaAtual(w, QStringLiteral("EMPRESA"));
            w->close();
        });
        QCoreApplication::processEvents();
        duploCliqueEm(grade, grade->visualRect(indice));
        QTRY_VERIFY(!aberta.isEmpty());
        QCOMPARE(aberta, QStringLiteral("TFrmEntidade"));
        QCOMPARE(naLinha, QStringLiteral("2"));
    }

    // The relation form opens ready for the missing accountant: one click on
    // "Incluir" fixes it, and the item leaves the list when the form closes;
    // the next run logs no missing accountant.
    void correcaoRemovePendencia()
    {
        Tela t(Pendente);
        EXIGE(t);
        quandoAbrir([](QWidget *w) {
            auto *r = qobject_cast<TFrmRelaciona *>(w);
            if (r)
                QTest::mouseClick(r->btnIncluir(), Qt::LeftButton);
            w->close();
        });
        duploClique(t.j->abaPendencias->arvore, t.item(QStringLiteral("contador:1")));
        QTRY_VERIFY(!marcas(*t.j->abaPendencias).contains(QStringLiteral("contador:1")));
        QCOMPARE(marcas(*t.j->abaPendencias), (QStringList{"entidade:2", "uf:23456789173", "historico:7"}));

        QTemporaryDir saida;
        t.j->edtLocal->setText(saida.path() + QLatin1Char('/'));
        QTest::mouseClick(t.j->btConfirmar, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!t.j->emExecucao(), 60000);
        for (const EntradaLog &e : t.j->gerador().CdsLog())
            QVERIFY2(e.correcao.regra != RegraPendencia::Contador, qPrintable(e.DESCRICAO));
    }

    // The pictures for the README: the demo's third quadrimester before and
    // after its three items are fixed.
    void capturas()
    {
        const QString destino = qEnvironmentVariable("TCMPA_CAPTURA_PENDENCIAS");
        if (destino.isEmpty())
            QSKIP("TCMPA_CAPTURA_PENDENCIAS não definida");
        QTemporaryDir dir;
        const QString demo = dir.filePath(QStringLiteral("demo"));
        QByteArray relato;
        QVERIFY2(criaDemo(demo, &relato) == 0, relato.constData());
        Ambiente amb;
        amb.pastaPrograma = demo;
        MensagensRoteiro msg;
        TDM dm(amb, msg);
        dm.Conexao.abre();
        JanelaGerador j(dm);
        j.resize(980, 520);
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        j.CbMes->setCurrentIndex(j.CbMes->findText(QStringLiteral("403"), Qt::MatchStartsWith));
        j.abas->setCurrentWidget(j.abaPendencias);
        QCOMPARE(j.abaPendencias->pendencias().size(), 3);
        QVERIFY(j.grab().save(QDir(destino).filePath(QStringLiteral("screenshot-pendencias-antes.png"))));

        // What the three forms store.
        dm.executaSQL(QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = ? WHERE EMPRESA = ?"), {1233, 3});
        dm.executaSQL(QStringLiteral("UPDATE DESPES SET HISTO = ? WHERE PKEMP = ?"), {20001, 5});
        dm.executaSQL(QStringLiteral("INSERT INTO TCMPA_RELCARGO (CODIGO, EMPRESA, QUADR, DATAINICIO, DATAFIM) "
                                     "VALUES (?, ?, ?, ?, ?)"),
                      {2, 2, 403, QDate(2015, 9, 1), QDate(2015, 12, 31)});
        QTest::mouseClick(j.abaPendencias->btAtualizar, Qt::LeftButton);
        QCOMPARE(j.abaPendencias->pendencias().size(), 0);
        QVERIFY(j.grab().save(QDir(destino).filePath(QStringLiteral("screenshot-pendencias-depois.png"))));
    }
};

QTEST_MAIN(TstPendenciasJanela)
#include "tst_pendencias_janela.moc"
