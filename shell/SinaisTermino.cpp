/*
 * Turns SIGTERM, SIGINT and SIGHUP into the termino() signal through a socket pair shared by the
 * whole process. The handler stores the signal number and writes one byte to g_par[0]; this wakes
 * the notifier on g_par[1], and leSinal() then emits from the event loop. Without the pair,
 * instala() installs nothing and returns false.
 */
#include "shell/SinaisTermino.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_par[2] = {-1, -1};
volatile std::sig_atomic_t g_recebido = 0;

extern "C" void aoSinal(int sinal)
{
    // Only async-signal-safe work here: the main loop does the rest. The
    // interrupted code may be about to read errno, which write() can change.
    const int errnoSalvo = errno;
    g_recebido = sinal;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_par[0], &c, 1);
    errno = errnoSalvo;
}

} // namespace

SinaisTermino::SinaisTermino(QObject *pai) : QObject(pai)
{
    if (g_par[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_par) == 0) {
        ::fcntl(g_par[0], F_SETFL, O_NONBLOCK);
        ::fcntl(g_par[1], F_SETFL, O_NONBLOCK);
    }
    if (g_par[1] >= 0) {
        m_notificador = new QSocketNotifier(g_par[1], QSocketNotifier::Read, this);
        connect(m_notificador, &QSocketNotifier::activated, this, &SinaisTermino::leSinal);
    }
}

SinaisTermino::~SinaisTermino()
{
    // Restores the default action, not whatever handler was there before instala().
    struct sigaction padrao = {};
    padrao.sa_handler = SIG_DFL;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &padrao, nullptr);
}

bool SinaisTermino::instala()
{
    if (g_par[0] < 0)
        return false;
    struct sigaction acao = {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    bool ok = true;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ok = ::sigaction(s, &acao, nullptr) == 0 && ok;
    return ok;
}

void SinaisTermino::leSinal()
{
    char c[16];
    // Drains the socket, so signals that arrive close together give one termino(). The nonblocking
    // read ends the loop once it is empty.
    while (::read(g_par[1], c, sizeof c) > 0) {
    }
    emit termino();
}

int SinaisTermino::recebido()
{
    return g_recebido;
}
