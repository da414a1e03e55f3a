#pragma once

#include "data/ParametrosTransacao.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

class ConexaoBanco;
namespace Firebird { class ITransaction; }

// One Firebird transaction on an open connection, started with the
// parameter block it asks for (ParametrosTransacao): the connection's
// explicit one, or one beside it, such as a run's period claim (read
// committed, a bounded wait for a row another transaction holds, so that a
// second workstation running the same period is told so at once). The object
// is its scope guard: whatever is not committed when it ends is rolled back.
// A connection may hold several at once (the run's reading snapshot beside
// its period claim). Used on the thread that uses the connection.
class TransacaoBanco {
public:
    TransacaoBanco(ConexaoBanco &conexao, const QByteArray &tpb);   // raises ErroBanco
    TransacaoBanco(ConexaoBanco &conexao, ParametrosTransacao::Isolamento isolamento);
    ~TransacaoBanco();
    TransacaoBanco(const TransacaoBanco &) = delete;
    TransacaoBanco &operator=(const TransacaoBanco &) = delete;

    // Runs a statement that returns no rows inside this transaction, values
    // as bound parameters; the number of rows affected. Raises ErroBloqueio
    // when a row stayed locked by another transaction past the wait,
    // ErroChaveDuplicada, or ErroBanco otherwise.
    int executa(const QString &sql, const QVariantList &parametros = {});

    // A refused commit rolls the transaction back (its locks are released)
    // and raises ErroBanco with the engine's reason.
    void commit();
    // Never raises: a transaction whose connection is gone has been ended by
    // the server already.
    void rollback();
    bool aberta() const { return m_tr != nullptr; }
    Firebird::ITransaction *fb() const { return m_tr; }
    ConexaoBanco &conexao() const { return m_cx; }

    // The connection is closing: the transaction ends with it (rolled back).
    void encerraPorFechamento() { rollback(); }

private:
    ConexaoBanco &m_cx;
    Firebird::ITransaction *m_tr = nullptr;
};
