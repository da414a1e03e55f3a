// The desktop side of the file check. The viewer: "Abrir Arquivo" in the
// main window opens a demo file in an MDI child; choosing record 100 and
// clicking a line shows its fields with the value as read; the search
// narrows the lines; a corrupted copy has its defect marked on its line and
// field; an unreadable file gives a message and no window. The generator
// window: the new file is checked after the run and its findings reach the
// log and the summary.
//
// With TCMPA_CAPTURA_VISUALIZADOR naming a PNG, the main window with the
// viewer is saved there for the documentation.
#include "GeradorTeste.h"

#include "generator/LayoutRegistro.h"
#include "shell/JanelaArquivo.h"
#include "shell/JanelaGerador.h"
#include "shell/ModeloLog.h"
#include "shell/PrincipalPA8.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

namespace {

// Finds the row by the field number shown in the table, so the tests do not depend on the order of
// the rows. It returns -1 when no row has that number, and needs an item in that column on each
// row it passes.
int linhaDoCampo(const QTableWidget *t, int numero)
{
    for (int i = 0; i < t->rowCount(); ++i)
        if (t->item(i, JanelaArquivo::CampoNumero)->text() == QString::number(numero))
            return i;
    return -1;
}

// visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
// view itself. The row must be scrolled into sight, or its rectangle lies outside the area that
// takes clicks.
void clicaLinha(QTableView *grade, int linha)
{
    const QRect r = grade->visualRect(grade->model()->index(linha, 0));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

class TstVisualizador : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Both are filled by initTestCase: the demo program folder and the path of the file generated
    // from it.
    QString m_demo, m_arquivo;

private slots:
    void initTestCase();
    void abreELeCampo();
    void pesquisaEAchados();
    void arquivoIlegivel();
    void geradorVerificaArquivoNovo_data();
    void geradorVerificaArquivoNovo();
    void linhasEnchemAJanela();
};

// On a 1024x768 screen the file's lines fill most of the window, not a
// strip of eight.
void TstVisualizador::linhasEnchemAJanela()
{
    Ambiente amb;
    amb.pastaPrograma = m_demo;
    MensagensRoteiro msg;
    TDM dm(amb, msg);
    TFrmPrincipalPA8 janela(dm, msg);
    janela.resize(1024, 768);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    JanelaArquivo *v = janela.abreArquivo(m_arquivo);
    QVERIFY(v);
    QTest::qWait(50);
    const QTableView *g = v->grdLinhas;
    QVERIFY(g->model()->rowCount() > 20);
    int visiveis = 0;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        if (g->viewport()->rect().contains(g->visualRect(g->model()->index(r, 0))))
            ++visiveis;
    QVERIFY2(visiveis >= 14, qPrintable(QString::number(visiveis)));
}

// Builds the demo folder once and runs the real program on it as another process, so the viewer is
// tested on a file as the generator writes it.
void TstVisualizador::initTestCase()
{
    QString tcmpa;
    EXIGE_PROGRAMA_TCMPA(tcmpa);
    m_demo = m_dir.filePath(QStringLiteral("demo"));
    QByteArray relato;
    QVERIFY2(criaDemo(m_demo, &relato)
                 == 0,
             relato.constData());
    const QString saida = m_dir.filePath(QStringLiteral("saida"));
    QVERIFY(QDir().mkpath(saida));
    const int codigo = rodaPrograma(tcmpa, {QStringLiteral("--config"), m_demo, QStringLiteral("generate"),
                                            QStringLiteral("--period"), QStringLiteral("401"),
                                            QStringLiteral("--entity"), QStringLiteral("0"), QStringLiteral("--out"),
                                            saida},
                                    &relato);
    // Exit code 3 is accepted as well as 0, and the file is used in both cases. With another code
    // the text in relato becomes the failure message.
    QVERIFY2(codigo == 0 || codigo == 3, relato.constData());
    m_arquivo = QDir(saida).filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
}

void TstVisualizador::abreELeCampo()
{
    Ambiente amb;
    // The window is built on dm and msg, so they are declared first: locals are destroyed in
    // reverse order and the window goes before what it refers to.
    amb.pastaPrograma = m_demo;
    MensagensRoteiro msg;
    TDM dm(amb, msg);
    TFrmPrincipalPA8 janela(dm, msg);
    janela.resize(1280, 800);
    janela.show();
    // The simulated keys and clicks further down need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QVERIFY(janela.findChild<QPushButton *>(QStringLiteral("btAbrirArquivo")));

    JanelaArquivo *v = janela.abreArquivo(m_arquivo);
    QVERIFY(v);
    QCOMPARE(janela.filhoAtual()->widget(), v);
    QVERIFY(msg.mostradas.isEmpty());
    QVERIFY2(v->lbResumo->text().contains(QStringLiteral("0 defeito(s)")), qPrintable(v->lbResumo->text()));

    // Record 100 only, with the keyboard; then the first line, with the mouse.
    v->cbTipo->setFocus();
    // Each key press moves one entry down from the current one, as a user would, so the list must
    // offer 100 below the starting entry.
    while (v->cbTipo->currentText() != QLatin1String("100"))
        QTest::keyClick(v->cbTipo, Qt::Key_Down);
    QVERIFY(v->grdLinhas->model()->rowCount() > 0);
    for (int i = 0; i < v->grdLinhas->model()->rowCount(); ++i)
        QCOMPARE(v->grdLinhas->model()->index(i, 1).data().toString(), QStringLiteral("100"));
    clicaLinha(v->grdLinhas, 0);
    // Column 0 holds the line number in the file, which differs from the row number once the list
    // is filtered.
    const int numeroLinha = v->grdLinhas->model()->index(0, 0).data().toInt();

    const QString linha = leLinhas(m_arquivo).value(numeroLinha - 1);
    QCOMPARE(linha.left(3), QStringLiteral("100"));
    const int data = linhaDoCampo(v->grdCampos, 7);
    QVERIFY(data >= 0);
    // Positions count from 1 and include both ends, while mid() counts from 0: 36-43 is offset 35
    // with 43 - 36 + 1 = 8 characters.
    QCOMPARE(v->grdCampos->item(data, JanelaArquivo::CampoPosicoes)->text(), QStringLiteral("36-43"));
    QCOMPARE(v->grdCampos->item(data, JanelaArquivo::CampoEscrito)->text(), linha.mid(35, 8));
    // The file holds day, month and year without separators, so a written "31012015" has to be
    // read as "31/01/2015".
    QCOMPARE(v->grdCampos->item(data, JanelaArquivo::CampoLido)->text(),
             linha.mid(35, 2) + QLatin1Char('/') + linha.mid(37, 2) + QLatin1Char('/') + linha.mid(39, 4));
    const int valor = linhaDoCampo(v->grdCampos, 13);
    const QString lido = v->grdCampos->item(valor, JanelaArquivo::CampoLido)->text();
    // Asks for dots between thousands and exactly two decimals: "1.234,56" passes, "1234,56" does
    // not.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{3})*,\\d{2}$")).match(lido).hasMatch(),
             qPrintable(lido));
    // The written value is 15 digits at positions 365-379 with the last two as decimals.
    // "1.234,56" without its separators is 123456, the same number as "000000000123456", so
    // leading zeros do not matter.
    QCOMPARE(QString(lido).remove(QLatin1Char('.')).remove(QLatin1Char(',')).toLongLong(),
             linha.mid(364, 15).toLongLong());

