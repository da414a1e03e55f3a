// The demo installation end to end: builds it in a temporary folder, writes
// each period file with the headless command and checks the files' form:
// 1200-character lines ending in "*", CR LF, lines numbered without gaps,
// records in kind order and the record-100 lines in the writer's order.

#include "GeradorTeste.h"

#include "generator/ArquivoSaida.h"
#include "generator/LayoutRegistro.h"

#include <algorithm>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Record-100 positions (1-based) used here.
QString trecho(const QString &linha, int posicao, int tamanho)
{
    return linha.mid(posicao - 1, tamanho);
}

// Where the expected copies of the demo's period files are kept.
const QString PastaEsperados = QStringLiteral(TCMPA_SOURCE_DIR "/generator/tests/esperados-demo");

// The generation date of record 000 (positions 36-43, ddmmyyyy) must be
// today's (or yesterday's, for a run that crosses midnight); it is set to a
// fixed value so that the expected copies stay the same from day to day.
// Empty when the date is right, else what is wrong.
QString fixaData(QStringList &linhas)
{
    const QString texto = linhas.first().mid(35, 8);
    const QDate data = QDate::fromString(texto, QStringLiteral("ddMMyyyy"));
    if (data != QDate::currentDate() && data != QDate::currentDate().addDays(-1))
        return QStringLiteral("data do registro 000 diferente de hoje: ") + texto;
    linhas.first().replace(35, 8, QStringLiteral("01012000"));
    return {};
}

// Where a generated file differs from its expected copy, field by field
// through the record tables: "linha 12, registro 100, campo 7 - Data do
// lançamento (posições 36-43): esperado "...", gerado "..."". At most
// `limite` differences; empty when the files are the same.
QStringList diferencas(const QStringList &gerado, const QStringList &esperado, int limite = 20)
{
    QStringList r;
    for (qsizetype i = 0; i < std::min(gerado.size(), esperado.size()) && r.size() < limite; ++i) {
        const QString &g = gerado[i], &e = esperado[i];
        if (g == e)
            continue;
        const LayoutRegistro *reg = LayoutRegistro::doTipo(QStringView(e).left(3));
        if (!reg || g.size() != e.size() || QStringView(g).left(3) != QStringView(e).left(3)) {
            r << QStringLiteral("linha %1: esperado \"%2\", gerado \"%3\"").arg(i + 1).arg(e.left(80), g.left(80));
            continue;
        }
        for (const CampoRegistro &c : reg->campos()) {
            const QStringView a = LayoutRegistro::corta(e, c), b = LayoutRegistro::corta(g, c);
            if (a != b)
                r << QStringLiteral("linha %1, registro %2, campo %3 (posições %4-%5): esperado \"%6\", gerado \"%7\"")
                         .arg(i + 1)
                         .arg(reg->tipo(), c.rotulo())
                         .arg(c.inicio)
                         .arg(c.fim())
                         .arg(a.trimmed(), b.trimmed());
        }
    }
    if (gerado.size() != esperado.size())
        r << QStringLiteral("o arquivo gerado tem %1 linhas; o esperado, %2").arg(gerado.size()).arg(esperado.size());
    return r;
}

} // namespace

class TstDemoArquivos : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_tcmpa;

    QString demo() const { return m_dir.filePath(QStringLiteral("demo")); }

