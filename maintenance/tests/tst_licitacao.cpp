// The bids form driven by key presses and clicks against a fixture database:
// the number mask and the exact amount stored as typed, the duplicate-number
// warning, keys given by the database, delete and cancel; and one run of the
// generator showing a modality chosen here in record 100.
#include "BancoTeste.h"
#include "GeradorTeste.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "maintenance/CicloEdicao.h"
#include "maintenance/EntradasLicitacao.h"
#include "maintenance/FrmLicitacao.h"
#include "maintenance/GradeDataset.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Two bids typed earlier; the database's trigger gives them keys 1 and 2.
const QString DuasLicitacoes = QStringLiteral(
    "INSERT INTO TCMPA_LICITACAO (CODIGO, NUMLIC, MODALIDADE, VALOR_ADJUDIC, OBJETO) "
    "VALUES (0, '0012/15', '14 - Pregão Presencial', 15000.00, 'EXPEDIENTE');\n"
    "INSERT INTO TCMPA_LICITACAO (CODIGO, NUMLIC, MODALIDADE, VALOR_ADJUDIC, OBJETO) "
    "VALUES (0, '0031/15', '10 - Tomada de Preços', 48250.75, 'MEDICAMENTOS');\n");

// The fixture, the data module and the form on the screen.
struct Tela {
    BancoTeste banco;
    MensagensRoteiro msg;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TFrmLicitacao> form;
    QString erro;

    explicit Tela(const QString &sql = DuasLicitacoes, const QString &pasta = {})
    {
        try {
            if (!banco.ok())
                throw Erro(banco.erro());
            if (!sql.isEmpty())
                banco.executa(sql);
            Ambiente amb = banco.ambiente();
            if (!pasta.isEmpty())
                amb.pastaPrograma = pasta;
            dm = std::make_unique<TDM>(amb, msg);
            dm->Conexao.abre();
            form = std::make_unique<TFrmLicitacao>(*dm, msg);
            form->show();
            if (!QTest::qWaitForWindowExposed(form.get()))
                throw Erro(QStringLiteral("o formulário não apareceu"));
        } catch (const Erro &e) {
            erro = e.mensagem();
        }
    }
    ~Tela()
    {
        form.reset();
        dm.reset();
    }
    bool ok() const { return erro.isEmpty(); }

    QWidget *entrada(const char *campo) const { return form->entrada(QLatin1String(campo)); }
    void clica(const char *botao) { QTest::mouseClick(form->botao(QLatin1String(botao)), Qt::LeftButton); }
    // Types into an input as a user does: click, then keys.
    void digita(const char *campo, const QString &teclas)
    {
        QWidget *w = entrada(campo);
        w->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Backspace);
            e->home(false);
        }
        QTest::keyClicks(w, teclas);
    }
    // Clicks the grid row whose `campo` holds `valor`.
    void escolhe(const QString &campo, const QVariant &valor)
    {
        GradeDataset *g = form->grade();
        const int coluna = g->colunaDoCampo(campo);
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (g->model()->index(r, coluna).data(Qt::EditRole).toString() == valor.toString()) {
                const QRect rect = g->visualRect(g->model()->index(r, coluna));
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        QFAIL("licitação não está na grade");
    }
    void escolhe(qlonglong codigo) { escolhe(QStringLiteral("CODIGO"), codigo); }
    int quantas(const QString &condicao)
    {
        return banco.valor(QStringLiteral("SELECT COUNT(*) FROM TCMPA_LICITACAO WHERE ") + condicao).toInt();
    }
};

#define EXIGE(t) QVERIFY2((t).ok(), qPrintable((t).erro))

} // namespace

