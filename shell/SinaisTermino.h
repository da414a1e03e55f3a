#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (logout, service manager, Ctrl+C) into a
// Qt signal delivered on the main thread, so the program closes its windows
// the normal way: a running generation is cancelled and the period file of
// the previous run stays as it was. Firebird's embedded engine installs its
// own handlers when it loads, which swallow SIGTERM; so call instala() after
// the accounting connection has opened.
class SinaisTermino : public QObject {
    Q_OBJECT
public:
    explicit SinaisTermino(QObject *pai = nullptr);
    ~SinaisTermino() override;

    // Installs (again) the handlers; false when the platform refused.
    bool instala();

    // The last termination signal received (0: none). Safe to read from any
    // thread, also where no event loop runs.
    static int recebido();

signals:
    void termino();

private:
    void leSinal();
    QSocketNotifier *m_notificador = nullptr;
};
