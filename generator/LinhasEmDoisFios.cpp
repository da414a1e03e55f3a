/*
 * Builds the encoded record-100 lines in fixed-size chunks, shared between the calling thread and
 * one helper. toma() builds an even chunk on the spot and waits for an odd one, which ajuda()
 * leaves in m_prontos. The mutex guards m_prontos, m_tomados and m_parar, and one condition
 * variable signals both a finished chunk and a taken one. Chunks must be taken in order from 0, as
 * m_tomados sets the helper's pace.
 */
#include "generator/LinhasEmDoisFios.h"

#include "generator/ArquivoSaida.h"
#include "generator/Layout100.h"

#include <algorithm>

// The chunk count rounds up: 5000 lines make 3 chunks, the last with 904.
LinhasEmDoisFios::LinhasEmDoisFios(const TabelaTemp &t, qsizetype total, int sequencia, qint64 sequenciaContabil)
    : m_t(t), m_total(total), m_seq(sequencia), m_seqContabil(sequenciaContabil),
      m_prontos(size_t((total + LinhasPorPedaco - 1) / LinhasPorPedaco)), m_leituraAjudante(t.novaLeitura())
{
    m_ajudante = std::thread([this] { ajuda(); });
}

LinhasEmDoisFios::~LinhasEmDoisFios()
{
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        // Set under the lock so that the helper cannot miss it between testing its condition and
        // going to sleep. A chunk already being built is finished before the join returns.
        m_parar = true;
    }
    m_mudou.notify_all();
    m_ajudante.join();
}

LinhasEmDoisFios::Pedaco LinhasEmDoisFios::toma(qsizetype k)
{
    Pedaco p;
    if (k % 2 == 0) {
        constroi(k, nullptr, p);
    } else {
        std::unique_lock<std::mutex> trava(m_mutex);
        m_mudou.wait(trava, [&] { return m_prontos[size_t(k)].has_value(); });
        p = std::move(*m_prontos[size_t(k)]);
        m_prontos[size_t(k)].reset();
    }
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_tomados = k + 1;
    }
    m_mudou.notify_all();
    return p;
}

void LinhasEmDoisFios::constroi(qsizetype k, TabelaTemp::Leitura *leitura, Pedaco &p) const
{
    const qsizetype inicio = k * LinhasPorPedaco;
    const qsizetype fim = std::min(m_total, inicio + LinhasPorPedaco);
    QString linha;
    try {
        p.bytes.reserve((fim - inicio) * (Layout100::TamanhoLinha + 2));
        for (qsizetype i = inicio; i < fim; ++i) {
            // `i` counts from the first line of the whole set, so both threads number alike: with
            // m_seq 3, chunk 1 starts at i = 2048 and number 2052.
            m_t.monta(i, linha, m_seq + int(i) + 1, m_seqContabil + i + 1, leitura);
            ArquivoSaida::codificaLinha(p.bytes, linha);
            ++p.linhas;
        }
    } catch (...) {
        // An exception leaving the helper's function would end the program, so it travels in the
        // chunk. toma() does not rethrow it; its caller must look at `falha`.
        p.falha = std::current_exception();
    }
}

// The helper's part: the odd chunks, never more than two of its own ahead
// of the chunk the run's thread last took.
void LinhasEmDoisFios::ajuda()
{
    for (qsizetype k = 1; k < pedacos(); k += 2) {
        {
            std::unique_lock<std::mutex> trava(m_mutex);
            // With nothing taken, chunks 1 and 3 may be built; chunk 5 waits until chunk 1 is
            // taken and m_tomados is 2.
            m_mudou.wait(trava, [&] { return m_parar || k - m_tomados <= 3; });
            if (m_parar)
                return;
        }
        Pedaco p;
        constroi(k, m_leituraAjudante.get(), p);
        {
            std::lock_guard<std::mutex> trava(m_mutex);
            m_prontos[size_t(k)] = std::move(p);
        }
        m_mudou.notify_all();
    }
}
