// A termination signal during "tcmpa generate" stops the run promptly: the
// previous period file stays as it was, no temporary file is left, the
// stored sequence is unchanged, a message says so and the status is 1.

#include "GeradorTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#ifdef Q_OS_UNIX
#include <signal.h>
#endif

namespace {

const QByteArray kAnterior = "ARQUIVO DA GERACAO ANTERIOR\r\n";

QString isql(const QString &banco, const QByteArray &sql)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ProgramaIsql(), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("DBOZORB8"),
                                        banco});
    p.write(sql);
    p.closeWriteChannel();
    p.waitForFinished(300000);
    return QString::fromUtf8(p.readAll());
}

} // namespace

class TstTerminoTerminal : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_tcmpa;

    QString demo() const { return m_dir.filePath(QStringLiteral("demo")); }
    QString banco() const { return demo() + QStringLiteral("/ZORB_8/ARQ2015/ZORB2015.FDB"); }

private slots:
    void initTestCase()
    {
        EXIGE_PROGRAMA_TCMPA(m_tcmpa);
        QVERIFY(m_dir.isValid());
        QByteArray relato;
        QVERIFY2(criaDemo(demo(), &relato) == 0,
                 relato.constData());
        // A journal big enough for a run to last: the demo's entries, doubled
        // again and again (the journal has no key).
        QByteArray dobra;
        for (int i = 0; i < 12; ++i)
            dobra += "INSERT INTO CONDIA_TCE SELECT * FROM CONDIA_TCE;\n";
        const QString r = isql(banco(), dobra + "COMMIT;\n");
        QVERIFY2(!r.contains(QLatin1String("SQLSTATE")), qPrintable(r));
    }

    void sinal_data()
    {
        QTest::addColumn<int>("sinal");
        QTest::addColumn<QString>("nome");
#ifdef Q_OS_UNIX
        QTest::newRow("SIGTERM") << int(SIGTERM) << "SIGTERM";
        QTest::newRow("SIGINT") << int(SIGINT) << "SIGINT";
        QTest::newRow("SIGHUP") << int(SIGHUP) << "SIGHUP";
#else
        QTest::newRow("sem sinais POSIX") << 0 << QString();
#endif
    }
    void sinal()
    {
#ifndef Q_OS_UNIX
        QSKIP("kill() de sinais POSIX não existe no Windows");
#else
        QFETCH(int, sinal);
        QFETCH(QString, nome);
        QTemporaryDir saida;
        QVERIFY(saida.isValid());
        const QString destino = saida.filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
        {
            QFile f(destino);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(kAnterior) == kAnterior.size());
        }
        const QByteArray consulta = "SELECT QUAD, UG, SEQUENCIA FROM TCMPA_PARAM ORDER BY QUAD, UG;\n";
        const QString antes = isql(banco(), consulta);

        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(m_tcmpa, {QStringLiteral("--config"), demo(), QStringLiteral("generate"), QStringLiteral("--period"),
                          QStringLiteral("401"), QStringLiteral("--entity"), QStringLiteral("0"),
                          QStringLiteral("--out"), saida.path()});
        QVERIFY(p.waitForStarted());
        // The signal comes once the file is being written (the block of the
        // sources of funds has closed).
        QByteArray relato;
        QTRY_VERIFY_WITH_TIMEOUT((relato += p.readAll()).contains("020 - Fontes de Recurso")
                                     || p.state() != QProcess::Running,
                                 120000);
        QVERIFY2(p.state() == QProcess::Running, relato.constData());
        QElapsedTimer relogio;
        relogio.start();
        QCOMPARE(::kill(p.processId(), sinal), 0);
        QVERIFY(p.waitForFinished(60000));
        relato += p.readAll();
        // Promptly: well before the whole run would have ended.
        QVERIFY2(relogio.elapsed() < 20000, qPrintable(QString::number(relogio.elapsed())));

        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(relato.contains(("Geração interrompida pelo sinal " + nome).toUtf8()), relato.constData());
        QCOMPARE(leBytes(destino), kAnterior);
        QCOMPARE(QDir(saida.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"1QUADRIMESTRE.TXT"});
        QCOMPARE(isql(banco(), consulta), antes);
#endif
    }
};

QTEST_GUILESS_MAIN(TstTerminoTerminal)
#include "tst_termino_terminal.moc"
