#include "platform/PedidosTermino.h"

#include <atomic>

#ifdef _WIN32

#include <QMetaObject>

#include <mutex>
#include <windows.h>

namespace {

std::atomic<int> g_recebido{0};
std::mutex g_guarda;                  // guards g_ativo against the destructor
PedidosTermino *g_ativo = nullptr;
HANDLE g_encerrado = nullptr;         // set when the object is destroyed

// Windows ends the process as soon as the handler returns from these.
bool encerraAoVoltar(DWORD tipo)
{
    return tipo == CTRL_CLOSE_EVENT || tipo == CTRL_LOGOFF_EVENT || tipo == CTRL_SHUTDOWN_EVENT;
}

// Runs on a thread of its own that Windows starts for each event.
BOOL WINAPI aoEventoConsole(DWORD tipo)
{
    g_recebido = static_cast<int>(tipo) + 1;
    {
        const std::lock_guard<std::mutex> trava(g_guarda);
        if (g_ativo) {
            PedidosTermino *alvo = g_ativo;
            QMetaObject::invokeMethod(alvo, [alvo] { emit alvo->termino(); }, Qt::QueuedConnection);
        }
    }
    // Windows allows about five seconds before it ends the process anyway.
    if (encerraAoVoltar(tipo) && g_encerrado)
        WaitForSingleObject(g_encerrado, 4500);
    return TRUE;
}

} // namespace

PedidosTermino::PedidosTermino(QObject *pai) : QObject(pai)
{
    if (!g_encerrado)
        g_encerrado = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(g_encerrado);
    const std::lock_guard<std::mutex> trava(g_guarda);
    g_ativo = this;
}

PedidosTermino::~PedidosTermino()
{
    SetConsoleCtrlHandler(aoEventoConsole, FALSE);
    {
        const std::lock_guard<std::mutex> trava(g_guarda);
        if (g_ativo == this)
            g_ativo = nullptr;
    }
    if (g_encerrado)
        SetEvent(g_encerrado);
}

bool PedidosTermino::instala()
{
    // Added once: a second registration would call the handler twice.
    SetConsoleCtrlHandler(aoEventoConsole, FALSE);
    return SetConsoleCtrlHandler(aoEventoConsole, TRUE) != 0;
}

void PedidosTermino::leAviso() {}

QString PedidosTermino::nome(int pedido)
{
    switch (pedido - 1) {
    case CTRL_C_EVENT: return QStringLiteral("Ctrl+C");
    case CTRL_BREAK_EVENT: return QStringLiteral("Ctrl+Break");
    case CTRL_CLOSE_EVENT: return QStringLiteral("de fechamento do console");
    case CTRL_LOGOFF_EVENT: return QStringLiteral("de fim de sessão");
    case CTRL_SHUTDOWN_EVENT: return QStringLiteral("de desligamento");
    }
    return QString::number(pedido);
}

#else

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_par[2] = {-1, -1};
volatile std::sig_atomic_t g_recebido = 0;

constexpr int kSinais[] = {SIGTERM, SIGINT, SIGHUP};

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

PedidosTermino::PedidosTermino(QObject *pai) : QObject(pai)
{
    if (g_par[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_par) == 0) {
        ::fcntl(g_par[0], F_SETFL, O_NONBLOCK);
        ::fcntl(g_par[1], F_SETFL, O_NONBLOCK);
    }
    if (g_par[1] >= 0) {
        m_notificador = new QSocketNotifier(g_par[1], QSocketNotifier::Read, this);
        connect(m_notificador, &QSocketNotifier::activated, this, &PedidosTermino::leAviso);
    }
}

PedidosTermino::~PedidosTermino()
{
    struct sigaction padrao = {};
    padrao.sa_handler = SIG_DFL;
    for (int s : kSinais)
        ::sigaction(s, &padrao, nullptr);
}

bool PedidosTermino::instala()
{
    if (g_par[0] < 0)
        return false;
    struct sigaction acao = {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    bool ok = true;
    for (int s : kSinais)
        ok = ::sigaction(s, &acao, nullptr) == 0 && ok;
    return ok;
}

void PedidosTermino::leAviso()
{
    char c[16];
    while (::read(g_par[1], c, sizeof c) > 0) {
    }
    emit termino();
}

QString PedidosTermino::nome(int pedido)
{
    switch (pedido) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    }
    return QString::number(pedido);
}

#endif

int PedidosTermino::recebido()
{
    return g_recebido;
}
