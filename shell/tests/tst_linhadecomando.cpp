// The program's command line: how it is read, and what the program prints
// for help and for arguments it refuses, from a terminal without a display.
#include "GeradorTeste.h"
#include "shell/LinhaDeComando.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

// Checks the command line at two levels. One table feeds argument lists straight to
// InterpretaLinhaDeComando and compares the fields of the result; the other two start the built
// program as a child process and look at its exit status and output. Each _data slot fills the
// rows that the slot of the same name fetches, and both process tests go through rodaSemTela, so
// they run without display settings. The enum is declared as a metatype because the first table
// has a column of that type.
Q_DECLARE_METATYPE(LinhaDeComando::Modo)

namespace {

// Runs the program as from a terminal with no window system at all.
bool rodaSemTela(QProcess &p, const QString &exe, const QStringList &args)
{
    // Only the copy handed to the child is changed; the test's own environment stays as it was.
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a value such as offscreen inherited from the test run would let
    // the child start a GUI without a display and hide the very dependency being tested.
    for (const char *variavel : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        amb.remove(QLatin1String(variavel));
    p.setProcessEnvironment(amb);
    p.start(exe, args);
    // False when the program did not start or is still running after 30 seconds, so a child that
    // hangs fails the test instead of blocking it.
    return p.waitForFinished(30000);
}

} // namespace

class TstLinhaDeComando : public QObject {
    Q_OBJECT
private slots:
    void linhaDeComando_data()
    {
        // Every row must stream its values in this column order, and the names must match the
        // QFETCH calls.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<LinhaDeComando::Modo>("modo");
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QStringList>("resto");
        QTest::addColumn<bool>("pacotes");
        using M = LinhaDeComando::Modo;
        QTest::newRow("sem nada") << QStringList{"tcmpa"} << M::Desktop << QString() << QStringList() << false;
        QTest::newRow("--config") << QStringList{"tcmpa", "--config", "/dados"} << M::Desktop << "/dados"
                                  << QStringList() << false;
        // The word after "desktop" stays in the remaining arguments and also turns the packages
        // on; in the next row "design" alone turns them on but leaves nothing over.
        QTest::newRow("desktop design") << QStringList{"tcmpa", "desktop", "design"} << M::Desktop << QString()
                                        << QStringList{"design"} << true;
        QTest::newRow("design sozinho") << QStringList{"tcmpa", "design"} << M::Desktop << QString()
                                        << QStringList() << true;
        QTest::newRow("Design não vale") << QStringList{"tcmpa", "desktop", "Design"} << M::Desktop << QString()
                                         << QStringList{"Design"} << false;
        // Only the position right after "desktop" counts: here "x" holds it, so "design" is passed
        // on and the flag stays false.
        QTest::newRow("design como 3º argumento")
            << QStringList{"tcmpa", "desktop", "x", "design"} << M::Desktop << QString() << QStringList{"x", "design"}
            << false;
        // Options after the command belong to the command.
        QTest::newRow("generate")
            << QStringList{"tcmpa", "--config", "/d", "generate", "--period", "401", "--config", "x"} << M::Gerar
            << "/d" << QStringList{"--period", "401", "--config", "x"} << false;
        QTest::newRow("comando desconhecido") << QStringList{"tcmpa", "gerar"} << M::Invalido << QString()
                                              << QStringList() << false;
        QTest::newRow("--config sem pasta") << QStringList{"tcmpa", "--config"} << M::Invalido << QString()
                                            << QStringList() << false;
        QTest::newRow("--help") << QStringList{"tcmpa", "--help"} << M::Ajuda << QString() << QStringList() << false;
        QTest::newRow("-h") << QStringList{"tcmpa", "-h"} << M::Ajuda << QString() << QStringList() << false;
        QTest::newRow("opção desconhecida") << QStringList{"tcmpa", "--xyz"} << M::Invalido << QString()
                                            << QStringList() << false;
    }
    void linhaDeComando()
    {
        QFETCH(QStringList, args);
        QFETCH(LinhaDeComando::Modo, modo);
        QFETCH(QString, pasta);
        QFETCH(QStringList, resto);
        QFETCH(bool, pacotes);
        const LinhaDeComando c = InterpretaLinhaDeComando(args);
        QCOMPARE(c.modo, modo);
        // Portuguese everywhere: the help and the errors are the program's own.
        for (const char *ingles : {"Usage:", "Options:", "Displays help", "Unknown option", "Missing value"}) {
            QVERIFY2(!c.ajuda.contains(QLatin1String(ingles)), ingles);
            QVERIFY2(!c.erro.contains(QLatin1String(ingles)), ingles);
        }
        // For a refused line only the presence of an error text is required; the folder, remaining
        // arguments and flag given in those rows are not compared.
        if (modo == LinhaDeComando::Modo::Invalido) {
            QVERIFY(!c.erro.isEmpty());
            return;
        }
        QCOMPARE(c.pastaConfig, pasta);
        QCOMPARE(c.argumentos, resto);
        QCOMPARE(c.mostraPacotes, pacotes);
    }

