// The headless `tcmpa generate` command: arguments, exit statuses, CSV log.
#include "BancoTeste.h"
#include "GeradorTeste.h"

#include "app/GeracaoTerminal.h"
#include "generator/Gerador.h"
#include "generator/LayoutRegistro.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <memory>

// Most tests call ExecutaGeracaoTerminal in process, against a new database and a new output
// folder for each data row, and compare the status with the files left behind. Two tests run the
// real program instead, to see the exit code and what goes to each output stream. The logCsv rows
// only format an entry in memory and use neither the database nor the folder.
class TstGeracaoTerminal : public QObject {
    Q_OBJECT

private slots:
    void logCsv_data();
    void logCsv();

    void init();
    void cleanup();
    void statusDeSaida_data();
    void statusDeSaida();
    void logGravadoEmCsv();
    void verificacaoDoArquivo();
    void pelaLinhaDeComando();
    void arquivoDeOutraEntidade_data();
    void arquivoDeOutraEntidade();
    void substituicaoRecusadaPeloPrograma();

private:
    QStringList argumentos(const QString &modelo) const;
    // Both pointers are set in init() and released in cleanup(). They stay null during logCsv, so
    // that test must not call argumentos(), which reads saida.
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<QTemporaryDir> saida;
};

// Each row gives the two free texts of an entry and the exact bytes of its CSV line. The remaining
// columns are the fixed values set in logCsv.
void TstGeracaoTerminal::logCsv_data()
{
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("resolver");
    QTest::addColumn<QByteArray>("linha");
    // The accented letters are spelled as UTF-8 bytes. The literal is split after \xB3 because the
    // "d" that follows is a hexadecimal digit and would be read as part of the escape.
    QTest::newRow("simples") << QStringLiteral("Código ausente") << QStringLiteral("Módulo > Entidades")
                             << QByteArray("020 - Fontes;7;C\xC3\xB3" "digo ausente;M\xC3\xB3" "dulo > Entidades;05/01/2016;09:08:07\r\n");
    // A semicolon inside a field forces quotes around it. The empty second text gives an empty
    // field without quotes, seen as two semicolons in a row.
    QTest::newRow("ponto e virgula") << QStringLiteral("a;b") << QString()
                                     << QByteArray("020 - Fontes;7;\"a;b\";;05/01/2016;09:08:07\r\n");
    // Inner quotes are doubled and the whole field is quoted: nome "X" becomes "nome ""X""".
    QTest::newRow("aspas") << QStringLiteral("nome \"X\"") << QStringLiteral("ok")
                           << QByteArray("020 - Fontes;7;\"nome \"\"X\"\"\";ok;05/01/2016;09:08:07\r\n");
    // The line break stays inside the quoted field, so this one entry takes up two physical lines.
    QTest::newRow("quebra de linha") << QStringLiteral("a\r\nb") << QStringLiteral("c")
                                     << QByteArray("020 - Fontes;7;\"a\r\nb\";c;05/01/2016;09:08:07\r\n");
}

void TstGeracaoTerminal::logCsv()
{
    QFETCH(QString, descricao);
    QFETCH(QString, resolver);
    QFETCH(QByteArray, linha);
    EntradaLog e;
    e.ARQUIVO = QStringLiteral("020 - Fontes");
    e.REGISTRO = 7;
    e.DESCRICAO = descricao;
    e.RESOLVER = resolver;
    // Single-digit day, month, hour, minute and second show that the log pads each with a zero:
    // 05/01/2016 and 09:08:07.
    e.DATA = QDate(2016, 1, 5);
    e.HORA = QTime(9, 8, 7);
    // The byte-order mark first: a spreadsheet on Windows reads the accents
    // as UTF-8 only with it.
    QCOMPARE(LogCsv({e}), QByteArray("\xEF\xBB\xBF" "ARQUIVO;REGISTRO;DESCRICAO;RESOLVER;DATA;HORA\r\n") + linha);
}

