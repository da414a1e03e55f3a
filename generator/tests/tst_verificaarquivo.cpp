// The period-file checker: every demo file checks clean; a table of corrupted
// copies of a demo file, each defect found on its line and field; the CPF
// warnings; the summary's totals; the `tcmpa check` command.
#include "GeradorTeste.h"

#include "generator/LayoutRegistro.h"
#include "generator/VerificaArquivo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every offset below is computed from this fixed stride, so the helpers only find the right bytes
// while no earlier line has been made shorter or longer.
const int Tamanho = 1202;   // a line and its CR LF

QByteArray linhaDe(const QByteArray &bytes, int numero)
{
    return bytes.mid(qsizetype(numero - 1) * Tamanho, Tamanho);
}

// Index of the first line (1-based) of a record type.
int primeiraLinha(const QByteArray &bytes, const QByteArray &tipo)
{
    // Stepping by whole lines compares the type with the start of a line only, so the same digits
    // inside a field do not match.
    for (int n = 1; qsizetype(n - 1) * Tamanho < bytes.size(); ++n)
        if (linhaDe(bytes, n).startsWith(tipo))
            return n;
    return -1;
}

void trocaTrecho(QByteArray &bytes, int linha, int posicao, const QByteArray &novo)
{
    bytes.replace(qsizetype(linha - 1) * Tamanho + posicao - 1, novo.size(), novo);
}

// Pads with zeros to the ten characters a counter takes in the file: 9999999 becomes "0009999999".
// A longer number would not be cut and would run into the next field.
QByteArray contador(qint64 n)
{
    return QByteArray::number(n).rightJustified(10, '0');
}

QString listaAchados(const ResultadoVerificacao &r)
{
    QStringList l;
    for (const Achado &a : r.achados)
        l << a.texto();
    return l.join(QLatin1Char('\n'));
}

// Line and position must match exactly, field and description only in part. An empty field text
// matches any field, so table rows that leave it empty do not check the field at all.
bool temAchado(const ResultadoVerificacao &r, int linha, int posicao, const QString &campo, const QString &texto)
{
    for (const Achado &a : r.achados)
        if (a.linha == linha && a.posicao == posicao && a.campo.contains(campo) && a.descricao.contains(texto))
            return true;
    return false;
}

} // namespace

// Qt Test runs initTestCase once before the tests, and a failure there stops them all. It
// generates the files that the tests share through m_arquivos. A test that needs a defect changes
// a copy in memory, or writes one to its own temporary directory, so the generated files stay as
// they were and the tests do not depend on each other's order.
class TstVerificaArquivo : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_tcmpa;
    // Filled by initTestCase only. A period missing from the map gives an empty path, which then
    // fails as an unreadable or empty file.
    QMap<QString, QString> m_arquivos;   // period -> generated demo file

private slots:
    void initTestCase();
    void demoLimpo_data();
    void demoLimpo();
    void corrompido_data();
    void corrompido();
    void cpfInvalidoEhAviso();
    void resumoSomaValoresPorLado();
    void comando_data();
    void comando();
    void csv();
    void linhaLongaNoMeio();
};

// The demo installation and its five period files, in the order a
// municipality sends them.
void TstVerificaArquivo::initTestCase()
{
    EXIGE_PROGRAMA_TCMPA(m_tcmpa);
    QVERIFY(m_dir.isValid());
    const QString demo = m_dir.filePath(QStringLiteral("demo"));
    QByteArray relato;
    QVERIFY2(criaDemo(demo, &relato)
                 == 0,
             relato.constData());
    const QList<QPair<QString, QString>> periodos{{"401", "1QUADRIMESTRE.TXT"}, {"402", "2QUADRIMESTRE.TXT"},
                                                  {"403", "3QUADRIMESTRE.TXT"}, {"999", "BALANCOGERAL.TXT"},
                                                  {"901", "LOA.TXT"}};
    for (const auto &[periodo, arquivo] : periodos) {
        // One directory per period, such as saida401, keeps the outputs apart.
        const QString saida = m_dir.filePath(QStringLiteral("saida") + periodo);
        QVERIFY(QDir().mkpath(saida));
        const int codigo = rodaPrograma(m_tcmpa, {QStringLiteral("--config"), demo, QStringLiteral("generate"),
                                                  QStringLiteral("--period"), periodo, QStringLiteral("--entity"),
                                                  QStringLiteral("0"), QStringLiteral("--out"), saida},
                                        &relato);
        // Exit code 3 is accepted beside 0. With any other code the set-up fails and shows what
        // the program printed.
        QVERIFY2(codigo == 0 || codigo == 3, relato.constData());
        m_arquivos[periodo] = QDir(saida).filePath(arquivo);
    }
}

