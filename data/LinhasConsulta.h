#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QVector>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

class ComandoBanco;
class Dataset;

// The rows of one query, walked forward once: each value as a sequential
// Dataset holds it (Dataset.h). A reader of the rows needs nothing else, so
// the rows may come from a dataset on the reader's own thread, or be read
// ahead on a thread of their own while the reader works on the rows before.
class LinhasConsulta {
public:
    virtual ~LinhasConsulta() = default;
    // The result's column names, in order.
    virtual const QStringList &campos() const = 0;
    // The next row becomes the current one; false at the end. Raises what
    // reading the rows raised (ErroBanco), at its row.
    virtual bool proxima() = 0;
    // Column i of the current row.
    virtual const QVariant &valor(int i) const = 0;
    // Rows handed over so far.
    virtual qint64 lidas() const = 0;

    // The next rows at once (up to LinhasAntecipadas::LinhasPorBloco), each
    // with all its values, instead of one by one; false at the end. Not to
    // be mixed with proxima().
    using Bloco = std::vector<QVector<QVariant>>;
    virtual bool proximoBloco(Bloco &b);

    // Position of a column by name, without regard to case; -1 when absent.
    int indice(QStringView nome) const;
};

// The rows of an open sequential dataset, read on the caller's thread.
std::unique_ptr<LinhasConsulta> LinhasDoDataset(Dataset &ds);

// Rows of an executed cursor read ahead by the thread that fills it (the
// thread that executed the query, see CursoresAntecipados), into blocks, at
// most a few blocks ahead of the reader: a result of any size takes the
// memory of those blocks.
class LinhasAntecipadas : public LinhasConsulta {
public:
    static constexpr int LinhasPorBloco = 512;
    static constexpr int BlocosAdiante = 2;

    // --- the filling thread
    // Reads every row of `cursor` (executed) through a sequential dataset,
    // then frees it; returns when done, when told to stop, or after the
    // error (kept for the reader).
    void preenche(std::unique_ptr<ComandoBanco> cursor, const QString &sql);
    // The query failed before it had rows: the reader gets the error.
    void falhou(std::exception_ptr erro);
    // The reader is gone: the filling thread stops at its next block.
    void para();

    // --- the reader
    const QStringList &campos() const override;   // waits for the first block
    bool proxima() override;
    const QVariant &valor(int i) const override { return m_atual->at(i); }
    qint64 lidas() const override { return m_lidas; }
    bool proximoBloco(Bloco &b) override;

private:
    // Waits for the next block; false at the end.
    bool esperaBloco() const;
    void entrega(Bloco &&b, bool fim);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_mudou;
    // Shared with the filling thread (under m_mutex).
    mutable std::deque<Bloco> m_fila;
    QStringList m_campos;
    bool m_camposProntos = false;
    bool m_fim = false;
    bool m_parar = false;
    std::exception_ptr m_erro;
    // The reader's own.
    mutable Bloco m_bloco;
    mutable size_t m_proximaDoBloco = 0;
    const QVector<QVariant> *m_atual = nullptr;
    qint64 m_lidas = 0;
};
