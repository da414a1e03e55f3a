/*
 * Runs parameterised statements in a TransacaoBanco started with a limited lock wait. Once it has
 * ended, executa and commit raise ErroBanco, while rollback may be repeated.
 */
#include "data/TransacaoNativa.h"

#include "data/ComandoBanco.h"
#include "data/ConexaoBanco.h"
#include "data/TransacaoBanco.h"

TransacaoNativa::TransacaoNativa(ConexaoBanco &conexao, int esperaSegundos) : m_cx(conexao)
{
    if (!conexao.conectada())
        throw ErroBanco(QStringLiteral("A conexão %1 não está aberta.").arg(conexao.nome()));
    m_tr = std::make_unique<TransacaoBanco>(conexao, ParametrosTransacao::tpbEsperaLimitada(esperaSegundos));
}

// Defined here because unique_ptr needs the complete TransacaoBanco to delete it.
TransacaoNativa::~TransacaoNativa() = default;

// m_tr stays set after a commit or rollback, so the inner object must be asked too.
bool TransacaoNativa::aberta() const { return m_tr && m_tr->aberta(); }

void TransacaoNativa::executa(const QString &sql, const QVariantList &parametros)
{
    if (!aberta())
        throw ErroBanco(QStringLiteral("Transação já encerrada."));
    ComandoBanco c(m_cx, sql, parametros, m_tr.get());
    c.executa();
}

void TransacaoNativa::commit()
{
    if (!aberta())
        throw ErroBanco(QStringLiteral("Transação já encerrada."));
    m_tr->commit();
}

void TransacaoNativa::rollback()
{
    if (m_tr)
        m_tr->rollback();
}