void TstVerificaArquivo::demoLimpo_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<QString>("avisoEsperado");   // the only warning allowed; empty = none
    for (const char *p : {"401", "402", "999", "901"})
        QTest::newRow(p) << QString::fromLatin1(p) << QString();
    // The demo's fund has no accountant for the third quadrimester on purpose
    // (a pending parameter to be fixed through the forms): its lines carry
    // the accountant's CPF as zeros, which the checker warns about.
    QTest::newRow("403") << QStringLiteral("403") << QStringLiteral("63 - CPF do contador");
}

void TstVerificaArquivo::demoLimpo()
{
    QFETCH(QString, periodo);
    QFETCH(QString, avisoEsperado);
    VerificaArquivo v;
    const ResultadoVerificacao r = v.verificaArquivo(m_arquivos.value(periodo));
    QVERIFY(r.legivel);
    // Any defect fails here, and so does a warning in a field other than the expected one. With no
    // warning expected, a single finding of any kind is enough to fail.
    for (const Achado &a : r.achados)
        QVERIFY2(a.gravidade == Gravidade::Aviso && !avisoEsperado.isEmpty() && a.campo == avisoEsperado,
                 qPrintable(listaAchados(r)));
    // The loop above passes when there are no findings at all, so this is what makes period 403
    // fail if its expected warning does not appear.
    QCOMPARE(r.achados.isEmpty(), avisoEsperado.isEmpty());
    QCOMPARE(r.linhasPorTipo.value(QStringLiteral("000")), 1);
    QCOMPARE(r.linhasPorTipo.value(QStringLiteral("999")), 1);
    QVERIFY(r.linhasPorTipo.value(QStringLiteral("100")) > 0);
}

// Each copy of the first quadrimester's file carries one defect, found on its
// line, at its position, in its field.
void TstVerificaArquivo::corrompido_data()
{
    // Position 0 stands for a finding about a whole line or the whole file. The other positions
    // are where the field starts, even if the bad character sits further in.
    QTest::addColumn<QString>("defeito");
    QTest::addColumn<int>("posicao");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("linha curta") << "curta" << 0 << "" << "1199 caracteres";
    QTest::newRow("só LF") << "lf" << 0 << "" << "só com LF";
    QTest::newRow("sem asterisco") << "asterisco" << 1200 << "Fim do registro" << "\"*\"";
    QTest::newRow("contador salta") << "contador" << 4 << "2 - Sequência" << "esperado";
    QTest::newRow("data inválida") << "data" << 36 << "7 - Data do lançamento" << "data inválida \"31022015\"";
    QTest::newRow("byte indefinido") << "byte" << 100 << "" << "0x81";
    QTest::newRow("sem 999") << "sem999" << 0 << "" << "falta o registro 999";
    QTest::newRow("999 com total errado") << "total999" << 4 << "2 - Sequência" << "informa";
    QTest::newRow("sequência contábil salta") << "contabil" << 26 << "6 - Sequência contábil" << "esperado";
    QTest::newRow("fora de ordem") << "ordem" << 1 << "" << "a ordem é 000, 010, 020, 100 e 999";
    QTest::newRow("data fora do período") << "periodo" << 36 << "7 - Data do lançamento" << "fora do período 401";
    QTest::newRow("letra em valor") << "valor" << 365 << "13 - Valor" << "só são aceitos dígitos";
}

