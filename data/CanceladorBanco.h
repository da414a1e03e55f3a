#pragma once

#include <QMutex>

class ConexaoBanco;

// Stops the statement running on a Firebird connection from another thread:
// a run on a worker thread is bound to it, and the window's cancel or close
// button calls cancela(). The running statement (or fetch) then fails at once
// with the server's cancel error. The client library allows the call from
// any thread while the connection is busy.
class CanceladorBanco {
public:
    // On the connection's own thread, once it is open.
    void prende(const ConexaoBanco &conexao);
    // Before the connection closes (same thread): later calls do nothing.
    void solta();
    // Any thread. True when the request reached the client library.
    bool cancela();

private:
    QMutex m_mutex;
    unsigned int m_handle = 0;   // isc_db_handle of the connection; 0 = none
};
