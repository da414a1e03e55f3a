#include "platform/SaidaConsole.h"

#include <QByteArray>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

void escreveUtf8(std::FILE *fluxo, const QString &texto)
{
    const QByteArray bytes = texto.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), fluxo);
}

#ifdef _WIN32
// The console behind the stream; null when it is a pipe, a file or nothing.
// The stream's system handle; -1 when it has none (a GUI program's stdout).
// The run-time stops the program when asked for the handle of no descriptor.
intptr_t manipulador(std::FILE *fluxo)
{
    const int descritor = _fileno(fluxo);
    return descritor < 0 ? -1 : _get_osfhandle(descritor);
}

HANDLE consoleDe(std::FILE *fluxo)
{
    const intptr_t bruto = manipulador(fluxo);
    if (bruto == -1 || bruto == -2)
        return nullptr;
    const HANDLE h = reinterpret_cast<HANDLE>(bruto);
    DWORD modo = 0;
    return GetConsoleMode(h, &modo) ? h : nullptr;
}
#endif

} // namespace

#ifdef _WIN32

void EscreveConsole(std::FILE *fluxo, const QString &texto)
{
    const HANDLE console = consoleDe(fluxo);
    if (!console) {
        escreveUtf8(fluxo, texto);
        return;
    }
    std::fflush(fluxo);
    DWORD escritos = 0;
    WriteConsoleW(console, reinterpret_cast<const wchar_t *>(texto.utf16()), static_cast<DWORD>(texto.size()),
                  &escritos, nullptr);
}

bool ConsoleAceitaLinhaViva(std::FILE *fluxo)
{
    const HANDLE console = consoleDe(fluxo);
    DWORD modo = 0;
    if (!console || !GetConsoleMode(console, &modo))
        return false;
    // Windows 10 and later take the sequences once asked to; older consoles
    // refuse, and then no live line is drawn.
    return (modo & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0
        || SetConsoleMode(console, modo | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void UsaConsoleDoPai()
{
    // Redirected streams already lead somewhere; leave them.
    const bool semSaida = manipulador(stdout) < 0;
    const bool semErro = manipulador(stderr) < 0;
    if (!(semSaida || semErro) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    std::FILE *f = nullptr;
    if (semSaida)
        freopen_s(&f, "CONOUT$", "w", stdout);
    if (semErro)
        freopen_s(&f, "CONOUT$", "w", stderr);
}

#else

void EscreveConsole(std::FILE *fluxo, const QString &texto)
{
    escreveUtf8(fluxo, texto);
}

bool ConsoleAceitaLinhaViva(std::FILE *fluxo)
{
    return ::isatty(::fileno(fluxo)) == 1;
}

void UsaConsoleDoPai() {}

#endif

void EscreveLinhaConsole(std::FILE *fluxo, const QString &texto)
{
    EscreveConsole(fluxo, texto + QLatin1Char('\n'));
    std::fflush(fluxo);
}