    const QString captura = qEnvironmentVariable("TCMPA_CAPTURA_VISUALIZADOR");
    if (!captura.isEmpty()) {
        // Gives pending layout and paint events time to run before the window is grabbed.
        QTest::qWait(100);
        QVERIFY(janela.grab().save(captura));
    }
}

void TstVisualizador::pesquisaEAchados()
{
    // A copy whose third line has a letter in a numeric field.
    QByteArray b = leBytes(m_arquivo);
    // Each line takes 1202 bytes with its ending, so 2 * 1202 skips two lines. Offset 16 in the
    // third is position 17, inside the field at 16-25 that is checked below. Replacing a byte
    // keeps the line length, so this is the only defect.
    b[2 * 1202 + 16] = 'X';
    QTemporaryDir dir;
    const QString copia = dir.filePath(QStringLiteral("COPIA.TXT"));
    QFile f(copia);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(b) == b.size());
    // Closing writes out what is still buffered, so the viewer reads the whole copy.
    f.close();

    MensagensRoteiro msg;
    JanelaArquivo v(msg);
    v.resize(1000, 700);
    v.show();
    QVERIFY(v.abre(copia));
    QVERIFY(v.lbResumo->text().contains(QStringLiteral("1 defeito(s)")));
    const QModelIndex terceira = v.grdLinhas->model()->index(2, 4);
    QVERIFY(!terceira.data().toString().isEmpty());
    QVERIFY(terceira.data(Qt::BackgroundRole).isValid());

    clicaLinha(v.grdLinhas, 2);
    QVERIFY(v.lbAchadosLinha->text().contains(QStringLiteral("Linha 3, posições 16-25")));
    const QTableWidgetItem *campo = v.grdCampos->item(linhaDoCampo(v.grdCampos, 5), JanelaArquivo::CampoLido);
    QCOMPARE(campo->text(), QStringLiteral("(não numérico)"));
    QVERIFY(!campo->toolTip().isEmpty());

    // The search keeps the lines holding the text, whatever its case.
    const int todas = v.grdLinhas->model()->rowCount();
    // keyClicks sends one key per character, so the list is filtered as it would be while someone
    // types.
    QTest::keyClicks(v.edPesquisa, QStringLiteral("bal200801"));
    QCOMPARE(v.grdLinhas->model()->rowCount(), 1);
    // The search is emptied before the check box is tried, so the single line left afterwards is
    // the work of the check box alone.
    v.edPesquisa->clear();
    QCOMPARE(v.grdLinhas->model()->rowCount(), todas);
    QTest::mouseClick(v.ckSoAchados, Qt::LeftButton);
    QCOMPARE(v.grdLinhas->model()->rowCount(), 1);
}

