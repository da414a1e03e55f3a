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
    if (m_execucao.valid()) {
        m_cancelador.cancela();
        m_execucao.wait();
        m_execucao = {};
    }
    m_emCurso.reset();
}

void CursoresAntecipados::agenda(const QVector<Consulta> &lote)
{
    descartaEmCurso();
    m_lote = lote;
    m_proximo = 0;
    if (!m_lote.isEmpty())
        inicia(0);
}

void CursoresAntecipados::inicia(int i)
{
    m_erroPreparo.clear();
    const Consulta &c = m_lote.at(i);
    try {
        m_emCurso = PreparaCursor(*m_conexoes.at(i % m_conexoes.size()), c.sql, c.valores);
    } catch (const ErroBanco &e) {
        m_erroPreparo = e.mensagem();
        return;
    }
    QSqlQuery *q = m_emCurso.get();
    m_execucao = std::async(std::launch::async, [q] { return ExecutaCursor(*q); });
}

std::unique_ptr<QSqlQuery> CursoresAntecipados::proximo()
{
    if (m_proximo >= m_lote.size())
        throw Erro(QStringLiteral("Nenhuma consulta agendada para a leitura antecipada."));
    ++m_proximo;
    if (!m_erroPreparo.isEmpty())
        throw ErroBanco(m_erroPreparo);
    const QString erro = m_execucao.get();   // waits for it
    m_execucao = {};
    std::unique_ptr<QSqlQuery> pronto = std::move(m_emCurso);
    if (!erro.isEmpty())
        throw ErroBanco(erro);
    if (m_proximo < m_lote.size())
        inicia(m_proximo);
    return pronto;
}
