#pragma once

#include "data/CanceladorBanco.h"

#include <atomic>

// What the thread that started a run shares with the worker thread running
// it: the cancel request and the canceller of the worker's accounting
// connection (so that a long statement stops at once, not at its end).
struct ControleExecucao {
    std::atomic<bool> cancelar{false};
    CanceladorBanco cancelador;

    void cancela()
    {
        cancelar = true;
        cancelador.cancela();
    }
};
