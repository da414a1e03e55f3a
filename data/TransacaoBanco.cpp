/*
 * Starts a transaction, keeps it registered with its connection while it is open, and ends it by
 * commit or rollback. A null m_tr marks it as ended: executa and commit then raise an error, while
 * rollback does nothing, so the destructor can call it after either ending.
 */
#include "data/TransacaoBanco.h"

#include "data/ClienteFirebird.h"
#include "data/ComandoBanco.h"
#include "data/ConexaoBanco.h"

TransacaoBanco::TransacaoBanco(ConexaoBanco &conexao, const QByteArray &tpb) : m_cx(conexao)
{
    if (!m_cx.conectada())
        throw ErroBanco(QStringLiteral("A conexão %1 não está aberta.").arg(m_cx.nome()));
    m_tr = ClienteFirebird::chama(m_cx.mestre(), [&](Firebird::ThrowStatusWrapper *s) {
        return m_cx.anexo()->startTransaction(s, unsigned(tpb.size()),
                                              reinterpret_cast<const unsigned char *>(tpb.constData()));
    });
    // Registered last: if the start throws, no destructor runs, and the connection would keep a
    // pointer to a dead object.
    m_cx.registra(this);
}

TransacaoBanco::TransacaoBanco(ConexaoBanco &conexao, ParametrosTransacao::Isolamento isolamento)
    : TransacaoBanco(conexao, ParametrosTransacao::tpb(isolamento))
{
}

TransacaoBanco::~TransacaoBanco()
{
    rollback();
}

int TransacaoBanco::executa(const QString &sql, const QVariantList &parametros)
{
    if (!m_tr)
        throw ErroBanco(QStringLiteral("Transação já encerrada."));
    ComandoBanco c(m_cx, sql, parametros, this);
    c.executa();
    return int(c.afetadas());
}

void TransacaoBanco::commit()
{
    if (!m_tr)
        throw ErroBanco(QStringLiteral("Transação já encerrada."));
    try {
        ClienteFirebird::chama(m_cx.mestre(), [&](Firebird::ThrowStatusWrapper *s) { m_tr->commit(s); });
    } catch (...) {
        // A refused commit leaves the transaction, and its locks, in hand.
        rollback();
        throw;
    }
    m_tr = nullptr;   // released by the commit
    m_cx.desregistra(this);
}

void TransacaoBanco::rollback()
{
    if (!m_tr)
        return;
    // The object counts as ended before the engine is called, whatever the outcome. A successful
    // rollback releases the interface itself, so release() is called only after a failed one.
    Firebird::ITransaction *tr = m_tr;
    m_tr = nullptr;
    m_cx.desregistra(this);
    if (!ClienteFirebird::tenta(m_cx.mestre(), [&](Firebird::ThrowStatusWrapper *s) { tr->rollback(s); }))
        tr->release();   // a lost connection: the server has ended it with the attachment
}
