#pragma once

#include "data/CanceladorBanco.h"
#include "data/ComandoBanco.h"
#include "data/LinhasConsulta.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <vector>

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
// A query may also have its rows read ahead: the thread that executed it
// goes on reading its rows into blocks (LinhasAntecipadas), a few blocks
// ahead of the caller, so that the caller only works on rows. Its
// connection is then busy until the caller has read the rows (or dropped
// them); the query after it on that connection waits for that.
//
// The connections must read the same moment as the caller's own
// (IniciaNoMesmoInstante). Preparing happens on the caller's thread, the
// execution (and the reading ahead) on the query's own; a cursor handed
// over is read and closed on the caller's.
class CursoresAntecipados {
public:
    struct Consulta {
        QString sql;
        QVariantList valores;
        bool leAdiante = false;   // rows read ahead (proximasLinhas), else the cursor handed over (proximo)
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
    // The same for a query whose rows are read ahead: the rows, read on;
    // dropping them stops the reading. Raises Erro for a query of the
    // other kind.
    std::unique_ptr<LinhasConsulta> proximasLinhas();
    // How many connections the batch runs on.
    int conexoes() const { return int(m_conexoes.size()); }
    // Cancels what executes now, from any thread: a query waited for by
    // proximo() raises the cancel at once.
    void interrompe() { m_cancelador.cancela(); }

private:
    // A query prepared and running (or run) on its own thread.
    struct EmCurso {
        std::unique_ptr<ComandoBanco> q;                 // a cursor to hand over (none when read ahead)
        std::shared_ptr<LinhasAntecipadas> linhas;       // the rows read ahead
        std::shared_future<void> executada;              // holds the execution's error, if any
        std::exception_ptr erroPreparo;                  // it did not prepare: never ran
    };
    void iniciaAte(int ultimo);
    void descartaEmCurso();
    // The next query, executed (waits for it), and the ones after it started.
    EmCurso toma(bool leAdiante);

    // What each connection's thread does: the execution, and the reading
    // ahead after it. A connection takes its next query once it is over.
    struct Ocupacao {
        std::future<void> tarefa;
        std::shared_ptr<LinhasAntecipadas> linhas;
    };
    void liberaConexao(size_t i);
    QList<ConexaoBanco *> m_conexoes;
    CanceladorBanco m_cancelador;   // stops the queries running ahead when the batch is dropped
    QVector<Consulta> m_lote;
    int m_proximo = 0;              // index of the next query to hand over
    int m_iniciadas = 0;            // queries of the batch started so far
    std::deque<EmCurso> m_emCurso;  // queries m_proximo .. m_iniciadas - 1
    std::vector<Ocupacao> m_ocupacao;   // by connection
};