void TstVerificaArquivo::corrompido()
{
    QFETCH(QString, defeito);
    QFETCH(int, posicao);
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QByteArray b = leBytes(m_arquivos.value(QStringLiteral("401")));
    // A whole number of 1202-byte lines is what allows the defects below to be placed by line and
    // position.
    QVERIFY(!b.isEmpty() && b.size() % Tamanho == 0);
    const int total = int(b.size() / Tamanho);
    const int r100 = primeiraLinha(b, "100");
    QVERIFY(r100 > 2 && r100 + 1 < total);
    int linha = 0;   // where the defect must be reported (0: the file as a whole)

    if (defeito == QLatin1String("curta")) {
        linha = 3;
        b.remove(qsizetype(linha - 1) * Tamanho + 500, 1);
    } else if (defeito == QLatin1String("lf")) {
        linha = 2;
        b.remove(qsizetype(linha) * Tamanho - 2, 1);
    } else if (defeito == QLatin1String("asterisco")) {
        linha = total - 1;
        trocaTrecho(b, linha, 1200, " ");
    } else if (defeito == QLatin1String("contador")) {
        // From line 5 on every line is numbered one too far.
        linha = 5;
        for (int n = linha; n <= total; ++n)
            trocaTrecho(b, n, 4, contador(n + 1));
    } else if (defeito == QLatin1String("data")) {
        linha = r100;
        // 31 February: eight proper digits, so only a check against the calendar can reject it.
        trocaTrecho(b, linha, 36, "31022015");
    } else if (defeito == QLatin1String("byte")) {
        linha = r100;
        trocaTrecho(b, linha, 100, "\x81");
    } else if (defeito == QLatin1String("sem999")) {
        // The last line is gone, so there is no line to point at and linha stays 0.
        b.chop(Tamanho);
    } else if (defeito == QLatin1String("total999")) {
        linha = total;
        // The last record's counter equals the number of lines in the file; here it claims five
        // more than there are.
        trocaTrecho(b, linha, 4, contador(total + 5));
    } else if (defeito == QLatin1String("contabil")) {
        linha = r100 + 1;
        trocaTrecho(b, linha, 26, contador(9999999));
    } else if (defeito == QLatin1String("ordem")) {
        // The first record 100 and the last line before it change places.
        linha = r100;
        // Both lines are copied before either is written, as the first write destroys line r100 -
        // 1. The record 100 now comes too early, but the line out of order is the one after it, at
        // r100. The counters move along with the lines, so other findings may appear beside the
        // expected one.
        const QByteArray a = linhaDe(b, r100 - 1), c = linhaDe(b, r100);
        trocaTrecho(b, r100 - 1, 1, c);
        trocaTrecho(b, r100, 1, a);
    } else if (defeito == QLatin1String("periodo")) {
        linha = r100;
        // 1 September is a real date, but it lies outside the first four months of the year.
        trocaTrecho(b, linha, 36, "01092015");
    } else if (defeito == QLatin1String("valor")) {
        linha = r100;
        // Position 370 is inside the amount that starts at 365, and the finding is expected at
        // 365.
        trocaTrecho(b, linha, 370, "A");
    }

    VerificaArquivo v;
    const ResultadoVerificacao r = v.verificaBytes(b);
    // A warning alone is not enough: each of these corruptions must count as a defect. Other
    // findings are tolerated as long as the expected one is among them.
    QVERIFY(r.defeitos > 0);
    QVERIFY2(temAchado(r, linha, posicao, campo, texto), qPrintable(listaAchados(r)));
}

// A CPF with wrong check digits is a warning: the file still checks clean.
void TstVerificaArquivo::cpfInvalidoEhAviso()
{
    QByteArray b = leBytes(m_arquivos.value(QStringLiteral("401")));
    const int r010 = primeiraLinha(b, "010");
    QVERIFY(r010 > 0);
    // The first nine digits, 123456789, call for the check digits 09, not 01.
    trocaTrecho(b, r010, 26, "12345678901");
    VerificaArquivo v;
    const ResultadoVerificacao r = v.verificaBytes(b);
    QCOMPARE(r.defeitos, 0);
    QCOMPARE(r.avisos, 1);
    QCOMPARE(r.achados.first().gravidade, Gravidade::Aviso);
    QVERIFY2(temAchado(r, r010, 26, QStringLiteral("6 - CPF"), QStringLiteral("dígitos verificadores")),
             qPrintable(listaAchados(r)));
}

