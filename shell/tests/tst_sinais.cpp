// A termination signal becomes a Qt signal on the main loop, so the program
// closes its windows instead of dying mid-write or ignoring the request.
#include "shell/SinaisTermino.h"

#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <csignal>

// POSIX signals; on Windows the requests come from the console
// (SetConsoleCtrlHandler), which a test program cannot send itself without
// stopping its own runner: scripts/verifica-wine.sh covers them there.
class TstSinais : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        QSKIP("sinais POSIX não existem no Windows; os pedidos do console são verificados sob o Wine");
#endif
    }

    void sinalChegaAoLaco_data()
    {
        QTest::addColumn<int>("sinal");
#ifdef SIGHUP
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
#endif
    }
    void sinalChegaAoLaco()
    {
        QFETCH(int, sinal);
        SinaisTermino s;
        QVERIFY(s.instala());
        QSignalSpy espiao(&s, &SinaisTermino::termino);
        QCOMPARE(::raise(sinal), 0);
        QTRY_COMPARE(espiao.count(), 1);
        QCOMPARE(SinaisTermino::recebido(), sinal);
    }

    // The handler's own write may fail (its buffer full, nobody reading
    // yet); the code it interrupted still finds errno as it left it.
    void errnoPreservado()
    {
        SinaisTermino s;
        QVERIFY(s.instala());
        // Without an event loop nobody drains the pipe: enough signals fill it
        // and the handler's write fails with EAGAIN.
        for (int i = 0; i < 100000; ++i) {
            errno = EDOM;
            QCOMPARE(::raise(SIGTERM), 0);
            QCOMPARE(errno, EDOM);
        }
        QSignalSpy espiao(&s, &SinaisTermino::termino);
        QTRY_VERIFY(espiao.count() >= 1);
    }
};

QTEST_MAIN(TstSinais)
#include "tst_sinais.moc"
