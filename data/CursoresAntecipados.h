#pragma once

#include "data/CanceladorBanco.h"
#include "data/ComandoBanco.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <deque>
#include <exception>
#include <future>
#include <memory>

class ConexaoBanco;


// Executes a batch of queries ahead of their reading, on connections of
// their own: while the caller reads one query's rows, the next ones run (a
// grouped and sorted statement does most of its work before its first row)
// on other threads, and with the embedded engine on the machine's other
// cores. Query i runs on connection i % n. The first one starts at once;
// when query i is handed over (it has executed, and query i - 1 has been
// read), the queries up to i + n - 1 start: with two connections, one
// query executes while the one before it is read; with n, up to n - 1
// execute side by side while one is read.
//
// The connections must read the same moment as the caller's own
// (IniciaNoMesmoInstante). Everything but the execution itself happens on
// the connections' thread: preparing, reading, closing.
class CursoresAntecipados {
public:
    struct Consulta {
        QString sql;
        QVariantList valores;
    };

    // `conexoes`: open, in their snapshot transactions; they outlive this.
    explicit CursoresAntecipados(const QList<ConexaoBanco *> &conexoes);
    // Cancels a query still running ahead and waits for it.
    ~CursoresAntecipados();
    CursoresAntecipados(const CursoresAntecipados &) = delete;
    CursoresAntecipados &operator=(const CursoresAntecipados &) = delete;

    // The queries of a batch, in the order they will be read; the first one
    // starts at once. A batch still unread is dropped.
    void agenda(const QVector<Consulta> &lote);
    // The next query of the batch, executed (waits for it), and the one after
    // it starts. The previous cursor must be done with. Raises ErroBanco with
    // the database's message when it failed, Erro when the batch is over.
    std::unique_ptr<ComandoBanco> proximo();

private:
    // A query prepared and running (or run) on its own thread.
    struct EmCurso {
        std::unique_ptr<ComandoBanco> q;
        std::future<void> execucao;      // holds the execution's error, if any
        std::exception_ptr erroPreparo;  // it did not prepare: never ran
    };
    void iniciaAte(int ultimo);
    void descartaEmCurso();

    QList<ConexaoBanco *> m_conexoes;
    CanceladorBanco m_cancelador;   // stops the queries running ahead when the batch is dropped
    QVector<Consulta> m_lote;
    int m_proximo = 0;              // index of the next query to hand over
    int m_iniciadas = 0;            // queries of the batch started so far
    std::deque<EmCurso> m_emCurso;  // queries m_proximo .. m_iniciadas - 1
};
