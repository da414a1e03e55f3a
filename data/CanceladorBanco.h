#pragma once

#include <QMutex>
#include <QVector>

class ConexaoBanco;

// Stops the statement running on a Firebird connection from another thread:
// a run on a worker thread is bound to it, and the window's cancel or close
// button calls cancela(). The running statement (or fetch) then fails at once
// with the server's cancel error. The client library allows the call from
// any thread while the connection is busy.
class CanceladorBanco {
public:
    // On the connection's own thread, once it is open. A run reading on
    // several connections binds each of them: cancela() stops them all.
    void prende(const ConexaoBanco &conexao);
    // Before the connections close (same thread): later calls do nothing.
    void solta();
    // Any thread. True when the request reached the client library.
    bool cancela();

private:
    QMutex m_mutex;
    QVector<unsigned int> m_handles;   // isc_db_handle of each connection
};