void TstGeracaoTerminal::init()
{
    // The test is by prefix, so a new test whose name starts with "logCsv" would also run without
    // a database. logGravadoEmCsv does not match and gets one.
    if (QByteArray(QTest::currentTestFunction()).startsWith("logCsv"))
        return;
    banco = std::make_unique<BancoTeste>(2015);
    QVERIFY2(banco->ok(), qPrintable(banco->erro()));
    // The starting point the rows rely on: exercise 2015, municipality 123, the lowest accepted
    // script number (3654) and two entities, so that the consolidated file of entity 0 is allowed.
    // Changing a value here changes the meaning of many rows below.
    banco->executa(QStringLiteral("UPDATE CADCLI SET MEXER = '2015', EMPRESA = 1, COD_MUNIC = 123;\n"
                                  "UPDATE VERSAO SET NROSCRIPT = 3654;\n"
                                  "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 2);\n"
                                  "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'CAMARA', 1);\n"));
    saida = std::make_unique<QTemporaryDir>();
}

void TstGeracaoTerminal::cleanup()
{
    banco.reset();
    saida.reset();
}

// "%OUT%" stands for the output folder.
QStringList TstGeracaoTerminal::argumentos(const QString &modelo) const
{
    // The template is cut at spaces before %OUT% is replaced, so a temporary folder with a space
    // in its path stays one argument. A value written in the template itself cannot contain a
    // space.
    QStringList a = modelo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &s : a)
        s.replace(QStringLiteral("%OUT%"), saida->path());
    return a;
}

// Status 0 and 3 go with a file in the folder, 1 and 2 with an empty one. The sql column changes
// the database prepared by init() before the command runs.
void TstGeracaoTerminal::statusDeSaida_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("arquivo");   // file expected in the output folder; empty = none

    // Ends with a space so that it can be joined to other options. Rows that need another entity
    // or folder, or leave one of these options out, spell out their arguments instead.
    const QString base = QStringLiteral("--entity 1 --out %OUT% ");
    QTest::newRow("gerado") << "" << "--period 401 " + base << 0 << "1QUADRIMESTRE.TXT";
    QTest::newRow("consolidado retificador")
        << "" << "--period 999 --entity 0 --out %OUT% --rectify --declaration 123 --events tce" << 0
        << "BALANCOGERAL.TXT";
    // This row and the next fix what --declaration refuses: letters and a slash in one, a text of
    // 21 digits in the other. The row above shows 123 being accepted.
    QTest::newRow("declaração com letras e barra") << "" << "--period 401 --declaration DECL-2015/77 " + base << 2 << "";
    QTest::newRow("declaração com 21 dígitos") << "" << "--period 401 --declaration 123456789012345678901 " + base
                                               << 2 << "";
    // A missing municipality code does not stop the run: the file is still written, and status 3
    // tells that problems were logged.
    QTest::newRow("gerado com problemas") << "UPDATE CADCLI SET COD_MUNIC = NULL;\n" << "--period 402 " + base << 3
                                          << "2QUADRIMESTRE.TXT";
    // The arguments are valid, so this is a failure of the generation (1) and not a bad argument
    // (2), and no file may remain.
    QTest::newRow("LOA sem lancamentos iniciais") << "" << "--period 901 " + base << 1 << "";
    // One below the 3654 set by init(), so the two values together pin the limit from both sides.
    QTest::newRow("script desatualizado") << "UPDATE VERSAO SET NROSCRIPT = 3653;\n" << "--period 401 " + base << 1
                                          << "";
    QTest::newRow("sem --period") << "" << base << 2 << "";
    QTest::newRow("sem --entity") << "" << "--period 401 --out %OUT%" << 2 << "";
    QTest::newRow("sem --out") << "" << "--period 401 --entity 1" << 2 << "";
    QTest::newRow("periodo desconhecido") << "" << "--period 404 " + base << 2 << "";
    QTest::newRow("entidade fora de TABEMPRESA") << "" << "--period 401 --entity 3 --out %OUT%" << 2 << "";
    QTest::newRow("entidade nao numerica") << "" << "--period 401 --entity um --out %OUT%" << 2 << "";
    // With entity 2 deleted only one is left, and asking for the consolidated file of entity 0 is
    // then refused as a bad argument.
    QTest::newRow("consolidado com uma entidade") << "DELETE FROM TABEMPRESA WHERE EMPRESA = 2;\n"
                                                  << "--period 401 --entity 0 --out %OUT%" << 2 << "";
    QTest::newRow("pasta inexistente") << "" << "--period 401 --entity 1 --out %OUT%/nao-existe" << 2 << "";
    QTest::newRow("opcao desconhecida") << "" << "--period 401 --foo " + base << 2 << "";
    QTest::newRow("eventos invalidos") << "" << "--period 999 --events 9001 " + base << 2 << "";
    QTest::newRow("argumento solto") << "" << "--period 401 extra " + base << 2 << "";
}