// Lines per record type and the amounts summed per side, exactly.
void TstVerificaArquivo::resumoSomaValoresPorLado()
{
    // Builds one complete line from pairs of field number and text. Latin-1 gives one byte per
    // character, so the line keeps its length in bytes.
    const auto linha = [](const LayoutRegistro &layout, const QList<QPair<int, QString>> &valores) {
        LinhaRegistro l(layout);
        for (const auto &[numero, valor] : valores)
            l.valor(numero, valor);
        return (l.monta() + QStringLiteral("\r\n")).toLatin1();
    };
    QByteArray b = linha(LayoutRegistro::r000(), {{2, "1"}, {4, "2015"}, {9, "401"}, {10, "05/05/2015"}});
    // The two debits make a carry run through all fourteen digits: 999999999999,99 + 0,01 =
    // 1000000000000,00. The credits give 150,50 + 0,25 = 150,75.
    const QList<QPair<QString, QString>> lancamentos{
        {"D", "999999999999,99"}, {"D", "0,01"}, {"C", "150,50"}, {"C", "0,25"}};
    // n is the number of the line being built: 1 for the header, 2 to 5 for the entries, and n + 1
    // = 6 for the closing record. The CPFs used have correct check digits, so they raise no
    // warning.
    int n = 1;
    for (const auto &[lado, valor] : lancamentos) {
        ++n;
        b += linha(LayoutRegistro::r100(), {{2, QString::number(n)}, {6, QString::number(n)}, {7, "10/01/2015"},
                                            {10, lado}, {13, valor}, {62, "52998224725"}, {63, "52998224725"}});
    }
    b += linha(LayoutRegistro::r999(), {{2, QString::number(n + 1)}});
    VerificaArquivo v;
    const ResultadoVerificacao r = v.verificaBytes(b);
    QVERIFY2(r.achados.isEmpty(), qPrintable(listaAchados(r)));
    QCOMPARE(r.linhasPorTipo.value(QStringLiteral("100")), 4);
    QCOMPARE(r.linhas, 6);
    QMap<QString, QString> totais;
    // The space after 13 keeps out fields whose number merely begins with 13.
    for (const TotalValor &t : r.totais)
        if (t.campo.startsWith(QLatin1String("13 ")))
            totais[t.lado] = t.valor;
    QCOMPARE(totais.value(QStringLiteral("D")), QStringLiteral("1000000000000.00"));
    QCOMPARE(totais.value(QStringLiteral("C")), QStringLiteral("150.75"));
    QCOMPARE(FormataValorBr(totais.value(QStringLiteral("D"))), QStringLiteral("1.000.000.000.000,00"));
}

void TstVerificaArquivo::comando_data()
{
    // The exit codes told apart here are 0 for a clean file, 3 for defects found, 1 for a file
    // that cannot be read and 2 for a wrong command line.
    QTest::addColumn<QString>("arquivo");   // "limpo", "corrompido", "ausente", "" (none)
    QTest::addColumn<int>("saida");
    QTest::addColumn<QString>("texto");
    QTest::newRow("limpo") << "limpo" << 0 << "Arquivo sem defeitos.";
    QTest::newRow("com defeitos") << "corrompido" << 3 << "Linha 3, posições 1-3: tipo de registro desconhecido \"XYZ\"";
    QTest::newRow("ilegível") << "ausente" << 1 << "nada.txt: o arquivo não existe";
    QTest::newRow("sem arquivo") << "" << 2 << "Informe o arquivo a verificar.";
    QTest::newRow("pipe") << "pipe" << 1 << "é um pipe (fila nomeada), não um arquivo comum.";
    QTest::newRow("dispositivo") << "/dev/zero" << 1 << "não é um arquivo comum";
    QTest::newRow("sem quebra de linha") << "sem quebra" << 3 << "Linha 1: a linha tem 3000000 bytes, mais que os 1202";
}