class TstLicitacao : public QObject {
    Q_OBJECT

private slots:
    // Every button has its Alt letter, and the grid shows the inputs'
    // captions, not the column names.
    void teclasEColunas()
    {
        Tela t;
        QVERIFY2(t.ok(), qPrintable(t.erro));
        for (QPushButton *b : t.form->findChildren<QPushButton *>())
            QVERIFY2(QRegularExpression(QStringLiteral("&\\w")).match(b->text()).hasMatch(), qPrintable(b->text()));
        auto *g = t.form->findChild<QTableView *>(QStringLiteral("grdLicitacao"));
        QVERIFY(g);
        QStringList titulos;
        for (int v = 0; v < g->horizontalHeader()->count(); ++v)
            if (const int c = g->horizontalHeader()->logicalIndex(v); !g->isColumnHidden(c))
                titulos << g->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titulos, (QStringList{"Código", "Num.Lic.", "Modalidade", "Tipo da Licitação", "Data da Licitação",
                                        "Objeto", "Tipo de Apuração", "Tipo de Publicação", "Data da Publicação",
                                        "Vlr.Adjudic."}));
    }

    // What is typed in "Num.Lic." and "Vlr.Adjudic." is what the database
    // keeps, and the form shows it back the same way.
    void mascaraEValor_data()
    {
        QTest::addColumn<QString>("teclasNumero");
        QTest::addColumn<QString>("teclasValor");
        QTest::addColumn<QString>("numero");   // as stored; "<nulo>" for no value
        QTest::addColumn<QString>("valor");    // as stored
        QTest::addColumn<QString>("mostrado"); // the number and the amount shown after the save
        QTest::newRow("completo") << "002115" << "1.234,56" << "0021/15" << "1234.56" << "0021/15 1.234,56";
        QTest::newRow("posições vazias") << "12" << "1234,5" << "12  /  " << "1234.50" << "12__/__ 1.234,50";
        QTest::newRow("sem número") << "" << "0,01" << "<nulo>" << "0.01" << "____/__ 0,01";
        QTest::newRow("maior valor") << "999999" << "9.999.999.999.999,99" << "9999/99" << "9999999999999.99"
                                     << "9999/99 9.999.999.999.999,99";
    }

    void mascaraEValor()
    {
        QFETCH(QString, teclasNumero);
        QFETCH(QString, teclasValor);
        QFETCH(QString, numero);
        QFETCH(QString, valor);
        QFETCH(QString, mostrado);
        Tela t;
        EXIGE(t);
        t.clica("Incluir");
        QCOMPARE(QApplication::focusWidget(), t.entrada("NUMLIC"));
        t.digita("NUMLIC", teclasNumero);
        t.digita("VALOR_ADJUDIC", teclasValor);
        t.clica("Confirmar");
        QCOMPARE(t.msg.textos(), QStringList{QStringLiteral("Registro Gravado com Sucesso!!!")});
        QVERIFY(!t.form->cicloEdicao()->emEdicao());

        const auto linhas = t.banco.consulta(QStringLiteral(
            "SELECT COALESCE(NUMLIC, '<nulo>'), CAST(VALOR_ADJUDIC AS VARCHAR(20)) FROM TCMPA_LICITACAO WHERE CODIGO > 2"));
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas[0].value(0).toString(), numero);
        QCOMPARE(linhas[0].value(1).toString(), valor);
        auto *num = qobject_cast<QLineEdit *>(t.entrada("NUMLIC"));
        auto *val = qobject_cast<QLineEdit *>(t.entrada("VALOR_ADJUDIC"));
        QCOMPARE(num->displayText() + QLatin1Char(' ') + val->text(), mostrado);
        // The grid shows the amount the same way.
        GradeDataset *g = t.form->grade();
        QCOMPARE(g->model()->index(t.form->tabela().recNo(), g->colunaDoCampo(QStringLiteral("VALOR_ADJUDIC"))).data(),
                 QVariant(mostrado.section(QLatin1Char(' '), 1)));
    }

    // An amount that is not one stops the save with a clear message; the
    // form stays in edit mode and nothing is written.
    void valorInvalido()
    {
        Tela t;
        EXIGE(t);
        t.clica("Incluir");
        t.digita("NUMLIC", QStringLiteral("000915"));
        t.digita("VALOR_ADJUDIC", QStringLiteral("1.23,4"));
        t.clica("Confirmar");
        QCOMPARE(t.msg.mostradas.size(), 1);
        QVERIFY(t.msg.mostradas[0].texto.contains(QLatin1String("1.234,56")));
        QCOMPARE(t.msg.mostradas[0].icone, Icone::Erro);
        QVERIFY(t.form->cicloEdicao()->emEdicao());
        QCOMPARE(t.quantas(QStringLiteral("CODIGO > 2")), 0);
    }

    // Leaving the number warns when another bid has it, once per number, and
    // never when the row keeps its own number; the save goes through.
    void numeroRepetido_data()
    {
        QTest::addColumn<bool>("inclui");
        QTest::addColumn<QString>("teclas"); // "" keeps the number of bid 1
        QTest::addColumn<bool>("avisa");
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<int>("mais"); // rows more that hold it after the save
        QTest::newRow("nova com número de outra") << true << "003115" << true << "NUMLIC = '0031/15'" << 1;
        QTest::newRow("nova com número livre") << true << "004415" << false << "NUMLIC = '0044/15'" << 1;
        QTest::newRow("alterada com o próprio número") << false << "" << false << "NUMLIC = '0012/15'" << 0;
        QTest::newRow("alterada com número de outra") << false << "003115" << true << "NUMLIC = '0031/15'" << 1;
    }

    void numeroRepetido()
    {
        QFETCH(bool, inclui);
        QFETCH(QString, teclas);
        QFETCH(bool, avisa);
        QFETCH(QString, condicao);
        QFETCH(int, mais);
        Tela t;
        EXIGE(t);
        const int antes = t.quantas(condicao);
        if (inclui) {
            t.clica("Incluir");
        } else {
            t.escolhe(1);
            t.clica("Alterar");
        }
        QWidget *numero = t.entrada("NUMLIC");
        QCOMPARE(QApplication::focusWidget(), numero);
        if (!teclas.isEmpty())
            t.digita("NUMLIC", teclas);
        QTest::keyClick(numero, Qt::Key_Return); // leaves the number
        QCoreApplication::processEvents();
        const QString aviso = QStringLiteral("Número da Licitação já existe!!!");
        QCOMPARE(t.msg.textos().contains(aviso), avisa);
        if (avisa) {
            QCOMPARE(t.msg.mostradas.last().titulo, QStringLiteral("Informação"));
            QCOMPARE(QApplication::focusWidget(), numero); // back on the number
            // Leaving again for the button does not warn again.
            QTest::keyClick(numero, Qt::Key_Down);
            QCoreApplication::processEvents();
            QCOMPARE(t.msg.textos().count(aviso), 1);
        }
        t.msg.mostradas.clear();
        t.clica("Confirmar");
        QCOMPARE(t.msg.textos(), QStringList{QStringLiteral("Registro Gravado com Sucesso!!!")});
        QCOMPARE(t.quantas(condicao), antes + mais);
    }

    // A bid just added knows the key the database gave it: it can be changed
    // and deleted at once, without opening the form again.
    void novaAlteradaEExcluidaLogo()
    {
        Tela t;
        EXIGE(t);
        t.clica("Incluir");
        t.digita("NUMLIC", QStringLiteral("005015"));
        t.digita("OBJETO", QStringLiteral("PAVIMENTAÇÃO"));
        t.clica("Confirmar");
        Dataset &ds = t.form->tabela();
        const qlonglong codigo = ds.value(QStringLiteral("CODIGO")).toLongLong();
        QVERIFY(codigo > 2);
        QCOMPARE(t.quantas(QStringLiteral("CODIGO = %1 AND OBJETO = 'PAVIMENTAÇÃO'").arg(codigo)), 1);

        t.clica("Alterar");
        t.digita("OBJETO", QStringLiteral("PAVIMENTAÇÃO ASFÁLTICA"));
        t.clica("Confirmar");
        QCOMPARE(t.quantas(QStringLiteral("CODIGO = %1 AND OBJETO = 'PAVIMENTAÇÃO ASFÁLTICA'").arg(codigo)), 1);

        t.msg.mostradas.clear();
        t.msg.respostas = {Resposta::Nao, Resposta::Sim};
        t.clica("Excluir");
        QCOMPARE(t.quantas(QStringLiteral("CODIGO = %1").arg(codigo)), 1);
        t.clica("Excluir");
        QCOMPARE(t.quantas(QStringLiteral("CODIGO = %1").arg(codigo)), 0);
        QCOMPARE(t.msg.textos(), (QStringList{QStringLiteral("Deseja realmente Excluir o Registro?"),
                                              QStringLiteral("Deseja realmente Excluir o Registro?"),
                                              QStringLiteral("Registro Excluído com Sucesso!!!")}));
        QCOMPARE(t.msg.mostradas[0].titulo, QStringLiteral("Atenção"));
        QCOMPARE(ds.recordCount(), 2);
    }

    // A delete the database refuses changes nothing and says so.
    void exclusaoRecusada()
    {
        Tela t(DuasLicitacoes
               + QStringLiteral("CREATE EXCEPTION E_LICITACAO 'licitação em uso';\n"
                                "CREATE TRIGGER TCMPA_LICITACAO_BD FOR TCMPA_LICITACAO BEFORE DELETE AS "
                                "BEGIN IF (OLD.CODIGO = 1) THEN EXCEPTION E_LICITACAO; END;\n"));
        EXIGE(t);
        t.escolhe(1);
        t.msg.respostas = {Resposta::Sim};
        t.clica("Excluir");
        QCOMPARE(t.msg.textos().last(), QStringLiteral("Erro ao Excluir o Regitro!!!"));
        QCOMPARE(t.quantas(QStringLiteral("CODIGO = 1")), 1);
        QCOMPARE(t.form->tabela().recordCount(), 2);
        QCOMPARE(t.form->tabela().changeCount(), 0);
    }

    // Empty table: nothing to change or delete.
    void tabelaVazia()
    {
        Tela t(QString{});
        EXIGE(t);
        t.clica("Alterar");
        t.clica("Excluir");
        QCOMPARE(t.msg.textos(), (QStringList{QStringLiteral("Não existem registros para alterar!!!"),
                                              QStringLiteral("Não existem registros para excluir!!!")}));
        QVERIFY(!t.form->cicloEdicao()->emEdicao());
    }

    // "Cancelar" drops the change; Enter and the arrows move between inputs.
    void cancelaENavega()
    {
        Tela t;
        EXIGE(t);
        t.escolhe(2);
        t.clica("Alterar");
        QTest::keyClick(t.entrada("NUMLIC"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), t.entrada("MODALIDADE"));
        QTest::keyClick(t.entrada("MODALIDADE"), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), t.entrada("TIPO_LICITACAO"));
        QTest::keyClick(t.entrada("TIPO_LICITACAO"), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), t.entrada("MODALIDADE"));
        t.digita("OBJETO", QStringLiteral("OUTRO"));
        QCOMPARE(t.form->botao(QStringLiteral("Fechar"))->text(), QStringLiteral("Cancela&r"));
        t.clica("Fechar");
        QVERIFY(t.form->isVisible());
        QVERIFY(!t.form->cicloEdicao()->emEdicao());
        QCOMPARE(qobject_cast<QLineEdit *>(t.entrada("OBJETO"))->text(), QStringLiteral("MEDICAMENTOS"));
        QCOMPARE(t.quantas(QStringLiteral("OBJETO = 'OUTRO'")), 0);
        t.clica("Fechar");
        QVERIFY(!t.form->isVisible());
    }

    // Chosen here, the modality "05 - Dispensa (demais Incisos)" reaches the
    // commitment entries of record 100 as 05 (positions 731-732).
    void modalidadeChegaAoRegistro100()
    {
        QString tcmpa;
        EXIGE_PROGRAMA_TCMPA(tcmpa);
        QTemporaryDir dir;
        const QString demo = dir.filePath(QStringLiteral("demo"));
        QByteArray relato;
        QVERIFY2(criaDemo(demo, &relato)
                     == 0,
                 relato.constData());
        {
            // The demo's bid 0012/15 (commitment 1, process PP0012/15).
            Tela t(QString{}, demo);
            EXIGE(t);
            t.escolhe(QStringLiteral("NUMLIC"), QStringLiteral("0012/15"));
            t.clica("Alterar");
            auto *modalidade = qobject_cast<QComboBox *>(t.entrada("MODALIDADE"));
            modalidade->setFocus();
            QTest::keyClicks(modalidade, QStringLiteral("05"));
            QCOMPARE(modalidade->currentText(), QStringLiteral("05 - Dispensa (demais Incisos)"));
            t.clica("Confirmar");
            QCOMPARE(t.msg.textos(), QStringList{QStringLiteral("Registro Gravado com Sucesso!!!")});
            // The generator runs as another process: this one lets the file go.
        }
        QTemporaryDir saida;
        // 0: written without problems; 3: written with logged data problems.
        const int codigo = rodaPrograma(tcmpa,
                                        {QStringLiteral("--config"), demo, QStringLiteral("generate"),
                                         QStringLiteral("--period"), QStringLiteral("401"), QStringLiteral("--entity"),
                                         QStringLiteral("0"), QStringLiteral("--out"), saida.path()},
                                        &relato);
        QVERIFY2(codigo == 0 || codigo == 3, relato.constData());
        int achadas = 0;
        for (const QString &l : leLinhas(saida.filePath(QStringLiteral("1QUADRIMESTRE.TXT"))))
            if (l.startsWith(QLatin1String("100")) && l.contains(QLatin1String("PP0012/15"))) {
                QCOMPARE(l.mid(730, 2), QStringLiteral("05"));
                ++achadas;
            }
        QVERIFY(achadas > 0);
    }
};

QTEST_MAIN(TstLicitacao)
#include "tst_licitacao.moc"
