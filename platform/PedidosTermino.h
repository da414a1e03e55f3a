#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// Turns the requests to end the process into a Qt signal delivered on the
// thread that created the object, so the program closes its windows the
// normal way: a running generation is cancelled and the period file of the
// previous run stays as it was.
//
// POSIX: SIGTERM, SIGINT and SIGHUP (logout, service manager, Ctrl+C).
// Firebird's embedded engine installs its own handlers when it loads, which
// swallow SIGTERM; so call instala() after the accounting connection opened.
// Windows: the console's Ctrl+C, Ctrl+Break, closing of the console window,
// logoff and shutdown. For the last three Windows ends the process once the
// handler returns, so the handler waits (a few seconds at most) until this
// object is destroyed, that is until the program has cleaned up. The end of
// a desktop session reaches a window through Qt, not through here.
class PedidosTermino : public QObject {
    Q_OBJECT
public:
    explicit PedidosTermino(QObject *pai = nullptr);
    ~PedidosTermino() override;

    // Installs (again) the handlers; false when the platform refused.
    bool instala();

    // The last request received (0: none): a signal number on POSIX, the
    // console event plus one on Windows. Safe to read from any thread, also
    // where no event loop runs.
    static int recebido();

    // How a request is named in messages ("SIGTERM", "Ctrl+C"...).
    static QString nome(int pedido);

signals:
    void termino();

private:
    void leAviso();
    QSocketNotifier *m_notificador = nullptr;
};
