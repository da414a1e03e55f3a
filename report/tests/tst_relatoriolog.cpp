// The printed error log: the PDF of a run with logged problems (pages, header,
// entries, page numbers), the page as a picture, the empty log, the headless
// command's --log-pdf and the "Imprimir" button's print preview.
//
// With TCMPA_CAPTURA_PDF naming a PNG, the first page of the report is also
// saved there for the documentation.
#include "GeradorTeste.h"

#include "generator/CabecalhoLog.h"
#include "report/RelatorioLog.h"
#include "shell/JanelaGerador.h"

#include <QImage>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QString Periodo401 = QStringLiteral("401 - 1º QUADRIMESTRE");
const QString Consolidado = QStringLiteral("0000 - CONSOLIDADO");
const QString Titulo = QStringLiteral("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS");

// Two entities and no municipality code: record 000 logs its problem.
const QString SqlComProblema = QStringLiteral(
    "UPDATE CADCLI SET MEXER = '2015', EMPRESA = 1, COD_MUNIC = NULL;\n"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 2);\n"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'CAMARA', 1);\n");

// Asks for the three tools together, so a test that needs one or two of them also skips when
// another is absent. comandoGravaPdf then drops only its text check.
bool temPoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// The text of one page (1-based) of a PDF, as pdftotext lays it out.
QString textoPagina(const QString &pdf, int pagina)
{
    // The same number for -f and -l limits the output to that page, and the closing "-" sends it
    // to standard output. The exit code is not looked at: a failed run shows up as missing text in
    // the callers' checks.
    QByteArray saida;
    const QString n = QString::number(pagina);
    rodaPrograma(QStringLiteral("pdftotext"),
                 {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf,
                  QStringLiteral("-")},
                 &saida, 60000);
    return QString::fromUtf8(saida);
}

// Reads the count from the line pdfinfo prints, as in "Pages:   3" giving 3. Without a successful
// run or such a line the result is -1, which no expected page count equals.
int paginasPdf(const QString &pdf)
{
    QByteArray saida;
    if (rodaPrograma(QStringLiteral("pdfinfo"), {pdf}, &saida, 60000) != 0)
        return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(saida));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The first page of a PDF as a picture (pdftoppm), 60 dpi.
QImage imagemPrimeiraPagina(const QString &pdf, const QString &prefixo)
{
    QByteArray saida;
    rodaPrograma(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                  prefixo},
                 &saida, 60000);
    // With -singlefile pdftoppm adds just ".png" to the prefix, without a page number. If no
    // picture was written the image is null, which the caller checks.
    return QImage(prefixo + QStringLiteral(".png"));
}

// Builds an entry whose date and time, 05/01/2016 09:08:07, differ from the printing time
// pdfDeUmaExecucao fixes, so a match on the footer cannot come from a row. RESOLVER holds the word
// "Entidades" once, and that test counts rows by it, so descricao must not contain it there.
EntradaLog entrada(int registro, const QString &descricao)
{
    EntradaLog e;
    e.ARQUIVO = QStringLiteral("020 - Fontes de Recurso");
    e.REGISTRO = registro;
    e.DESCRICAO = descricao;
    e.RESOLVER = QStringLiteral("Entre no Módulo TCM/PA > Configurações > Entidades");
    e.DATA = QDate(2016, 1, 5);
    e.HORA = QTime(9, 8, 7);
    return e;
}

} // namespace

// The slots share no member: each builds its own database, folder or window, so they can run alone
// or in any order.
class TstRelatorioLog : public QObject {
    Q_OBJECT

private slots:
    void pdfDeUmaExecucao();
    void logVazioTemUmaPagina();
    void pastaInexistente();
    void comandoGravaPdf();
    void imprimirAbrePrevia();
};

