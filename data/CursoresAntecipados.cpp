#include "data/CursoresAntecipados.h"

#include "config/Erro.h"
#include "data/ConexaoBanco.h"
#include "data/Dataset.h"

#include <QSqlQuery>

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
    // The queries still waiting for the one before them never start; the
    // one running is cancelled.
    *m_descartado = true;
    bool emExecucao = false;
    for (const EmCurso &e : m_emCurso)
        emExecucao = emExecucao || e.execucao.valid();
    if (emExecucao)
        m_cancelador.cancela();
    for (EmCurso &e : m_emCurso)
        if (e.execucao.valid())
            e.execucao.wait();
    m_emCurso.clear();
    m_ultima = {};
    m_descartado = std::make_shared<std::atomic<bool>>(false);
}

void CursoresAntecipados::agenda(const QVector<Consulta> &lote)
{
    descartaEmCurso();
    m_lote = lote;
    m_proximo = 0;
    m_iniciadas = 0;
    iniciaAte(int(m_conexoes.size()) - 1);   // every connection is free
}

// Prepares the queries of the batch up to `ultimo`, each on its connection,
// and starts each on a thread of its own, where it executes once the one
// before it has finished: two large sorts at once compete for the engine's
// sort memory and gain nothing (at a million legs two executions side by
// side took as long as one after the other, and the reading of the rows
// then had a core less). A query prepared but not yet executed holds no
// more than its connection.
void CursoresAntecipados::iniciaAte(int ultimo)
{
    for (; m_iniciadas <= ultimo && m_iniciadas < m_lote.size(); ++m_iniciadas) {
        const Consulta &c = m_lote.at(m_iniciadas);
        EmCurso e;
        try {
            e.q = PreparaCursor(*m_conexoes.at(m_iniciadas % m_conexoes.size()), c.sql, c.valores);
        } catch (const ErroBanco &erro) {
            e.erroPreparo = erro.mensagem();
        }
        if (e.q) {
            QSqlQuery *q = e.q.get();
            const std::shared_future<QString> anterior = m_ultima;
            const std::shared_ptr<std::atomic<bool>> descartado = m_descartado;
            e.execucao = std::async(std::launch::async, [q, anterior, descartado] {
                             if (anterior.valid())
                                 anterior.wait();
                             if (*descartado)
                                 return QStringLiteral("Consulta descartada antes de executar.");
                             return ExecutaCursor(*q);
                         }).share();
            m_ultima = e.execucao;
        }
        m_emCurso.push_back(std::move(e));
    }
}

std::unique_ptr<QSqlQuery> CursoresAntecipados::proximo()
{
    if (m_proximo >= m_lote.size())
        throw Erro(QStringLiteral("Nenhuma consulta agendada para a leitura antecipada."));
    // The query before this one is done with, so its connection is free:
    // the query n places ahead can be prepared on it and start once the
    // ones before it have executed.
    iniciaAte(m_proximo + int(m_conexoes.size()) - 1);
    EmCurso e = std::move(m_emCurso.front());
    m_emCurso.pop_front();
    ++m_proximo;
    if (!e.erroPreparo.isEmpty())
        throw ErroBanco(e.erroPreparo);
    const QString erro = e.execucao.get();   // waits for it
    if (!erro.isEmpty())
        throw ErroBanco(erro);
    return std::move(e.q);
}
