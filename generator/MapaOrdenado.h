#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// Blocks taken in turn from a source, each turned into a result on one of a
// few threads, and the results handed back in the source's order. At most
// `adiante` blocks are taken and not yet handed back, so the memory stays
// that of a few blocks. What the source or the work raises is raised by
// toma() at that block's turn; the blocks before it are handed back first.
template <typename Bloco, typename Resultado>
class MapaOrdenado {
public:
    // `proximo` fills the next block (false at the end); it is called by one
    // thread at a time. `trabalho` turns a block into its result.
    MapaOrdenado(int fios, int adiante, std::function<bool(Bloco &)> proximo,
                 std::function<void(Bloco &, Resultado &)> trabalho)
        : m_adiante(adiante), m_proximo(std::move(proximo)), m_trabalho(std::move(trabalho))
    {
        for (int i = 0; i < fios; ++i)
            m_fios.emplace_back([this] { trabalha(); });
    }
    ~MapaOrdenado()
    {
        {
            std::lock_guard<std::mutex> t(m_mutex);
            m_parar = true;
        }
        m_mudou.notify_all();
        for (std::thread &f : m_fios)
            f.join();
    }
    MapaOrdenado(const MapaOrdenado &) = delete;
    MapaOrdenado &operator=(const MapaOrdenado &) = delete;

    // The next result in order; false once every block has been handed back.
    bool toma(Resultado &r)
    {
        std::unique_lock<std::mutex> t(m_mutex);
        m_mudou.wait(t, [&] { return m_prontos.count(m_entregues) || (m_fim && m_entregues == m_tomados); });
        const auto it = m_prontos.find(m_entregues);
        if (it == m_prontos.end())
            return false;
        Pronto p = std::move(it->second);
        m_prontos.erase(it);
        ++m_entregues;
        t.unlock();
        m_mudou.notify_all();
        if (p.falha)
            std::rethrow_exception(p.falha);
        r = std::move(p.resultado);
        return true;
    }

private:
    struct Pronto {
        Resultado resultado;
        std::exception_ptr falha;
    };

    void trabalha()
    {
        for (;;) {
            Bloco b;
            Pronto p;
            long long k = 0;
            bool tomado = false;
            {
                // One thread at a time takes from the source, and numbers what it
                // took. The bound is checked by the thread that holds the source:
                // threads woken together by one block handed back would otherwise
                // each take one.
                std::lock_guard<std::mutex> f(m_fonte);
                {
                    std::unique_lock<std::mutex> t(m_mutex);
                    m_mudou.wait(t, [&] { return m_parar || m_fim || m_tomados - m_entregues < m_adiante; });
                    if (m_parar || m_fim)
                        return;
                    k = m_tomados;
                }
                bool tem = false;
                try {
                    tem = m_proximo(b);
                } catch (...) {
                    p.falha = std::current_exception();
                    tem = true;   // the failure takes this block's turn
                }
                std::lock_guard<std::mutex> t(m_mutex);
                // Nothing is taken after the end or a failed source.
                m_fim = !tem || p.falha;
                if (tem)
                    ++m_tomados;
                tomado = tem;
            }
            if (!p.falha && tomado) {
                try {
                    m_trabalho(b, p.resultado);
                } catch (...) {
                    p.falha = std::current_exception();
                }
            }
            {
                std::lock_guard<std::mutex> t(m_mutex);
                if (tomado)
                    m_prontos.emplace(k, std::move(p));
            }
            m_mudou.notify_all();
        }
    }

    const long long m_adiante;
    std::function<bool(Bloco &)> m_proximo;
    std::function<void(Bloco &, Resultado &)> m_trabalho;
    std::mutex m_fonte;   // held while taking from the source
    std::mutex m_mutex;   // the counters and the results
    std::condition_variable m_mudou;
    std::map<long long, Pronto> m_prontos;
    long long m_tomados = 0, m_entregues = 0;
    bool m_fim = false, m_parar = false;
    std::vector<std::thread> m_fios;
};