// A run that logs a problem, followed by enough entries to need more pages.
void TstRelatorioLog::pdfDeUmaExecucao()
{
    if (!temPoppler())
        QSKIP("pdftotext, pdfinfo e pdftoppm (poppler-utils) não instalados");
    GeradorTeste t(2015, SqlComProblema);
    QVERIFY2(t.ok(), qPrintable(t.erro()));
    QCOMPARE(t.g.Confirmar(t.opcoes(Periodo401, Consolidado)), ExecucaoGeracao::Resultado::ComErros);
    // A copy of the run's own entries, to which 70 more are added as records 2 to 71. Ten of them
    // (i = 0, 7 ... 63) carry the description six times, so the pages are split with rows of
    // unequal height.
    QVector<EntradaLog> log = t.g.CdsLog();
    QVERIFY(!log.isEmpty());
    const CabecalhoLog cab = ColetaCabecalhoLog(t.dm, t.g);
    QCOMPARE(cab.cliente, QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO ARAGUAIA DO NORTE"));
    // A long description wraps inside its cell instead of being cut.
    for (int i = 0; i < 70; ++i)
        log << entrada(i + 2, QStringLiteral("Código do TCM para a Unidade Gestora não definido!!! ")
                                  .repeated(i % 7 == 0 ? 6 : 1));

    RelatorioLog relatorio(cab, log);
    // Fixed, because the current time could not be compared with the footer's "Data: 06/01/2016"
    // and "Hora: 10:11:12".
    relatorio.defineImpressao(QDateTime(QDate(2016, 1, 6), QTime(10, 11, 12)));
    const QString pdf = t.saida.filePath(QStringLiteral("log.pdf"));
    QString erro;
    QVERIFY2(relatorio.gravaPdf(pdf, &erro), qPrintable(erro));

    const int paginas = paginasPdf(pdf);
    QVERIFY2(paginas >= 2, qPrintable(QString::number(paginas)));
    const QString primeira = textoPagina(pdf, 1);
    for (const QString &s : {Titulo, cab.cliente, QStringLiteral("CNPJ: 05.123.456/0001-62"),
                             QStringLiteral("Período: ") + Periodo401, QStringLiteral("Entidade: ") + Consolidado,
                             QStringLiteral("DATA/HORA DA GERAÇÃO: "), QStringLiteral("Arquivo"),
                             QStringLiteral("Descrição do Erro"), QStringLiteral("Como Resolver"),
                             QStringLiteral("Data de Geração"), QStringLiteral("Hora"),
                             QStringLiteral("Codigo do Municipio não Encontrado"),
                             QStringLiteral("Página: 1 de %1").arg(paginas),
                             QStringLiteral("Data: 06/01/2016"), QStringLiteral("Hora: 10:11:12")})
        QVERIFY2(primeira.contains(s), qPrintable(s + QStringLiteral("\n---\n") + primeira));
    // Every entry is printed once, on some page; the last page counts them all.
    QString todas;
    for (int p = 1; p <= paginas; ++p)
        todas += textoPagina(pdf, p);
    QVERIFY(textoPagina(pdf, paginas).contains(QStringLiteral("Página: %1 de %1").arg(paginas)));
    // One word is counted instead of a phrase because wrapping may split a phrase over lines. A
    // row lost or repeated at a page break changes the 70; the header's "Entidade:" lacks the
    // final s and does not add to it.
    QCOMPARE(todas.count(QStringLiteral("Entidades")), 70);
    QCOMPARE(todas.count(Titulo), paginas);

    const QImage pagina = imagemPrimeiraPagina(pdf, t.saida.filePath(QStringLiteral("pagina")));
    QVERIFY(!pagina.isNull());
    QVERIFY(pagina.width() > pagina.height());   // landscape
    // The problems are printed in red.
    bool vermelho = false;
    for (int y = 0; y < pagina.height() && !vermelho; ++y)
        for (int x = 0; x < pagina.width() && !vermelho; ++x) {
            const QColor c = pagina.pixelColor(x, y);
            // Limits instead of an exact colour, since smoothing blends the letters with the
            // paper. The text's (190, 0, 0) passes; black fails on red, the row lines (170, 170,
            // 170) and the title background (225, 225, 225) on green and blue.
            vermelho = c.red() > 150 && c.green() < 80 && c.blue() < 80;
        }
    QVERIFY(vermelho);

    const QString captura = qEnvironmentVariable("TCMPA_CAPTURA_PDF");
    if (!captura.isEmpty()) {
        QByteArray saida;
        // pdftoppm appends ".png" itself, so the last four characters go: "log.png" is passed as
        // "log" and comes out as "log.png".
        rodaPrograma(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("90"), QStringLiteral("-f"),
                      QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                      pdf, captura.chopped(4)},
                     &saida, 60000);
        QVERIFY2(QFile::exists(captura), saida.constData());
    }
}

