#pragma once

#include <QString>
#include <atomic>
#include <thread>

// A TCP relay on the loopback address between the client library and the
// test server, that can fall silent: from calaSe() on it swallows whatever
// either side sends and closes nothing, as a server that dropped a
// connection without telling the client (or a network that lost its route)
// does. POSIX only: elsewhere ok() is false and erro() says why.
class RetransmissorMudo {
public:
    // `destino`: "host" or "host/porta", as a Firebird location names a server.
    explicit RetransmissorMudo(const QString &destino);
    ~RetransmissorMudo();
    RetransmissorMudo(const RetransmissorMudo &) = delete;
    RetransmissorMudo &operator=(const RetransmissorMudo &) = delete;

    bool ok() const { return m_escuta >= 0; }
    QString erro() const { return m_erro; }
    // "127.0.0.1/porta": the server part of a location through the relay.
    QString servidor() const;
    void calaSe() { m_mudo = true; }
    // The next request the client sends (on any connection) is its last: it
    // reaches the server when `entregaPedido` (else it is swallowed), the
    // server's answer never reaches the client, and `msAteFechar` after the
    // request every connection is closed on both sides, as a network that
    // drops in the middle of a call does. Later connections are relayed as
    // before.
    void cortaNoProximoPedido(bool entregaPedido, int msAteFechar)
    {
        m_entregaPedido = entregaPedido;
        m_msAteFechar = msAteFechar;
        m_corte = true;
    }

private:
    void roda();

    int m_escuta = -1;
    quint16 m_porta = 0;
    QByteArray m_hostDestino;
    quint16 m_portaDestino = 3050;
    QString m_erro;
    std::atomic<bool> m_mudo{false};
    std::atomic<bool> m_corte{false};
    std::atomic<bool> m_entregaPedido{false};
    std::atomic<int> m_msAteFechar{0};
    std::atomic<bool> m_fim{false};
    std::thread m_thread;
};
