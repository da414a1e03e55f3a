#pragma once

#include "generator/Registro100.h"

#include <QByteArray>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Lines built in chunks on two threads: the run's thread builds the even
// chunks, a helper the odd ones, and the run's thread writes every chunk in
// order. Building a line (its amounts formatted, its bytes encoded) is most
// of the cost of writing it, and once the sources are read the other core is
// free. The helper keeps at most a few chunks ahead.
class LinhasEmDoisFios {
public:
    static constexpr qsizetype LinhasPorPedaco = 2048;

    // A chunk: its encoded lines, or where building it failed.
    struct Pedaco {
        QByteArray bytes;
        int linhas = 0;
        std::exception_ptr falha;   // the line after the last one built failed
    };

    // The first `total` visible lines of `t`, numbered after `sequencia` and
    // `sequenciaContabil`; `t` must not change meanwhile.
    LinhasEmDoisFios(const TabelaTemp &t, qsizetype total, int sequencia, qint64 sequenciaContabil);
    // Stops the helper and waits for it.
    ~LinhasEmDoisFios();
    LinhasEmDoisFios(const LinhasEmDoisFios &) = delete;
    LinhasEmDoisFios &operator=(const LinhasEmDoisFios &) = delete;

    qsizetype pedacos() const { return qsizetype(m_prontos.size()); }

    // Chunk `k`, built here or waited for; the one before must be taken.
    Pedaco toma(qsizetype k);

private:
    // `leitura`: the helper's reader; none on the run's thread, which reads
    // through the table's own.
    void constroi(qsizetype k, TabelaTemp::Leitura *leitura, Pedaco &p) const;
    void ajuda();

    const TabelaTemp &m_t;
    const qsizetype m_total;
    const int m_seq;
    const qint64 m_seqContabil;
    std::vector<std::optional<Pedaco>> m_prontos;
    std::shared_ptr<TabelaTemp::Leitura> m_leituraAjudante;
    std::mutex m_mutex;
    std::condition_variable m_mudou;
    qsizetype m_tomados = 0;
    bool m_parar = false;
    std::thread m_ajudante;
};

