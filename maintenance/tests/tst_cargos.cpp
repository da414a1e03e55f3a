// The signatories form, headless with real widgets over a fixture database:
// the three checks of "&Confirmar" in order, the inputs that take digits
// only, insert/change/delete reaching the database (a new row changed and
// deleted at once), a delete the database refuses, cancelling a new row,
// and the kind radio group locked outside edit mode.
#include "BancoTeste.h"
#include "GeradorTeste.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "maintenance/CicloEdicao.h"
#include "maintenance/EntradaData.h"
#include "maintenance/FrmCargos.h"
#include "maintenance/GradeDataset.h"
#include "app/GeracaoTerminal.h"

#include <QApplication>
#include <QDir>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Two signatories; the second one signs for entity 1, so the database
// refuses to delete it (foreign key of TCMPA_RELCARGO).
const QString Fixture = QStringLiteral(
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1);\n"
    "INSERT INTO TCMPA_CARGOS (CODIGO, TIPO, CPF, NOME, DATAEMISSAO) "
    "VALUES (0, 1, '52998224725', 'ANA PREFEITA', '2001-02-03');\n"
    "INSERT INTO TCMPA_CARGOS (CODIGO, TIPO, CPF, NOME) VALUES (0, 2, '11144477735', 'BRUNO CONTADOR');\n"
    "INSERT INTO TCMPA_RELCARGO (CODIGO, DATAINICIO, DATAFIM, QUADR, EMPRESA) "
    "SELECT CODIGO, '2015-01-01', '2015-04-30', 401, 1 FROM TCMPA_CARGOS WHERE NOME = 'BRUNO CONTADOR';\n");

} // namespace

class TstCargos : public QObject {
    Q_OBJECT

    std::unique_ptr<BancoTeste> banco;
    MensagensRoteiro msg;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TFrmCargos> form;

    QLineEdit *edt(const char *campo) { return qobject_cast<QLineEdit *>(form->entrada(QString::fromLatin1(campo))); }
    QPushButton *botao(const char *nome) { return form->findChild<QPushButton *>(QString::fromLatin1(nome)); }
    void clica(const char *nome) { QTest::mouseClick(botao(nome), Qt::LeftButton); }

    void digita(const char *campo, const QString &texto)
    {
        QLineEdit *e = edt(campo);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, texto);
    }

    // On the round mark: a radio button takes clicks on its mark and text only.
    void marcaTipo(int tipo)
    {
        QAbstractButton *b = form->tipoFuncao()->button(tipo);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }

    QList<QVariantList> linhas(const QString &sql) { return banco->consulta(sql); }

    // A click on the signatory's row of the grid, as a user picks it.
    void escolhe(const QString &nome)
    {
        GradeDataset *g = form->grade();
        const int coluna = g->colunaDoCampo(QStringLiteral("NOME"));
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (g->model()->index(r, coluna).data().toString() == nome) {
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(r, coluna)).center());
                QCOMPARE(edt("NOME")->text(), nome);
                return;
            }
        QFAIL("assinante não está na grade");
    }
    int cargos() { return banco->valor(QStringLiteral("SELECT COUNT(*) FROM TCMPA_CARGOS")).toInt(); }

