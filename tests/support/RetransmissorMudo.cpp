/*
 * Relays bytes between clients on a loopback port and one server, and can swallow traffic or cut
 * connections on request. The constructor opens the listening socket and starts a thread that
 * alone owns the connection pairs; the test steers it through atomic flags. Each accepted client
 * gets its own server connection, and the two sockets are closed together. The destructor stops
 * the thread before closing the listening socket.
 */
#include "RetransmissorMudo.h"

#include <QStringList>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Tries each resolved address, IPv4 or IPv6, until one connects. The caller owns the returned
// descriptor; -1 means that none did.
int conectaA(const QByteArray &host, quint16 porta)
{
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo *r = nullptr;
    if (getaddrinfo(host.constData(), QByteArray::number(porta).constData(), &dica, &r) != 0)
        return -1;
    int fd = -1;
    for (addrinfo *a = r; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(r);
    return fd;
}

} // namespace

RetransmissorMudo::RetransmissorMudo(const QString &destino)
{
    // "host/3051" gives port 3051, while "host" alone keeps the default 3050 of the header.
    const QStringList partes = destino.split(QLatin1Char('/'));
    m_hostDestino = partes.value(0).toUtf8();
    if (partes.size() > 1)
        m_portaDestino = quint16(partes[1].toUInt());
    m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in end{};
    end.sin_family = AF_INET;
    end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tam = sizeof end;
    // The port in the address is still 0, so bind takes a free one chosen by the system, and
    // getsockname reads back which it was.
    if (m_escuta < 0 || ::bind(m_escuta, reinterpret_cast<sockaddr *>(&end), tam) != 0 || ::listen(m_escuta, 8) != 0
        || ::getsockname(m_escuta, reinterpret_cast<sockaddr *>(&end), &tam) != 0) {
        // The error text is taken before close, which could change errno.
        m_erro = QString::fromLocal8Bit(std::strerror(errno));
        if (m_escuta >= 0)
            ::close(m_escuta);
        m_escuta = -1;
        return;
    }
    m_porta = ntohs(end.sin_port);
    // Started last, because the thread reads the listening socket and the destination set above.
    m_thread = std::thread([this] { roda(); });
}

RetransmissorMudo::~RetransmissorMudo()
{
    // The thread sees the flag once its current round ends, and the socket it polls must stay open
    // until the join returns.
    m_fim = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_escuta >= 0)
        ::close(m_escuta);
}

QString RetransmissorMudo::servidor() const { return QStringLiteral("127.0.0.1/%1").arg(m_porta); }

// One poll loop: the listening socket, and each client with its own
// connection to the server. A closed side closes its pair, unless silent.
void RetransmissorMudo::roda()
{
    struct Par {
        int cliente;
        int servidor;
    };
    std::vector<Par> pares;
    char buffer[65536];
    std::optional<std::chrono::steady_clock::time_point> fechaEm;   // the cut's request went by
    while (!m_fim) {
        // The cut is carried out before the poll list is built, so no closed descriptor gets into
        // it. Clearing m_corte lets later connections through again.
        if (fechaEm && std::chrono::steady_clock::now() >= *fechaEm) {
            for (const Par &p : pares) {
                ::close(p.cliente);
                ::close(p.servidor);
            }
            pares.clear();
            fechaEm.reset();
            m_corte = false;
        }
        // Entry 0 is the listening socket, and pair i takes entries 1 + 2i (client) and 2 + 2i
        // (server): pair 1 is at 3 and 4.
        std::vector<pollfd> fds{{m_escuta, POLLIN, 0}};
        for (const Par &p : pares) {
            fds.push_back({p.cliente, POLLIN, 0});
            fds.push_back({p.servidor, POLLIN, 0});
        }
        // The 100 ms limit lets an idle loop still notice m_fim and a cut that has come due.
        if (::poll(fds.data(), nfds_t(fds.size()), 100) <= 0)
            continue;
        // Only the pairs this poll looked at: a pair accepted below joins
        // the next one (reading a socket poll did not see ready would block).
        size_t vistos = pares.size();
        if (fds[0].revents & POLLIN) {
            const int c = ::accept(m_escuta, nullptr, nullptr);
            // A client whose server connection fails is closed at once and never becomes a pair.
            const int s = c >= 0 ? conectaA(m_hostDestino, m_portaDestino) : -1;
            if (s >= 0)
                pares.push_back({c, s});
            else if (c >= 0)
                ::close(c);
        }
        for (size_t i = 0; i < vistos;) {
            bool fechado = false;
            for (int lado = 0; lado < 2 && !fechado; ++lado) {
                const pollfd &f = fds[1 + 2 * i + lado];
                if (!(f.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const int de = lado == 0 ? pares[i].cliente : pares[i].servidor;
                const int para = lado == 0 ? pares[i].servidor : pares[i].cliente;
                const ssize_t n = ::read(de, buffer, sizeof buffer);
                // Swallowed bytes are still read, so the sender sees its data accepted and just
                // gets no answer.
                bool engole = m_mudo;
                if (n > 0 && m_corte) {
                    // During a cut the server's side (1) is always swallowed; the client's side
                    // (0) passes only when m_entregaPedido is set.
                    engole = lado == 1 || !m_entregaPedido;
                    // Only the first request sets the deadline; later ones do not push it back.
                    if (lado == 0 && !fechaEm)
                        fechaEm = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_msAteFechar);
                }
                if (n <= 0)
                    fechado = true;
                else if (!engole)
                    for (ssize_t feito = 0; feito < n;) {
                        // A write may take only part of the data, so the rest is offered again
                        // from where it stopped.
                        const ssize_t w = ::write(para, buffer + feito, size_t(n - feito));
                        if (w <= 0)
                            break;
                        feito += w;
                    }
            }
            if (fechado) {
                ::close(pares[i].cliente);
                ::close(pares[i].servidor);
                pares.erase(pares.begin() + long(i));
                // Both lists lose the pair together so that their indexes keep matching: if pair 0
                // of two closes, the former pair 1 moves to entries 1 and 2, and i stays at 0 to
                // look at it next.
                fds.erase(fds.begin() + long(1 + 2 * i), fds.begin() + long(3 + 2 * i));
                --vistos;
            } else {
                ++i;
            }
        }
    }
    for (const Par &p : pares) {
        ::close(p.cliente);
        ::close(p.servidor);
    }
}

#else

// m_escuta keeps its -1, so ok() is false and no thread starts.
RetransmissorMudo::RetransmissorMudo(const QString &)
    : m_erro(QStringLiteral("o retransmissor de teste só existe em sistemas POSIX"))
{
}

RetransmissorMudo::~RetransmissorMudo() = default;

QString RetransmissorMudo::servidor() const { return {}; }

void RetransmissorMudo::roda() {}

#endif
