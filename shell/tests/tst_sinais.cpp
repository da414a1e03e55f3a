// A termination signal becomes a Qt signal on the main loop, so the program
// closes its windows instead of dying mid-write or ignoring the request.
#include "shell/SinaisTermino.h"

#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <csignal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// POSIX signals; on Windows the console's events (scripts/verifica-wine.sh
// runs this program under Wine).
class TstSinais : public QObject {
    Q_OBJECT
private slots:

    void sinalChegaAoLaco_data()
    {
        QTest::addColumn<int>("sinal");
#ifdef SIGHUP
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
#else
        QTest::newRow("sem sinais POSIX") << 0;
#endif
    }
    void sinalChegaAoLaco()
    {
#ifdef Q_OS_WIN
        QSKIP("sinais POSIX não existem no Windows (os eventos do console são os de eventoDoConsoleChegaAoLaco)");
#endif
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
#ifdef Q_OS_WIN
        QSKIP("sinais POSIX não existem no Windows");
#endif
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

    void eventoDoConsoleChegaAoLaco_data()
    {
        QTest::addColumn<int>("evento");
        QTest::addColumn<QString>("nome");
#ifdef Q_OS_WIN
        QTest::newRow("Ctrl+C") << int(CTRL_C_EVENT) << "Ctrl+C";
        QTest::newRow("Ctrl+Break") << int(CTRL_BREAK_EVENT) << "Ctrl+Break";
#else
        QTest::newRow("sem console do Windows") << 0 << QString();
#endif
    }
    // The console's Ctrl+C and Ctrl+Break reach the main loop once, and are
    // named in the program's messages as the user pressed them.
    void eventoDoConsoleChegaAoLaco()
    {
#ifndef Q_OS_WIN
        QSKIP("os eventos do console existem só no Windows");
#else
        QFETCH(int, evento);
        QFETCH(QString, nome);
        // A console of this process's own, so that the event reaches nobody
        // else (the test runner shares the one it was started from).
        FreeConsole();
        QVERIFY(AllocConsole());
        SetConsoleCtrlHandler(nullptr, FALSE);   // Ctrl+C handled, not ignored
        SinaisTermino s;
        QVERIFY(s.instala());
        QSignalSpy espiao(&s, &SinaisTermino::termino);
        if (!GenerateConsoleCtrlEvent(DWORD(evento), 0)) {
            FreeConsole();
            // Wine's console sends Ctrl+C only.
            QVERIFY(evento != CTRL_C_EVENT);
            QSKIP("este console não gera o evento");
        }
        QTRY_COMPARE(espiao.count(), 1);
        QCOMPARE(SinaisTermino::recebido(), evento + 1);
        QCOMPARE(SinaisTermino::nome(SinaisTermino::recebido()), nome);
        FreeConsole();
#endif
    }
};

QTEST_MAIN(TstSinais)
#include "tst_sinais.moc"
