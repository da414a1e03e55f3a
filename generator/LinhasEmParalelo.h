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

// Lines built in chunks on several threads and written in order. Building a
// line (its amounts formatted, its bytes encoded) is most of the cost of
// writing it, and once the sources are read the other cores are free:
// helpers take the next chunk nobody builds yet, each reading the table
// through a reader of its own, and the run's thread takes the chunks in
// order, building the next free one itself while the one it waits for is
// not ready. At most two chunks per helper are built ahead of the one last
// taken.
class LinhasEmParalelo {
public:
    static constexpr qsizetype LinhasPorPedaco = 2048;
    // On its own, the writing of a million lines gains up to four helpers
    // (1.6 s to 0.7 s); in a whole run it waits for the file's check, which
    // reads every byte as it is written: at a million legs 1.5 s with one
    // helper or four, and each more held memory of its own. One, then.
    static constexpr int MaximoAjudantes = 1;

    // A chunk: its encoded lines, or where building it failed.
    struct Pedaco {
        QByteArray bytes;
        quint32 crc = 0;            // the bytes' CRC-32, worked out where they were built
        int linhas = 0;
        std::exception_ptr falha;   // the line after the last one built failed
    };

    // One helper per processor the process may run on but one (the run's
    // thread's), at most MaximoAjudantes, at least one.
    static int ajudantesPadrao();

    // The first `total` visible lines of `t`, numbered after `sequencia` and
    // `sequenciaContabil`; `t` must not change meanwhile.
    LinhasEmParalelo(const TabelaTemp &t, qsizetype total, int sequencia, qint64 sequenciaContabil,
                     int ajudantes = ajudantesPadrao());
    // Stops the helpers and waits for them.
    ~LinhasEmParalelo();
    LinhasEmParalelo(const LinhasEmParalelo &) = delete;
    LinhasEmParalelo &operator=(const LinhasEmParalelo &) = delete;

    qsizetype pedacos() const { return qsizetype(m_prontos.size()); }

    // Chunk `k`, built here or waited for; the one before must be taken.
    Pedaco toma(qsizetype k);

private:
    // `leitura`: a helper's reader; none on the run's thread, which reads
    // through the table's own.
    void constroi(qsizetype k, TabelaTemp::Leitura *leitura, Pedaco &p) const;
    void ajuda(TabelaTemp::Leitura *leitura);
    // A chunk nobody builds yet, close enough to the last one taken (under
    // the lock).
    bool livre() const;
    void para();

    const TabelaTemp &m_t;
    const qsizetype m_total;
    const int m_seq;
    const qint64 m_seqContabil;
    std::vector<std::optional<Pedaco>> m_prontos;
    std::vector<std::shared_ptr<TabelaTemp::Leitura>> m_leituras;   // one per helper
    qsizetype m_adiante = 0;   // how far past the last chunk taken a helper may start one
    std::mutex m_mutex;
    std::condition_variable m_mudou;
    qsizetype m_proximo = 0;   // the first chunk nobody builds yet
    qsizetype m_tomados = 0;
    bool m_parar = false;
    std::vector<std::thread> m_ajudantes;
};
