#pragma once

#include "data/CanceladorBanco.h"

#include <QElapsedTimer>
#include <QMutex>
#include <atomic>

// What the thread that started a run shares with the worker thread running
// it: the cancel request and the canceller of the worker's connections (so
// that a long statement stops at once, not at its end).
//
// A server does not look at a cancel while it sorts: a grouped source of a
// large exercise can keep the run waiting for seconds. While the run only
// reads, a cancel still unanswered after PrazoCancelamentoMs cuts its
// connections on the client's side; the server rolls their transactions
// back. From the moment the file is complete the run is no longer cut: its
// last steps are short and settle the file and the sequence together.
struct ControleExecucao {
    static constexpr int PrazoCancelamentoMs = 400;

    std::atomic<bool> cancelar{false};
    CanceladorBanco cancelador;

    // The thread that started the run.
    void cancela()
    {
        if (!cancelar.exchange(true))
            m_pedido.start();
        cancelador.cancela();
    }
    // The thread that started the run, regularly while it waits for it.
    void cortaSeIgnorado()
    {
        if (!cancelar || !m_pedido.isValid() || m_pedido.elapsed() < PrazoCancelamentoMs)
            return;
        QMutexLocker t(&m_trava);
        if (m_somenteLeitura && !m_cortada) {
            m_cortada = true;
            cancelador.corta();
        }
    }
    // The worker: whether the run is in its reading part.
    void defineSomenteLeitura(bool sim)
    {
        QMutexLocker t(&m_trava);
        m_somenteLeitura = sim;
    }

private:
    QElapsedTimer m_pedido;   // since the first cancel request
    QMutex m_trava;
    bool m_somenteLeitura = false;
    bool m_cortada = false;
};