void TstGeracaoTerminal::statusDeSaida()
{
    QFETCH(QString, sql);
    QFETCH(QString, args);
    QFETCH(QString, arquivo);
    if (!sql.isEmpty())
        banco->executa(sql);
    QTEST(ExecutaGeracaoTerminal(banco->ambiente(), argumentos(args)), "status");
    // Hidden files are listed too, so a temporary file left behind by a refused or failed run
    // makes the comparison fail. The whole list is compared, which also catches a second output
    // file.
    const QStringList gerados = QDir(saida->path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(gerados, arquivo.isEmpty() ? QStringList{} : QStringList{arquivo});
}

void TstGeracaoTerminal::logGravadoEmCsv()
{
    banco->executa(QStringLiteral("UPDATE CADCLI SET COD_MUNIC = NULL;\n"));
    const QString log = saida->filePath(QStringLiteral("log.csv"));
    // The log path is appended after the template has been split, so a space in the temporary
    // folder's name does not break it in two.
    QCOMPARE(ExecutaGeracaoTerminal(banco->ambiente(),
                                    argumentos(QStringLiteral("--period 401 --entity 1 --out %OUT% --log ")) << log),
             3);
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // mid(3) drops the three bytes of the byte-order mark, without which the first line could be
    // compared with the bare header.
    const QStringList linhas = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The header and at least one entry. Checked first, because linhas[1] is read below.
    QVERIFY(linhas.size() >= 2);
    QCOMPARE(linhas[0], QStringLiteral("ARQUIVO;REGISTRO;DESCRICAO;RESOLVER;DATA;HORA"));
    // Only the start is compared, as the date and time of the run follow the last semicolon.
    QVERIFY2(linhas[1].startsWith(QStringLiteral("000 - Identificação das Informações;1;Codigo do Municipio não "
                                                 "Encontrado;Informe o código do município no TCM em Parâmetros > Cód.Municipio.;")),
             qPrintable(linhas[1]));
}

// The command checks the file it writes as the window does: a signatory's
// CPF with wrong check digits, which no writer looks at, is found by the
// file's check, logged under "Verificação do Arquivo", and the run ends 3.
void TstGeracaoTerminal::verificacaoDoArquivo()
{
    // The signatory is in office for the whole of 2015 and tied to period 401 and entity 1. The
    // nine digits 123456789 call for the check digits 09, so the 00 used here is wrong while the
    // length is right.
    banco->executa(QStringLiteral(
        "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (1, 1, 'N');\n"
        "INSERT INTO TCMPA_CARGOS (CODIGO, TIPO, CPF, NOME, CARGO, UF) VALUES (7, 1, '12345678900', 'MARIA', "
        "'PREFEITA', 'PA');\n"
        "INSERT INTO TCMPA_RELCARGO (CODIGO, DATAINICIO, DATAFIM, QUADR, EMPRESA) "
        "VALUES (7, '2015-01-01', '2015-12-31', 401, 1);\n"));
    const QString log = saida->filePath(QStringLiteral("log.csv"));
    QCOMPARE(ExecutaGeracaoTerminal(banco->ambiente(),
                                    argumentos(QStringLiteral("--period 401 --entity 1 --out %OUT% --log ")) << log),
             3);
    QVERIFY(QFile::exists(saida->filePath(QStringLiteral("1QUADRIMESTRE.TXT"))));
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The byte-order mark needs no handling here: it sits before the header, which the prefix
    // filter below leaves out.
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList verificacao;
    for (const QString &l : linhas)
        if (l.startsWith(QStringLiteral("Verificação do Arquivo;")))
            verificacao << l;
    // Exactly one: a second finding would mean that the generated file has some other flaw besides
    // the planted CPF.
    QCOMPARE(verificacao.size(), 1);
    // The 2 is the line of the file the finding refers to. Positions 26 to 36 count both ends,
    // which makes the 11 digits of a CPF.
    QVERIFY2(verificacao[0].startsWith(QStringLiteral("Verificação do Arquivo;2;Aviso - Posições 26-36, campo 6 - CPF: "
                                                      "CPF 12345678900 com dígitos verificadores inválidos.")),
             qPrintable(verificacao[0]));
}

// Through the real program: --config before the command, progress on stdout,
// messages on stderr.
void TstGeracaoTerminal::pelaLinhaDeComando()
{
    QString programa;
    EXIGE_PROGRAMA_TCMPA(programa);

    QProcess p;
    p.start(programa, QStringList{QStringLiteral("--config"), banco->pasta(), QStringLiteral("generate")}
                          + argumentos(QStringLiteral("--period 401 --entity 1 --out %OUT%")));
    // Waits up to two minutes, given in milliseconds. The exit code means something only once the
    // process has finished.
    QVERIFY(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(out.contains(QStringLiteral("000 - Identificação das Informações: 1 - Arquivo Gerado com Sucesso")),
             qPrintable(out));
    // The message of success goes to stderr as well, so text on stderr does not by itself mean
    // that the run failed.
    QVERIFY2(err.contains(QStringLiteral("Arquivos Gerados com Sucesso!")), qPrintable(err));
    const QString arquivo = saida->filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
    QVERIFY(QFile::exists(arquivo));
    // The last line on stdout names the file written and its lines.
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Each record ends with CR LF, so counting the pairs gives the number of lines the program
    // should report.
    const qsizetype linhas = f.readAll().count("\r\n");
    // trimmed() removes the final line break. Without it the last piece of the split would be
    // empty instead of the line with the file name.
    QCOMPARE(out.trimmed().split(QLatin1Char('\n')).constLast(),
             QStringLiteral("Arquivo gravado: %1 (%2 linhas)").arg(QDir::toNativeSeparators(arquivo)).arg(linhas));

    // The same QProcess can be started again because the first run has finished. Period 405 does
    // not exist, and the refusal must come as status 2 with its message on stderr.
    p.start(programa, QStringList{QStringLiteral("--config"), banco->pasta(), QStringLiteral("generate")}
                          + argumentos(QStringLiteral("--period 405 --entity 1 --out %OUT%")));
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY2(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Período desconhecido")),
             "mensagem do período desconhecido");
}

namespace {

// A period file as an earlier run left it: record 000 with its exercise and
// municipality, one record-010 line per entity code, and record 999.
QByteArray arquivoAnterior(int ano, const QString &municipio, const QStringList &entidades)
{
    // Built with the generator's own record layouts, so the fields land at the positions where the
    // command looks for them when it reads the existing file.
    LinhaRegistro l000(LayoutRegistro::r000());
    l000.valor(2, QStringLiteral("1"));
    l000.valor(4, QString::number(ano));
    l000.valor(5, municipio);
    l000.valor(6, QStringLiteral("1"));
    l000.valor(9, QStringLiteral("401"));
    l000.valor(10, QStringLiteral("05/05/2015"));
    QByteArray bytes = l000.monta().toLatin1() + "\r\n";
    // Record 000 holds number 1 and the counter is raised before each use: with two entities the
    // lines are numbered 1, 2, 3 and 4, the last being record 999.
    int seq = 1;
    for (const QString &e : entidades) {
        LinhaRegistro l(LayoutRegistro::r010());
        l.valor(2, QString::number(++seq));
        l.valor(5, e);
        bytes += l.monta().toLatin1() + "\r\n";
    }
    LinhaRegistro l999(LayoutRegistro::r999());
    l999.valor(2, QString::number(++seq));
    return bytes + l999.monta().toLatin1() + "\r\n";
}

} // namespace

void TstGeracaoTerminal::arquivoDeOutraEntidade_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("municipio");
    QTest::addColumn<QStringList>("entidades");   // of the file already in the folder
    QTest::addColumn<QString>("args");
    QTest::addColumn<int>("status");              // 2: refused, the file left as it was

    // These codes match the 1230 + EMPRESA set in arquivoDeOutraEntidade: entity 1 has 1231 and
    // entity 2 has 1232.
    const QStringList uma{QStringLiteral("1231")};
    const QStringList outra{QStringLiteral("1232")};
    const QStringList consolidado{QStringLiteral("1231"), QStringLiteral("1232")};
    const QString ent1 = QStringLiteral("--period 401 --entity 1 --out %OUT%");
    const QString todas = QStringLiteral("--period 401 --entity 0 --out %OUT%");
    QTest::newRow("mesma entidade") << 2015 << "123" << uma << ent1 << 0;
    QTest::newRow("consolidado sobre consolidado") << 2015 << "123" << consolidado << todas << 0;
    // A file with no entity lines names nobody, so it can be replaced as long as its exercise and
    // municipality agree.
    QTest::newRow("sem linhas de entidade") << 2015 << "123" << QStringList{} << ent1 << 0;
    QTest::newRow("outra entidade") << 2015 << "123" << outra << ent1 << 2;
    // Entity 1 is among those of the existing file, yet the run is refused: sharing a code is not
    // enough, the entities have to be the same. The next row shows the opposite direction.
    QTest::newRow("entidade sobre o consolidado") << 2015 << "123" << consolidado << ent1 << 2;
    QTest::newRow("consolidado sobre uma entidade") << 2015 << "123" << uma << todas << 2;
    QTest::newRow("outro exercício") << 2014 << "123" << uma << ent1 << 2;
    QTest::newRow("outro município") << 2015 << "456" << uma << ent1 << 2;
    // The same case as "outra entidade" above, with only the option added, so the change from 2 to
    // 0 is due to --substituir.
    QTest::newRow("outra entidade, --substituir") << 2015 << "123" << outra << ent1 + " --substituir" << 0;
}

// Before replacing the period file, its record 000 and entity codes are
// read: another entity's, exercise's or municipality's file stays unless
// --substituir says otherwise.
void TstGeracaoTerminal::arquivoDeOutraEntidade()
{
    QFETCH(int, ano);
    QFETCH(QString, municipio);
    QFETCH(QStringList, entidades);
    QFETCH(QString, args);
    QFETCH(int, status);
    banco->executa(QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = 1230 + EMPRESA;\n"));
    const QString arquivo = saida->filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
    const QByteArray antes = arquivoAnterior(ano, municipio, entidades);
    {
        // The inner block closes the file, which writes its buffer to disk before the command
        // opens it.
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(antes);
    }
    QCOMPARE(ExecutaGeracaoTerminal(banco->ambiente(), argumentos(args)), status);
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Checks both directions at once: a refused run leaves every byte as it was, and an accepted
    // one must have changed the content.
    QCOMPARE(f.readAll() == antes, status == 2);
    // The period file must be alone in the folder, with no temporary file or backup copy beside
    // it, whether it was replaced or kept.
    QCOMPARE(QDir(saida->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("1QUADRIMESTRE.TXT")});
}

// The refusal says which file, for whom it was written and what to do.
void TstGeracaoTerminal::substituicaoRecusadaPeloPrograma()
{
    QString programa;
    EXIGE_PROGRAMA_TCMPA(programa);
    banco->executa(QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = 1230 + EMPRESA;\n"));
    const QString arquivo = saida->filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
    {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An existing consolidated file with both codes. Entity 2, whose code 1232 is one of them,
        // is requested next, so the message has to name both sides to be understood.
        f.write(arquivoAnterior(2015, QStringLiteral("123"), {QStringLiteral("1231"), QStringLiteral("1232")}));
    }
    QProcess p;
    p.start(programa, QStringList{QStringLiteral("--config"), banco->pasta(), QStringLiteral("generate")}
                          + argumentos(QStringLiteral("--period 401 --entity 2 --out %OUT%")));
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("O arquivo %1 já existe e foi gerado para o consolidado (entidades de código "
                                         "TCM 1231, 1232); esta geração é para a entidade de código TCM 1232.")
                              .arg(QDir::toNativeSeparators(arquivo))),
             qPrintable(err));
    // The message must also name the option that lets the user replace the file on purpose.
    QVERIFY2(err.contains(QStringLiteral("--substituir")), qPrintable(err));
}

// Runs with a QCoreApplication only, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TstGeracaoTerminal)
#include "tst_geracao_terminal.moc"
