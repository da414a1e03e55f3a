#pragma once

#include <QMutex>
#include <QVector>

class ConexaoBanco;
namespace Firebird {
class IAttachment;
class IMaster;
} // namespace Firebird

// Stops the statement running on a Firebird connection from another thread:
// a run on a worker thread is bound to it, and the window's cancel or close
// button calls cancela(). The running statement (or fetch) then fails at once
// with the engine's cancel error (IAttachment::cancelOperation, which the
// client allows from any thread while the connection is busy).
class CanceladorBanco {
public:
    ~CanceladorBanco();
    // On the connection's own thread, once it is open. A run reading on
    // several connections binds each of them: cancela() stops them all.
    void prende(const ConexaoBanco &conexao);
    // Before the connections close (same thread): later calls do nothing.
    void solta();
    // Any thread. True when the request reached the client library.
    bool cancela();
    // Any thread: closes the connections on the client's side at once
    // (fb_cancel_abort), for a server that does not act on a cancel. Every
    // later call on them fails; the server rolls their transactions back.
    void corta();

private:
    QMutex m_mutex;
    Firebird::IMaster *m_mestre = nullptr;
    QVector<Firebird::IAttachment *> m_anexos;   // each held (addRef) until solta()
};