void TstVerificaArquivo::comando()
{
    QFETCH(QString, arquivo);
    QFETCH(int, saida);
    QFETCH(QString, texto);
    QTemporaryDir dir;
    QStringList args{QStringLiteral("check")};
    if (arquivo == QLatin1String("limpo"))
        args << m_arquivos.value(QStringLiteral("401"));
    else if (arquivo == QLatin1String("ausente"))
        args << dir.filePath(QStringLiteral("nada.txt"));
    else if (arquivo == QLatin1String("corrompido")) {
        QByteArray b = leBytes(m_arquivos.value(QStringLiteral("401")));
        trocaTrecho(b, 3, 1, "XYZ");
        const QString copia = dir.filePath(QStringLiteral("copia.txt"));
        QFile f(copia);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(b) == b.size());
        // Closing flushes the buffered bytes, so the program started below reads the whole copy.
        f.close();
        args << copia;
    } else if (arquivo == QLatin1String("pipe")) {
        // Nobody writes to it: opening it for reading would wait forever.
        const QString pipe = dir.filePath(QStringLiteral("fila"));
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {pipe}), 0);
        args << pipe;
    } else if (arquivo == QLatin1String("sem quebra")) {
        const QString grande = dir.filePath(QStringLiteral("grande.txt"));
        escreveBytes(grande, QByteArray(3000000, 'A'));
        args << grande;
    } else if (!arquivo.isEmpty()) {
        // Any other text is passed on as a path, which is how /dev/zero, a source that never ends,
        // gets here. The empty text adds nothing, so the command runs without a file.
        args << arquivo;
    }
    QByteArray relato;
    QCOMPARE(rodaPrograma(m_tcmpa, args, &relato), saida);
    QVERIFY2(QString::fromUtf8(relato).contains(texto), relato.constData());
    if (saida == 0) {
        QVERIFY(relato.contains("Registro 100: "));
        QVERIFY(relato.contains("Totais de valores:"));
    }
}

// A line far longer than a line of the file is reported once, in its place,
// and the lines after it are checked as usual.
void TstVerificaArquivo::linhaLongaNoMeio()
{
    QTemporaryDir dir;
    QByteArray b = leBytes(m_arquivos.value(QStringLiteral("401")));
    const qsizetype fimLinha2 = b.indexOf("\r\n", b.indexOf("\r\n") + 2);
    b.insert(fimLinha2, QByteArray(100000, 'X'));
    const QString copia = dir.filePath(QStringLiteral("longa.txt"));
    escreveBytes(copia, b);
    VerificaArquivo v;
    const ResultadoVerificacao r = v.verificaArquivo(copia);
    QVERIFY(r.legivel);
    QCOMPARE(r.defeitos, 1);
    QCOMPARE(r.achados.size(), 1);
    QCOMPARE(r.achados[0].linha, 2);
    QCOMPARE(r.achados[0].descricao, QStringLiteral("a linha tem 101202 bytes, mais que os 1202 de uma linha do "
                                                    "arquivo (1200 caracteres, CR e LF); não foi verificada."));
}

void TstVerificaArquivo::csv()
{
    QTemporaryDir dir;
    QByteArray b = leBytes(m_arquivos.value(QStringLiteral("401")));
    trocaTrecho(b, 2, 14, "X");
    const QString copia = dir.filePath(QStringLiteral("copia.txt"));
    QFile f(copia);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(b) == b.size());
    f.close();
    const QString csv = dir.filePath(QStringLiteral("achados.csv"));
    QByteArray relato;
    QCOMPARE(rodaPrograma(m_tcmpa, {QStringLiteral("check"), copia, QStringLiteral("--csv"), csv}, &relato), 3);
    const QByteArray bytes = leBytes(csv);
    // The CSV opens with the three-byte UTF-8 mark, which has to be skipped before the text is
    // compared.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QString texto = QString::fromUtf8(bytes.mid(3));
    QVERIFY2(texto.startsWith(QStringLiteral("LINHA;POSICAO;TAMANHO;CAMPO;GRAVIDADE;DESCRICAO\r\n")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("\r\n2;14;1;3 - Brancos;DEFEITO;")), qPrintable(texto));
    // The checked file still has its defect, but a CSV that cannot be created, its directory being
    // absent, must give 2 and not 3.
    QCOMPARE(rodaPrograma(m_tcmpa, {QStringLiteral("check"), copia, QStringLiteral("--csv"),
                                    dir.filePath(QStringLiteral("nao/ha.csv"))},
                          &relato),
             2);
}

QTEST_GUILESS_MAIN(TstVerificaArquivo)
#include "tst_verificaarquivo.moc"
