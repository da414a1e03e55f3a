/*
 * Kills the process with nothing flushed, or flushes all output streams and then ends it on
 * Windows, returning the status elsewhere.
 */
#include "platform/EncerramentoAbrupto.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

void EncerraAbruptamente()
{
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), 9);
#else
    std::raise(SIGKILL);
#endif
    std::_Exit(137);   // not reached
}

int FimDoComando(int status)
{
    std::fflush(nullptr);
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), UINT(status));
#endif
    return status;
}