    void programaRecusaArgumentoDesconhecido_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("nomeado");
        // Unlike the first table, these lists leave out the program name, which QProcess receives
        // separately.
        QTest::newRow("comando") << QStringList{"--config", QDir::tempPath(), "gerar"} << QStringLiteral("gerar");
        QTest::newRow("opção") << QStringList{"--opcao-que-nao-existe"}
                               << QStringLiteral("Opção desconhecida: --opcao-que-nao-existe.");
        QTest::newRow("opção curta") << QStringList{"-q"} << QStringLiteral("Opção desconhecida: -q.");
        // "check" is a known command, yet the message has to name the option that came before it.
        QTest::newRow("opção e comando") << QStringList{"--xyz", "check"} << QStringLiteral("Opção desconhecida: --xyz.");
    }
    // Refused in Portuguese with status 2, also from a terminal without a
    // display: no window system is asked for an option that is not Qt's.
    void programaRecusaArgumentoDesconhecido()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, nomeado);
        QString exe;
        EXIGE_PROGRAMA_TCMPA(exe);
        QProcess p;
        QVERIFY(rodaSemTela(p, exe, args));
        // Checked before the status, since an exit code means nothing after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // Standard error alone is read, so a refusal printed on standard output would fail here.
        const QString erro = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(p.exitCode() == 2, qPrintable(erro));
        QVERIFY2(erro.contains(nomeado), "a mensagem nomeia o argumento recusado");
    }

    // The help and the refusals of every command, as the program prints
    // them: Portuguese, none of the parser's English, no display needed.
    void programaFalaPortugues_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Uso: tcmpa [--config PASTA]";
        QTest::newRow("generate --help") << QStringList{"generate", "--help"} << 0 << "--out <PASTA>";
        QTest::newRow("check --help") << QStringList{"check", "--help"} << 0 << "Argumentos:\n  ARQUIVO";
        // This row passes the short form, so -h is covered after a command as well.
        QTest::newRow("pending --help") << QStringList{"pending", "-h"} << 0 << "--period <CÓDIGO>";
        QTest::newRow("check opção desconhecida") << QStringList{"check", "--xyz", "a.txt"} << 2
                                                  << "Opção desconhecida: --xyz.";
        QTest::newRow("generate sem valor") << QStringList{"generate", "--period"} << 2
                                            << "A opção --period precisa de um valor (CÓDIGO).";
        QTest::newRow("pending letra desconhecida") << QStringList{"pending", "-x"} << 2 << "Opção desconhecida: -x.";
        QTest::newRow("check sem valor") << QStringList{"check", "--csv"} << 2 << "--csv precisa de um valor";
        QTest::newRow("--config sem pasta") << QStringList{"--config"} << 2 << "--config precisa de uma pasta";
    }
    void programaFalaPortugues()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, esperado);
        QString exe;
        EXIGE_PROGRAMA_TCMPA(exe);
        QProcess p;
        QVERIFY(rodaSemTela(p, exe, args));
        // Help and refusals share this test, so both streams are joined and the text may arrive on
        // either.
        const QString saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), status);
        QVERIFY2(saida.contains(esperado), qPrintable(saida));
        // The bracketed words are English value names; the expected rows have <PASTA> and <CÓDIGO>
        // in their place.
        for (const char *ingles : {"Usage:", "Options:", "Arguments:", "Unknown option", "Missing value", "<FILE>",
                                   "<DIR>", "<CODE>", "<TEXT>"})
            QVERIFY2(!saida.contains(QLatin1String(ingles)), qPrintable(saida));
    }
};

// Runs on QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TstLinhaDeComando)
#include "tst_linhadecomando.moc"