void TstVisualizador::arquivoIlegivel()
{
    MensagensRoteiro msg;
    JanelaArquivo v(msg);
    // The folder exists and the file does not, so the failure comes from opening it. The scripted
    // messages record what would have been shown, and exactly one is expected.
    QVERIFY(!v.abre(m_dir.filePath(QStringLiteral("nao-existe.txt"))));
    QCOMPARE(msg.mostradas.size(), 1);
    QVERIFY(msg.mostradas[0].texto.startsWith(QStringLiteral("Não foi possível abrir o arquivo")));
    QCOMPARE(msg.mostradas[0].titulo, QStringLiteral("Erro"));
}

void TstVisualizador::geradorVerificaArquivoNovo_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("achado");
    QTest::newRow("CPF válido") << "52998224725" << false;
    // The first nine digits, 123456789, call for the check digits 09, so the ending 01 is wrong in
    // its last digit only.
    QTest::newRow("CPF inválido") << "12345678901" << true;
}

// One signatory for the first quadrimester; the writers copy the CPF as they
// find it, the check after the run warns of wrong check digits.
void TstVisualizador::geradorVerificaArquivoNovo()
{
    QFETCH(QString, cpf);
    QFETCH(bool, achado);
    GeradorTeste t(2015, QStringLiteral(
        "UPDATE CADCLI SET MEXER = '2015', EMPRESA = 1, COD_MUNIC = 123;\n"
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 101);\n"
        "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('00', 'RECURSOS ORDINÁRIOS');\n"
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) VALUES (1, 1, '0', '1', '00', 'N');\n"
        "INSERT INTO TCMPA_CARGOS (CODIGO, TIPO, CPF, NOME, CARGO, IDENTIDADE, ORGAOEMISSOR, DATAEMISSAO, "
        "ENDERECO, BAIRRO, CIDADE, CEP, UF, FONERESIDENCIAL, FONECOMERCIAL, CELULAR, EMAIL) VALUES "
        "(1, 1, '%1', 'FULANO', 'PREFEITO', '1', 'SSP', '2001-02-03', 'RUA A', 'CENTRO', 'BELEM', '66000000', "
        "'PA', '1', '2', '3', 'a@b.c');\n"
        "INSERT INTO TCMPA_RELCARGO (CODIGO, DATAINICIO, DATAFIM, QUADR, EMPRESA) "
        "VALUES (1, '2015-01-01', '2015-04-30', 401, 1);\n").arg(cpf));
    QVERIFY2(t.ok(), qPrintable(t.erro()));
    QVERIFY2(t.banco.acrescentaOrgaos({101}).isEmpty(), "TCMPA_ORGAO.XML");
    JanelaGerador j(t.dm);
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.CbMes->setCurrentIndex(0);
    j.edtLocal->setText(t.saida.path() + QLatin1Char('/'));
    QTest::mouseClick(j.btConfirmar, Qt::LeftButton);
    QTRY_VERIFY(!j.emExecucao());

    QVector<EntradaLog> verificacao;
    for (const EntradaLog &e : j.gerador().CdsLog())
        if (e.ARQUIVO == QStringLiteral("Verificação do Arquivo"))
            verificacao << e;
    QCOMPARE(t.msgs.textos().size(), 1);
    QVERIFY2(t.msgs.textos().first().startsWith(achado ? QStringLiteral("Existem Arquivos Gerados com Erro!")
                                                       : QStringLiteral("Arquivos Gerados com Sucesso!")),
             qPrintable(t.msgs.textos().first()));
    QCOMPARE(verificacao.size(), achado ? 1 : 0);
    if (achado) {
        QCOMPARE(verificacao.first().REGISTRO, 2);
        QVERIFY2(verificacao.first().DESCRICAO.contains(QStringLiteral("dígitos verificadores")),
                 qPrintable(verificacao.first().DESCRICAO));
        // The line is told by REGISTRO alone: the same finding on other lines groups with this one.
        QVERIFY2(!verificacao.first().DESCRICAO.contains(QStringLiteral("Linha")),
                 qPrintable(verificacao.first().DESCRICAO));
        QCOMPARE(j.modeloLog->totalEntradas(), int(j.gerador().CdsLog().size()));
    }
}

QTEST_MAIN(TstVisualizador)
#include "tst_visualizador.moc"
