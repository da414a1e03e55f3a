// The demo installation end to end: builds it in a temporary folder, writes
// each period file with the headless command and checks the files' form:
// 1200-character lines ending in "*", CR LF, lines numbered without gaps,
// records in kind order and the record-100 lines in the writer's order.

#include "GeradorTeste.h"

#include <QCryptographicHash>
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

// SHA-256 of a period file with the generation date of record 000 (positions
// 36-43, ddmmyyyy) set to a fixed value, so that the sum stays the same from
// day to day. The date itself must be today's (or yesterday's, for a run
// that crosses midnight).
QByteArray somaDoArquivo(QByteArray bytes)
{
    const QDate data = QDate::fromString(QString::fromLatin1(bytes.mid(35, 8)), QStringLiteral("ddMMyyyy"));
    if (data != QDate::currentDate() && data != QDate::currentDate().addDays(-1))
        return "data do registro 000 diferente de hoje: " + bytes.mid(35, 8);
    bytes.replace(35, 8, "01012000");
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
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
    // of each quadrimester comes from the one before. The SHA-256 sums pin
    // every byte of the demo's files: a change of the generator's code must
    // not move them; a change of the demo data (demo/sql) does.
    void arquivo_data()
    {
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QByteArray>("soma");
        QTest::newRow("401") << "401" << "1QUADRIMESTRE.TXT" << 
            QByteArray("79056fed1861ddef4fd5c35e22b628ebe8814ea05a14f9100e70fd42fd041838");
        QTest::newRow("402") << "402" << "2QUADRIMESTRE.TXT" << 
            QByteArray("0f6cf12af2ad0a0bdf9a56e83ee5ee5e725d746705ace55b9fefe91d13cd6a79");
        QTest::newRow("403") << "403" << "3QUADRIMESTRE.TXT" << 
            QByteArray("e2c1c8709025a097994ea25b3c24b05bde4a815077a66c44ed85e9203671a569");
        QTest::newRow("999") << "999" << "BALANCOGERAL.TXT" << 
            QByteArray("d45d3a01ff37589b333b35f56f09193f5f210265ba22c3fa97b191dff5fcabd2");
        QTest::newRow("901") << "901" << "LOA.TXT" << 
            QByteArray("545ced7fbeb510ee137a832965160ad283284c1cd9c1e6a8b40f946b1546d834");
    }
    void arquivo()
    {
        QFETCH(QString, periodo);
        QFETCH(QString, arquivo);
        QFETCH(QByteArray, soma);
        const QString saida = m_dir.filePath(QStringLiteral("saida") + periodo);
        QVERIFY(QDir().mkpath(saida));
        QByteArray relato;
        const int codigo = rodaPrograma(m_tcmpa, {QStringLiteral("--config"), demo(), QStringLiteral("generate"),
                                                  QStringLiteral("--period"), periodo, QStringLiteral("--entity"),
                                                  QStringLiteral("0"), QStringLiteral("--out"), saida},
                                        &relato);
        // 0: written; 3: written with logged data problems.
        QVERIFY2(codigo == 0 || codigo == 3, relato.constData());

        const QString caminho = QDir(saida).filePath(arquivo);
        QVERIFY2(QFile::exists(caminho), qPrintable(caminho));
        QCOMPARE(somaDoArquivo(leBytes(caminho)), soma);
        // Every line ends in CR LF, with no other CR or LF (checked on reading).
        const QStringList linhas = leLinhas(caminho);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(linhas.size() >= 2);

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
};

QTEST_GUILESS_MAIN(TstDemoArquivos)
#include "tst_demo_arquivos.moc"
