#include "generator/LinhasEmParalelo.h"

#include "generator/ArquivoSaida.h"
#include "generator/Layout100.h"

#include <QThread>
#include <algorithm>
#include <system_error>

int LinhasEmParalelo::ajudantesPadrao()
{
    // Qt counts the processors of the process's affinity where the system
    // has one (taskset -c 0,1 gives two). The run's thread builds too, so
    // one processor is left to it.
    return std::clamp(QThread::idealThreadCount() - 1, 1, MaximoAjudantes);
}

LinhasEmParalelo::LinhasEmParalelo(const TabelaTemp &t, qsizetype total, int sequencia, qint64 sequenciaContabil,
                                   int ajudantes)
    : m_t(t), m_total(total), m_seq(sequencia), m_seqContabil(sequenciaContabil),
      m_prontos(size_t((total + LinhasPorPedaco - 1) / LinhasPorPedaco))
{
    ajudantes = std::max(ajudantes, 0);
    m_adiante = 2 * qsizetype(ajudantes) + 1;
    // The readers are made before any helper starts: the table is not
    // touched by two threads while one of them changes it.
    for (int i = 0; i < ajudantes; ++i)
        m_leituras.push_back(t.novaLeitura());
    // A helper the system cannot start leaves its chunks to the others and
    // to the run's thread: the same lines, a little later.
    try {
        for (const auto &leitura : m_leituras)
            m_ajudantes.emplace_back([this, l = leitura.get()] { ajuda(l); });
    } catch (const std::system_error &) {
    }
}

LinhasEmParalelo::~LinhasEmParalelo()
{
    para();
}

void LinhasEmParalelo::para()
{
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_parar = true;
    }
    m_mudou.notify_all();
    for (std::thread &a : m_ajudantes)
        a.join();
    m_ajudantes.clear();
}

bool LinhasEmParalelo::livre() const
{
    return m_proximo < pedacos() && m_proximo < m_tomados + m_adiante;
}

LinhasEmParalelo::Pedaco LinhasEmParalelo::toma(qsizetype k)
{
    std::unique_lock<std::mutex> trava(m_mutex);
    // Until chunk k is ready the run's thread builds, as a helper would, the
    // next chunk nobody builds yet (k itself when no helper has started it).
    while (!m_prontos[size_t(k)].has_value()) {
        if (livre()) {
            const qsizetype j = m_proximo++;
            trava.unlock();
            Pedaco p;
            constroi(j, nullptr, p);
            trava.lock();
            m_prontos[size_t(j)] = std::move(p);
        } else {
            m_mudou.wait(trava, [&] { return m_prontos[size_t(k)].has_value() || livre(); });
        }
    }
    Pedaco p = std::move(*m_prontos[size_t(k)]);
    m_prontos[size_t(k)].reset();
    m_tomados = k + 1;
    trava.unlock();
    m_mudou.notify_all();
    return p;
}

void LinhasEmParalelo::constroi(qsizetype k, TabelaTemp::Leitura *leitura, Pedaco &p) const
{
    const qsizetype inicio = k * LinhasPorPedaco;
    const qsizetype fim = std::min(m_total, inicio + LinhasPorPedaco);
    QString linha;
    try {
        p.bytes.reserve((fim - inicio) * (Layout100::TamanhoLinha + 2));
        for (qsizetype i = inicio; i < fim; ++i) {
            m_t.monta(i, linha, m_seq + int(i) + 1, m_seqContabil + i + 1, leitura);
            ArquivoSaida::codificaLinha(p.bytes, linha);
            ++p.linhas;
        }
    } catch (...) {
        p.falha = std::current_exception();
    }
    p.crc = ArquivoSaida::crc32(p.bytes);
}

// A helper's part: the next chunk nobody builds yet, while it is close
// enough to the one the run's thread last took.
void LinhasEmParalelo::ajuda(TabelaTemp::Leitura *leitura)
{
    for (;;) {
        qsizetype k;
        {
            std::unique_lock<std::mutex> trava(m_mutex);
            m_mudou.wait(trava, [&] { return m_parar || m_proximo >= pedacos() || livre(); });
            if (m_parar || m_proximo >= pedacos())
                return;
            k = m_proximo++;
        }
        Pedaco p;
        constroi(k, leitura, p);
        {
            std::lock_guard<std::mutex> trava(m_mutex);
            m_prontos[size_t(k)] = std::move(p);
        }
        m_mudou.notify_all();
    }
}
