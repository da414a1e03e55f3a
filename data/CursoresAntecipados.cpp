#include "data/CursoresAntecipados.h"

#include "config/Erro.h"
#include "data/ConexaoBanco.h"
#include "data/Dataset.h"

CursoresAntecipados::CursoresAntecipados(const QList<ConexaoBanco *> &conexoes)
    : m_conexoes(conexoes)
{
    for (ConexaoBanco *c : m_conexoes)
        m_cancelador.prende(*c);
}

CursoresAntecipados::~CursoresAntecipados()
{
    descartaEmCurso();
    m_cancelador.solta();
}

void CursoresAntecipados::descartaEmCurso()
{
    bool emExecucao = false;
    for (const EmCurso &e : m_emCurso)
        emExecucao = emExecucao || e.execucao.valid();
    if (emExecucao)
        m_cancelador.cancela();
    for (EmCurso &e : m_emCurso)
        if (e.execucao.valid())
            e.execucao.wait();
    m_emCurso.clear();
}

void CursoresAntecipados::agenda(const QVector<Consulta> &lote)
{
    descartaEmCurso();
    m_lote = lote;
    m_proximo = 0;
    m_iniciadas = 0;
    iniciaAte(0);
}

// Starts the queries of the batch up to `ultimo`, each on its connection.
void CursoresAntecipados::iniciaAte(int ultimo)
{
    for (; m_iniciadas <= ultimo && m_iniciadas < m_lote.size(); ++m_iniciadas) {
        const Consulta &c = m_lote.at(m_iniciadas);
        EmCurso e;
        try {
            e.q = PreparaCursor(*m_conexoes.at(m_iniciadas % m_conexoes.size()), c.sql, c.valores);
        } catch (const ErroBanco &) {
            e.erroPreparo = std::current_exception();
        }
        if (e.q) {
            ComandoBanco *q = e.q.get();
            e.execucao = std::async(std::launch::async, [q] { q->executa(); });
        }
        m_emCurso.push_back(std::move(e));
    }
}

std::unique_ptr<ComandoBanco> CursoresAntecipados::proximo()
{
    if (m_proximo >= m_lote.size())
        throw Erro(QStringLiteral("Nenhuma consulta agendada para a leitura antecipada."));
    if (m_emCurso.empty())
        iniciaAte(m_proximo);   // one connection: each query runs when the one before is read
    EmCurso e = std::move(m_emCurso.front());
    m_emCurso.pop_front();
    ++m_proximo;
    if (e.erroPreparo)
        std::rethrow_exception(e.erroPreparo);
    e.execucao.get();   // waits for it; raises what the execution raised
    // The next ones start only now, once this one has executed: with two
    // connections the executions never overlap (two large sorts compete for
    // the engine's sort memory), with n up to n - 1 run at once.
    // The query before this one is done with, so its connection is free.
    iniciaAte(m_proximo + int(m_conexoes.size()) - 2);
    return std::move(e.q);
}
