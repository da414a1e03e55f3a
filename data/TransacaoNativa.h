#pragma once

#include "config/Erro.h"

#include <QString>
#include <QVariantList>

class ConexaoBanco;

// A write transaction of the program's own on the attachment of an open
// connection, started and ended through the Firebird client library beside
// whatever Qt's driver does on that connection. Two things Qt's driver cannot
// give are why it exists:
//   - a bounded wait for a row another transaction holds: read committed,
//     waiting at most `esperaSegundos` before the statement fails with
//     ErroBloqueio (a second workstation running the same period is told so
//     at once instead of hanging, or failing at the very end);
//   - a commit that may fail and still leave the transaction in hand, so the
//     caller rolls it back for real and knows nothing was written.
// Used on the thread that opened the connection, like the connection itself.
class TransacaoNativa {
public:
    TransacaoNativa(const ConexaoBanco &conexao, int esperaSegundos);   // raises ErroBanco
    ~TransacaoNativa();                                                  // rolls back when still open
    TransacaoNativa(const TransacaoNativa &) = delete;
    TransacaoNativa &operator=(const TransacaoNativa &) = delete;

    // Runs a statement that returns no rows; values as bound parameters
    // (text, whole numbers or null). Raises ErroBloqueio when a row stayed
    // locked by another transaction past the wait, ErroBanco otherwise.
    void executa(const QString &sql, const QVariantList &parametros = {});
    // Raises ErroBanco when the database refuses the commit; the transaction
    // is then still open and rollback() ends it.
    void commit();
    // Never raises: a transaction whose connection is gone has been ended by
    // the server already.
    void rollback();
    bool aberta() const { return m_transacao != 0; }

private:
    unsigned int m_banco = 0;       // isc_db_handle of the connection
    unsigned int m_transacao = 0;   // isc_tr_handle; 0 = ended
};

// Another transaction held the row past the wait (lock conflict, lock
// time-out, update conflict).
class ErroBloqueio : public ErroBanco { using ErroBanco::ErroBanco; };

// A primary or unique key that already exists, committed or being inserted by
// another transaction.
class ErroChaveDuplicada : public ErroBanco { using ErroBanco::ErroBanco; };