void TstRelatorioLog::logVazioTemUmaPagina()
{
    if (!temPoppler())
        QSKIP("pdftotext e pdfinfo (poppler-utils) não instalados");
    QTemporaryDir dir;
    CabecalhoLog cab;
    cab.cliente = QStringLiteral("CÂMARA MUNICIPAL");
    cab.periodo = QStringLiteral("999 - BALANÇO GERAL");
    cab.geracao = QDateTime(QDate(2016, 2, 1), QTime(8, 0));
    const QString pdf = dir.filePath(QStringLiteral("vazio.pdf"));
    QVERIFY(RelatorioLog(cab, {}).gravaPdf(pdf));
    QCOMPARE(paginasPdf(pdf), 1);
    const QString texto = textoPagina(pdf, 1);
    QVERIFY2(texto.contains(QStringLiteral("Nenhum problema registrado")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("DATA/HORA DA GERAÇÃO: 01/02/2016 08:00:00")));
    QVERIFY(texto.contains(QStringLiteral("Página: 1 de 1")));
}

void TstRelatorioLog::pastaInexistente()
{
    QTemporaryDir dir;
    // The folders nao/existe are never created, so gravaPdf fails when it opens the file, before
    // any PDF writer exists.
    const QString pdf = dir.filePath(QStringLiteral("nao/existe/log.pdf"));
    QString erro;
    QVERIFY(!RelatorioLog(CabecalhoLog{}, {entrada(1, QStringLiteral("x"))}).gravaPdf(pdf, &erro));
    QVERIFY2(erro.startsWith(QStringLiteral("Não foi possível gravar o relatório do log")), qPrintable(erro));
    QVERIFY(!QFile::exists(pdf));
}

// `generate --log-pdf` writes the same report next to the period file.
void TstRelatorioLog::comandoGravaPdf()
{
    QString programa;
    EXIGE_PROGRAMA_TCMPA(programa);
    BancoTeste banco(2015);
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    banco.executa(SqlComProblema);
    QTemporaryDir saida;
    const QString pdf = saida.filePath(QStringLiteral("log.pdf"));
    const QStringList base{QStringLiteral("--config"), banco.pasta(), QStringLiteral("generate"),
                           QStringLiteral("--period"), QStringLiteral("401"), QStringLiteral("--entity"),
                           QStringLiteral("0"), QStringLiteral("--out"), saida.path()};
    QByteArray relato;
    // Exit code 3 is expected although the PDF is written, as the run logged problems; the "%PDF"
    // signature is checked without poppler.
    QCOMPARE(rodaPrograma(programa, base + QStringList{QStringLiteral("--log-pdf"), pdf}, &relato), 3);
    QVERIFY2(leBytes(pdf).startsWith("%PDF"), relato.constData());
    if (temPoppler())
        QVERIFY(textoPagina(pdf, 1).contains(QStringLiteral("Codigo do Municipio não Encontrado")));

    // The folder nao/ha does not exist: here the expected code is 2 and the output has to say that
    // the folder is missing.
    QCOMPARE(rodaPrograma(programa, base + QStringList{QStringLiteral("--log-pdf"),
                                                       saida.filePath(QStringLiteral("nao/ha/log.pdf"))},
                          &relato),
             2);
    QVERIFY2(QString::fromUtf8(relato).contains(QStringLiteral("pasta inexistente")), relato.constData());
}

// "Imprimir" on the log tab opens the print preview of the log.
void TstRelatorioLog::imprimirAbrePrevia()
{
    GeradorTeste t(2015, SqlComProblema);
    QVERIFY2(t.ok(), qPrintable(t.erro()));
    JanelaGerador janela(t.dm);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QTest::mouseClick(janela.btImprimir, Qt::LeftButton);
    // Looked up right after the click, without waiting, so the preview has to be a child of the
    // window and opened without blocking; showing it may take longer, hence QTRY_VERIFY.
    QPrintPreviewDialog *previa = janela.findChild<QPrintPreviewDialog *>();
    QVERIFY(previa);
    QTRY_VERIFY(previa->isVisible());
    previa->close();
    QVERIFY(t.msgs.mostradas.isEmpty());
}

// QTEST_MAIN creates the application object that the fonts and the window need; the moc file is
// included because Q_OBJECT stands in a .cpp file.
QTEST_MAIN(TstRelatorioLog)
#include "tst_relatoriolog.moc"