private slots:
    void init()
    {
        banco = std::make_unique<BancoTeste>();
        QVERIFY2(banco->ok(), qPrintable(banco->erro()));
        banco->executa(Fixture);
        msg.mostradas.clear();
        msg.respostas.clear();
        dm = std::make_unique<TDM>(banco->ambiente(), msg);
        dm->Conexao.abre();
        form = std::make_unique<TFrmCargos>(*dm, msg);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void cleanup()
    {
        form.reset();
        dm.reset();
        banco.reset();
    }

    // The grid shows a CPF as people read it; the input keeps the digits.
    void cpfPontuadoNaGrade()
    {
        GradeDataset *g = form->findChild<GradeDataset *>(QStringLiteral("grdCargos"));
        QVERIFY(g);
        QStringList cpfs;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            cpfs << g->textoExibido(g->model()->index(r, g->colunaDoCampo(QStringLiteral("CPF"))));
        QVERIFY2(cpfs.contains(QStringLiteral("111.444.777-35")), qPrintable(cpfs.join(QLatin1Char('|'))));
        g->setCurrentIndex(g->model()->index(cpfs.indexOf(QStringLiteral("111.444.777-35")), 0));
        QCOMPARE(edt("CPF")->text(), QStringLiteral("11144477735"));
    }

    void verificacoesDoConfirmar_data()
    {
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("CPF vazio") << "" << "CARLA" << "CPF não pode ser vazio!!!" << "CPF";
        QTest::newRow("CPF vazio antes do nome") << "" << "" << "CPF não pode ser vazio!!!" << "CPF";
        QTest::newRow("dígito verificador errado") << "52998224715" << "CARLA" << "CPF Inválido!!!" << "CPF";
        QTest::newRow("dígitos repetidos") << "11111111111" << "CARLA" << "CPF Inválido!!!" << "CPF";
        QTest::newRow("CPF curto") << "5299822472" << "CARLA" << "CPF Inválido!!!" << "CPF";
        QTest::newRow("CPF inválido antes do nome") << "00000000000" << "" << "CPF Inválido!!!" << "CPF";
        QTest::newRow("nome vazio") << "39053344705" << "" << "Nome não pode ser vazio!!!" << "NOME";
        QTest::newRow("nome em branco") << "39053344705" << "   " << "Nome não pode ser vazio!!!" << "NOME";
    }

    // Each check shows its message (caption "OK", warning), focuses the input
    // to correct and stops: still in edit mode, nothing written.
    void verificacoesDoConfirmar()
    {
        QFETCH(QString, cpf);
        QFETCH(QString, nome);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        clica("btnIncluir");
        QCOMPARE(QApplication::focusWidget(), form->entrada(QStringLiteral("CPF")));
        digita("CPF", cpf);
        digita("NOME", nome);
        clica("btnConfirmar");
        QCOMPARE(msg.textos(), QStringList{mensagem});
        QCOMPARE(msg.mostradas.first().titulo, QStringLiteral("OK"));
        QCOMPARE(msg.mostradas.first().icone, Icone::Aviso);
        QCOMPARE(QApplication::focusWidget(), form->entrada(foco));
        QVERIFY(form->cicloEdicao()->emEdicao());
        QCOMPARE(cargos(), 2);
    }

    // CPF and Cep take digits only (punctuation cannot be typed); UF is
    // typed in capitals; Enter and Down go to the next input, Up back.
    void entradasDigitadas()
    {
        clica("btnIncluir");
        digita("CPF", QStringLiteral("529.982.247-25x"));
        QCOMPARE(edt("CPF")->text(), QStringLiteral("52998224725"));
        digita("CEP", QStringLiteral("68.518-000"));
        QCOMPARE(edt("CEP")->text(), QStringLiteral("68518000"));
        digita("UF", QStringLiteral("pa"));
        QCOMPARE(edt("UF")->text(), QStringLiteral("PA"));

        edt("CPF")->setFocus();
        QTest::keyClick(edt("CPF"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edt("NOME"));
        QTest::keyClick(edt("NOME"), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), edt("CARGO"));
        QTest::keyClick(edt("CARGO"), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), edt("NOME"));
    }

    void cpfUnico_data()
    {
        QTest::addColumn<QString>("quem");   // "" a new signatory, else the name of the one changed
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("nova com CPF de outro") << "" << "52998224725" << "CPF já cadastrado para ANA PREFEITA!!!";
        QTest::newRow("alterada com CPF de outro")
            << "BRUNO CONTADOR" << "52998224725" << "CPF já cadastrado para ANA PREFEITA!!!";
        QTest::newRow("alterada com o próprio CPF") << "ANA PREFEITA" << "52998224725" << "";
        QTest::newRow("nova com CPF livre") << "" << "39053344705" << "";
    }

    // A CPF belongs to one signatory: another one's is refused on confirming,
    // the CPF input focused for correction, nothing written.
    void cpfUnico()
    {
        QFETCH(QString, quem);
        QFETCH(QString, cpf);
        QFETCH(QString, mensagem);
        if (quem.isEmpty()) {
            clica("btnIncluir");
        } else {
            escolhe(quem);
            clica("btnAlterar");
        }
        digita("CPF", cpf);
        if (quem.isEmpty())
            digita("NOME", QStringLiteral("CARLA"));
        clica("btnConfirmar");
        const int comCpf =
            banco->valor(QStringLiteral("SELECT COUNT(*) FROM TCMPA_CARGOS WHERE CPF = '%1'").arg(cpf)).toInt();
        if (mensagem.isEmpty()) {
            QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
            QCOMPARE(comCpf, 1);
            return;
        }
        QCOMPARE(msg.textos(), QStringList{mensagem});
        QCOMPARE(QApplication::focusWidget(), form->entrada(QStringLiteral("CPF")));
        QVERIFY(form->cicloEdicao()->emEdicao());
        QCOMPARE(comCpf, 1);
        QCOMPARE(cargos(), 2);
    }

    void telefones_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("gravado");   // "" refused
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("fixo com DDD") << "(94) 3345-1122" << "9433451122" << "(94) 3345-1122";
        QTest::newRow("fixo sem pontuação") << "9433451122" << "9433451122" << "(94) 3345-1122";
        QTest::newRow("celular de nove dígitos") << "99123-4567" << "991234567" << "99123-4567";
        QTest::newRow("onze dígitos") << "(94) 99123-4567" << "" << "";
    }

    // Every phone input keeps all the digits typed, with or without
    // punctuation, shows them punctuated, and record 010 carries them; a
    // number the column cannot hold is refused, naming the input.
    void telefones()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, gravado);
        QFETCH(QString, mostrado);
        escolhe(QStringLiteral("BRUNO CONTADOR"));
        clica("btnAlterar");
        for (const char *campo : {"FONERESIDENCIAL", "FONECOMERCIAL", "CELULAR"})
            digita(campo, digitado);
        clica("btnConfirmar");
        const QVariantList noBanco = linhas(QStringLiteral("SELECT FONERESIDENCIAL, FONECOMERCIAL, CELULAR FROM "
                                                           "TCMPA_CARGOS WHERE NOME = 'BRUNO CONTADOR'")).value(0);
        if (gravado.isEmpty()) {
            QCOMPARE(msg.textos().size(), 1);
            QVERIFY2(msg.textos().first().startsWith(QStringLiteral("Telef. Resid.: \"(94) 99123-4567\" tem 11 "
                                                                   "dígitos, e o campo guarda 10")),
                     qPrintable(msg.textos().first()));
            QCOMPARE(noBanco, (QVariantList{QVariant(), QVariant(), QVariant()}));
            QVERIFY(form->cicloEdicao()->emEdicao());
            return;
        }
        QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
        QCOMPARE(noBanco, (QVariantList{gravado, gravado, gravado}));
        for (const char *campo : {"FONERESIDENCIAL", "FONECOMERCIAL", "CELULAR"})
            QCOMPARE(edt(campo)->text(), mostrado);

        // Record 010 of the period, from a headless run on the same database.
        banco->executa(QStringLiteral("UPDATE CADCLI SET MEXER = '2015', EMPRESA = 1, COD_MUNIC = 123;\n"
                                      "UPDATE VERSAO SET NROSCRIPT = 3654;\n"
                                      "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (1, 1, 'N');\n"));
        QTemporaryDir saida;
        const int status = ExecutaGeracaoTerminal(banco->ambiente(),
                                                  {QStringLiteral("--period"), QStringLiteral("401"),
                                                   QStringLiteral("--entity"), QStringLiteral("1"),
                                                   QStringLiteral("--out"), saida.path()});
        QVERIFY(status == 0 || status == 3);
        QString linha010;
        for (const QString &l : leLinhas(saida.filePath(QStringLiteral("1QUADRIMESTRE.TXT"))))
            if (l.startsWith(QLatin1String("010")))
                linha010 = l;
        const QString campo = gravado.rightJustified(10, QLatin1Char('0'));
        QCOMPARE(linha010.mid(281, 30), campo + campo + campo);
    }

    // A new signatory reaches the database with the key the trigger gave it
    // and no issue date; the same row is then changed and deleted without
    // reopening the form.
    void incluiAlteraExclui()
    {
        const int antes = form->grade()->model()->rowCount();
        QVERIFY(!form->grupoTipo()->isEnabled());
        clica("btnIncluir");
        QVERIFY(form->grupoTipo()->isEnabled());
        QCOMPARE(botao("btnFechar")->text(), QStringLiteral("Cancelar&"));
        QCOMPARE(form->tipoFuncao()->checkedId(), 1);
        digita("CPF", QStringLiteral("39053344705"));
        digita("NOME", QStringLiteral("CARLA TESOUREIRA"));
        digita("CARGO", QStringLiteral("CONTADORA"));
        marcaTipo(2);
        QVERIFY(qobject_cast<EntradaData *>(form->entrada(QStringLiteral("DATAEMISSAO")))->vazia());
        clica("btnConfirmar");
        QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
        QVERIFY(!form->cicloEdicao()->emEdicao());
        QVERIFY(!form->grupoTipo()->isEnabled());
        QCOMPARE(form->grade()->model()->rowCount(), antes + 1);

        const QList<QVariantList> gravada = linhas(QStringLiteral(
            "SELECT CODIGO, TIPO, CPF, NOME, CARGO, DATAEMISSAO FROM TCMPA_CARGOS WHERE CPF = '39053344705'"));
        QCOMPARE(gravada.size(), 1);
        const qlonglong codigo = gravada[0][0].toLongLong();
        QVERIFY(codigo > 2);
        QCOMPARE(gravada[0].mid(1, 4), (QVariantList{2, QStringLiteral("39053344705"),
                                                      QStringLiteral("CARLA TESOUREIRA"), QStringLiteral("CONTADORA")}));
        QVERIFY(gravada[0][5].isNull());
        QCOMPARE(form->tabela().asInteger(QStringLiteral("CODIGO")), codigo);

        clica("btnAlterar");
        QCOMPARE(form->tipoFuncao()->checkedId(), 2);
        digita("NOME", QStringLiteral("CARLA SOUZA"));
        qobject_cast<EntradaData *>(form->entrada(QStringLiteral("DATAEMISSAO")))->setDate(QDate(2010, 5, 6));
        marcaTipo(1);
        clica("btnConfirmar");
        QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
        QCOMPARE(linhas(QStringLiteral("SELECT CODIGO, TIPO, NOME, DATAEMISSAO FROM TCMPA_CARGOS WHERE CPF = "
                                       "'39053344705'")),
                 (QList<QVariantList>{{codigo, 1, QStringLiteral("CARLA SOUZA"), QDate(2010, 5, 6)}}));

        // "Não" keeps it; "Sim" deletes it.
        msg.respostas = {Resposta::Nao, Resposta::Sim};
        clica("btnExcluir");
        QCOMPARE(cargos(), 3);
        clica("btnExcluir");
        QCOMPARE(msg.textos(), QStringList(2, QStringLiteral("Deseja realmente excluir o registro?")));
        QCOMPARE(msg.mostradas.first().botoes, Botoes::SimNao);
        QCOMPARE(cargos(), 2);
        QCOMPARE(banco->valor(QStringLiteral("SELECT COUNT(*) FROM TCMPA_CARGOS WHERE CODIGO = %1").arg(codigo)).toInt(), 0);
        QCOMPARE(form->grade()->model()->rowCount(), antes);
    }

    // A signatory with relations is not deleted: the form says why and
    // where to undo them, asks nothing, and shows the row as before.
    void exclusaoRecusada()
    {
        QVERIFY(form->tabela().locate(QStringLiteral("NOME"), QStringLiteral("BRUNO CONTADOR")));
        form->grade()->setCurrentIndex(form->grade()->model()->index(form->tabela().recNo(), 0));
        msg.respostas = {Resposta::Sim};
        clica("btnExcluir");
        QCOMPARE(msg.textos(), (QStringList{QStringLiteral(
                                   "BRUNO CONTADOR tem 1 relacionamento(s) com entidades e não pode ser excluído(a). "
                                   "Exclua antes os relacionamentos em \"Relacionar Ordenador/Contador\".")}));
        QCOMPARE(msg.mostradas.last().titulo, QStringLiteral("Atenção"));
        QCOMPARE(msg.mostradas.last().botoes, Botoes::Ok);
        QCOMPARE(msg.mostradas.last().icone, Icone::Aviso);
        QCOMPARE(cargos(), 2);
        QCOMPARE(form->grade()->model()->rowCount(), 2);
        QCOMPARE(form->tabela().changeCount(), 0);
        QCOMPARE(edt("NOME")->text(), QStringLiteral("BRUNO CONTADOR"));
        QVERIFY(!dm->Conexao.emTransacao());
        // The form goes on working: the other row can be changed.
        clica("btnAlterar");
        digita("NOME", QStringLiteral("BRUNO C. ALVES"));
        clica("btnConfirmar");
        QCOMPARE(banco->valor(QStringLiteral("SELECT COUNT(*) FROM TCMPA_CARGOS WHERE NOME = 'BRUNO C. ALVES'")).toInt(), 1);
    }

    // Cancelling a new row drops it and goes back to browse mode.
    void cancelaInclusao()
    {
        clica("btnIncluir");
        digita("CPF", QStringLiteral("39053344705"));
        digita("NOME", QStringLiteral("DESISTENTE"));
        clica("btnFechar");
        QVERIFY(form->isVisible());
        QVERIFY(!form->cicloEdicao()->emEdicao());
        QVERIFY(!form->grupoTipo()->isEnabled());
        QCOMPARE(form->grade()->model()->rowCount(), 2);
        QCOMPARE(cargos(), 2);
        QVERIFY(!botao("btnConfirmar")->isEnabled());
        QVERIFY(botao("btnIncluir")->isEnabled());
        // In browse mode the same button closes the form.
        clica("btnFechar");
        QVERIFY(!form->isVisible());
    }

    // A signatory saved by the form without an issue date reaches record 010
    // of a period file as 30121899, through the headless generate command.
    void semDataEmissaoNoRegistro010()
    {
        QString tcmpa;
        EXIGE_PROGRAMA_TCMPA(tcmpa);
        clica("btnIncluir");
        digita("CPF", QStringLiteral("39053344705"));
        digita("NOME", QStringLiteral("CARLA TESOUREIRA"));
        digita("UF", QStringLiteral("PA"));
        clica("btnConfirmar");
        QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
        const qlonglong codigo = form->tabela().asInteger(QStringLiteral("CODIGO"));
        // The command opens the database itself: this process lets go of it.
        form.reset();
        dm.reset();
        // Entity 1 has an allocation, which makes its relations count.
        banco->executa(QStringLiteral("INSERT INTO TCMPA_RELCARGO (CODIGO, DATAINICIO, DATAFIM, QUADR, EMPRESA) "
                                      "VALUES (%1, '2015-01-01', '2015-04-30', 401, 1);\n"
                                      "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (1, 1, 'N');\n")
                           .arg(codigo));

        QTemporaryDir saida;
        QByteArray relato;
        const int rc = rodaPrograma(tcmpa, {QStringLiteral("--config"), banco->pasta(), QStringLiteral("generate"),
                                            QStringLiteral("--period"), QStringLiteral("401"),
                                            QStringLiteral("--entity"), QStringLiteral("1"),
                                            QStringLiteral("--out"), saida.path()},
                                    &relato);
        QVERIFY2(rc == 0 || rc == 3, relato.constData());
        QStringList linhas010;
        for (const QString &l : leLinhas(QDir(saida.path()).filePath(QStringLiteral("1QUADRIMESTRE.TXT"))))
            if (l.startsWith(QLatin1String("010")) && l.mid(25, 11) == QLatin1String("39053344705"))
                linhas010 << l;
        QCOMPARE(linhas010.size(), 1);
        QCOMPARE(linhas010[0].mid(53, 16).trimmed(), QStringLiteral("CARLA TESOUREIRA"));
        QCOMPARE(linhas010[0].mid(173, 8), QStringLiteral("30121899"));
    }
};

QTEST_MAIN(TstCargos)
#include "tst_cargos.moc"