private slots:
    void initTestCase()
    {
        EXIGE_PROGRAMA_TCMPA(m_tcmpa);
        QVERIFY(m_dir.isValid());
        QByteArray relato;
        const int codigo = criaDemo(demo(), &relato);
        QVERIFY2(codigo == 0, relato.constData());
    }

    // In the order a municipality sends them: the carried accounting sequence
    // of each quadrimester comes from the one before. The expected copies in
    // generator/tests/esperados-demo pin every byte of the demo's files (the
    // generation date fixed at 01012000): a change of the generator's code
    // must not move them; a change of the demo data (demo/sql) does, and
    //   TCMPA_GRAVA_ESPERADOS=1 ctest -R tst_demo_arquivos
    // writes the new copies there, to be reviewed with git diff.
    void arquivo_data()
    {
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("401") << "401" << "1QUADRIMESTRE.TXT";
        QTest::newRow("402") << "402" << "2QUADRIMESTRE.TXT";
        QTest::newRow("403") << "403" << "3QUADRIMESTRE.TXT";
        QTest::newRow("999") << "999" << "BALANCOGERAL.TXT";
        QTest::newRow("901") << "901" << "LOA.TXT";
    }
    void arquivo()
    {
        QFETCH(QString, periodo);
        QFETCH(QString, arquivo);
        const QString saida = m_dir.filePath(QStringLiteral("saida") + periodo);
        QVERIFY(QDir().mkpath(saida));
        QByteArray relato;
        const int codigo = rodaPrograma(m_tcmpa, {QStringLiteral("--config"), demo(), QStringLiteral("generate"),
                                                  QStringLiteral("--period"), periodo, QStringLiteral("--entity"),
                                                  QStringLiteral("0"), QStringLiteral("--out"), saida,
                                                  QStringLiteral("--log"), QDir(saida).filePath(QStringLiteral("log.csv"))},
                                        &relato);
        // 0: written; 3: written with logged data problems.
        QVERIFY2(codigo == 0 || codigo == 3, relato.constData());
        // Every journal leg of the demo reaches its line.
        const QString log = QString::fromUtf8(leBytes(QDir(saida).filePath(QStringLiteral("log.csv"))));
        QVERIFY2(!log.contains(QStringLiteral("\r\nConciliação do Diário;")), qPrintable(log));
        // The demo's data is clean but for its deliberate problems: no field is cut.
        QVERIFY2(!log.contains(QStringLiteral("gravado cortado")), qPrintable(log));

        const QString caminho = QDir(saida).filePath(arquivo);
        QVERIFY2(QFile::exists(caminho), qPrintable(caminho));
        // Every line ends in CR LF, with no other CR or LF (checked on reading).
        QStringList linhas = leLinhas(caminho);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(linhas.size() >= 2);
        const QString data = fixaData(linhas);
        QVERIFY2(data.isEmpty(), qPrintable(data));
        const QString esperado = QDir(PastaEsperados).filePath(arquivo);
        if (qEnvironmentVariableIsSet("TCMPA_GRAVA_ESPERADOS")) {
            QByteArray bytes;
            for (const QString &l : linhas)
                bytes += ArquivoSaida::codifica(l) + "\r\n";
            escreveBytes(esperado, bytes);
        }
        const QStringList diferentes = diferencas(linhas, leLinhas(esperado));
        QVERIFY2(diferentes.isEmpty(), qPrintable(diferentes.join(QLatin1Char('\n'))));

        QString tipoAnterior = QStringLiteral("000");
        QStringList r100;
        for (int i = 0; i < linhas.size(); ++i) {
            const QString &l = linhas[i];
            QCOMPARE(l.size(), 1200);
            QCOMPARE(l.at(1199), QLatin1Char('*'));
            // Numbered from 1 without gaps.
            QCOMPARE(trecho(l, 4, 10), QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')));
            const QString tipo = trecho(l, 1, 3);
            QVERIFY2(QStringList({"000", "010", "020", "100", "999"}).contains(tipo), qPrintable(tipo));
            QVERIFY2(tipo >= tipoAnterior, qPrintable(QStringLiteral("registro %1 depois de %2").arg(tipo, tipoAnterior)));
            tipoAnterior = tipo;
            if (tipo == QLatin1String("100"))
                r100 << l;
        }
        QVERIFY(trecho(linhas.first(), 1, 3) == QLatin1String("000"));
        QVERIFY(trecho(linhas.last(), 1, 3) == QLatin1String("999"));
        QVERIFY2(!r100.isEmpty(), "o demo deveria ter registros 100 em todo período");

        for (int i = 1; i < r100.size(); ++i) {
            const QString &a = r100[i - 1], &b = r100[i];
            // The accounting sequence rises by one from line to line.
            QCOMPARE(trecho(b, 26, 10).toLongLong(), trecho(a, 26, 10).toLongLong() + 1);
            const QString eventoA = trecho(a, 44, 4), eventoB = trecho(b, 44, 4);
            const QString ladoA = trecho(a, 59, 1), ladoB = trecho(b, 59, 1);
            const QString onde = QStringLiteral("registros 100 nº %1 e %2").arg(i).arg(i + 1);
            if (periodo == QLatin1String("901")) {
                // Revenue (history 11...) before expense.
                QVERIFY2(!(trecho(a, 60, 2) != QLatin1String("11") && trecho(b, 60, 2) == QLatin1String("11")),
                         qPrintable(onde));
            } else if (periodo == QLatin1String("999")) {
                // Balance of 2015: event by event, debits before credits.
                QVERIFY2(eventoA < eventoB || (eventoA == eventoB && !(ladoA == "C" && ladoB == "D")),
                         qPrintable(onde));
            } else {
                QVERIFY2(eventoA <= eventoB, qPrintable(onde));
            }
        }
    }

    // The log of the third quadrimester holds the demo's three problems.
    // Each row says what to fix and where (a path of the real menus), and
    // "N.º Registros" is the line it is about: the chamber's record 020, a
    // record-100 line of the fund, commitment 5's record-100 line.
    void logDoDemo_data()
    {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("tipo");        // record type of the line named
        QTest::addColumn<int>("posicao");         // a field of that line...
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<QString>("valor");       // ...and what it holds there
        QTest::addColumn<QString>("resolver");    // what the hint must say
        QTest::newRow("entidade sem código") << "Código do TCM para a Unidade Gestora não definido!!!" << "020" << 16
                                             << 10 << "0000000000"
                                             << "da entidade 3 em Parâmetros > Entidades";
        QTest::newRow("fundo sem contador") << "Contador não informado para a entidade: 2!!!" << "100" << 16 << 10
                                            << "0000001232"
                                            << "contador à entidade 2 para o período em Parâmetros > Cargos > "
                                               "Relacionar Ordenador/Contador";
        QTest::newRow("empenho sem histórico") << "Código do Histórico não pode ser vazio!!!" << "100" << 60 << 5
                                               << "00000" << " em Parâmetros > Empenho (Alterar, F2";
    }
    void logDoDemo()
    {
        QFETCH(QString, descricao);
        QFETCH(QString, tipo);
        QFETCH(int, posicao);
        QFETCH(int, tamanho);
        QFETCH(QString, valor);
        QFETCH(QString, resolver);
        const QString saida = m_dir.filePath(QStringLiteral("log403"));
        const QString csv = QDir(saida).filePath(QStringLiteral("log.csv"));
        if (!QFile::exists(csv)) {
            QVERIFY(QDir().mkpath(saida));
            QByteArray relato;
            QCOMPARE(rodaPrograma(m_tcmpa, {QStringLiteral("--config"), demo(), QStringLiteral("generate"),
                                            QStringLiteral("--period"), QStringLiteral("403"),
                                            QStringLiteral("--entity"), QStringLiteral("0"), QStringLiteral("--out"),
                                            saida, QStringLiteral("--log"), csv},
                                  &relato),
                     3);
        }
        const QStringList linhas = leLinhas(QDir(saida).filePath(QStringLiteral("3QUADRIMESTRE.TXT")));
        QByteArray bytes = leBytes(csv);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QStringList log = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        log.removeFirst();
        int achadas = 0;
        for (const QString &linha : log) {
            const QStringList c = linha.split(QLatin1Char(';'));
            QCOMPARE(c.size(), 6);
            QVERIFY2(!c[3].trimmed().isEmpty(), qPrintable(QStringLiteral("sem dica: ") + linha));
            if (c[2] != descricao)
                continue;
            ++achadas;
            const int n = c[1].toInt();
            QVERIFY2(n >= 1 && n <= linhas.size(), qPrintable(linha));
            const QString &alvo = linhas[n - 1];
            QCOMPARE(trecho(alvo, 1, 3), tipo);
            QCOMPARE(trecho(alvo, posicao, tamanho), valor);
            QVERIFY2(c[3].contains(resolver), qPrintable(c[3]));
        }
        QVERIFY2(achadas > 0, qPrintable(log.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TstDemoArquivos)
#include "tst_demo_arquivos.moc"
