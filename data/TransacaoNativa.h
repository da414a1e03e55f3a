#pragma once

#include "data/ClienteFirebird.h"

#include <QString>
#include <QVariantList>
#include <memory>

class ConexaoBanco;
class TransacaoBanco;

// A write transaction of its own on an open connection, beside the
// connection's other work, for the period claim of a run:
//   - a bounded wait for a row another transaction holds: read committed,
//     waiting at most `esperaSegundos` before the statement fails with
//     ErroBloqueio (a second workstation running the same period is told so
//     at once instead of hanging, or failing at the very end);
//   - a commit that may fail: the transaction is then rolled back, its locks
//     released, and the caller knows nothing was written.
// Used on the thread that opened the connection, like the connection itself.
class TransacaoNativa {
public:
    TransacaoNativa(ConexaoBanco &conexao, int esperaSegundos);   // raises ErroBanco
    ~TransacaoNativa();                                           // rolls back when still open
    TransacaoNativa(const TransacaoNativa &) = delete;
    TransacaoNativa &operator=(const TransacaoNativa &) = delete;

    // Runs a statement that returns no rows; values as bound parameters.
    // Raises ErroBloqueio when a row stayed locked by another transaction
    // past the wait, ErroChaveDuplicada, or ErroBanco otherwise.
    void executa(const QString &sql, const QVariantList &parametros = {});
    // Raises ErroBanco when the database refuses the commit; the transaction
    // is then rolled back already.
    void commit();
    // Never raises.
    void rollback();
    bool aberta() const;

private:
    ConexaoBanco &m_cx;
    std::unique_ptr<TransacaoBanco> m_tr;
};
