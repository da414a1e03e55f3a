#pragma once

#include "data/ParametrosTransacao.h"

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class ComandoBanco;
class TransacaoBanco;
namespace Firebird {
class IAttachment;
class IMaster;
} // namespace Firebird

// One named Firebird connection (Conexao, cxPCASP, CxTce, throw-away test
// connections), attached through the client library's own interface. A
// database location without a host ("/path/X.FDB") opens the file in-process
// through the embedded engine; "host:path" goes to a server. SQL dialect 3,
// text in UTF-8 between client and server, no prompt.
class ConexaoBanco {
public:
    explicit ConexaoBanco(const QString &nome);
    ~ConexaoBanco();
    ConexaoBanco(const ConexaoBanco &) = delete;
    ConexaoBanco &operator=(const ConexaoBanco &) = delete;

    // Run each time the connection is about to open; it sets the database and
    // parameters (and may raise, which fails the open).
    std::function<void(ConexaoBanco &)> antesDeConectar;

    QString banco;        // database location
    QString usuario;
    QString senha;        // never printed or logged
    QString charset;      // server character set; empty = the connection's default
    QString biblioteca;   // client library (ZORB.INI's DLL); empty = the platform's default

    void abre();                 // raises ErroBanco
    // Drops what is left of a connection the server lost (a close that gets
    // no answer is cut, as fechaLadoALado does) and opens it again on the
    // same database with the same user and parameters: the before-connect
    // step does not run again, so a reference database that cannot be
    // reached now fails this open instead of ending the program. Raises
    // ErroBanco when it cannot be opened; then the next abre() tries the same
    // database again, until an explicit fecha().
    void reabre();
    // Ends every statement and transaction still open on it, then detaches.
    void fecha();
    // Closes these connections side by side, each on a thread of its own. A
    // server that dropped a connection without telling the client can leave
    // its close waiting for an answer that never comes: one that has not
    // closed within `prazoMs` is cut on the client's side, which ends that
    // wait with an error, and the close completes.
    static void fechaLadoALado(const QList<ConexaoBanco *> &conexoes, int prazoMs = PrazoFechamentoMs);
    static constexpr int PrazoFechamentoMs = 10000;
    bool conectada() const;
    QString nome() const { return m_nome; }
    // A new name for a connection not yet opened (a second set of connections
    // of the same process, such as a run's on its own thread).
    void renomeia(const QString &nome) { m_nome = nome; }

    // The explicit transaction: read committed for the save idiom, a
    // read-only snapshot for a generation run's reading. Every other
    // statement commits on its own. Starting it on a connection the server
    // has dropped opens the connection again first: nothing was in flight.
    using Isolamento = ParametrosTransacao::Isolamento;
    bool emTransacao() const;
    void iniciaTransacao(Isolamento isolamento = Isolamento::LeituraConfirmada);
    // When set, every open starts the explicit transaction with this
    // isolation: a run's connection to a reference database, opened only
    // when a lookup first needs it, reads one moment of it from then on.
    std::optional<Isolamento> transacaoAoAbrir;
    // A refused commit rolls back (the locks are released) and raises ErroBanco.
    void commit();
    void rollback();
    TransacaoBanco *transacao() const { return m_transacao.get(); }

    // Runs a statement for its effect, values as bound parameters; returns the
    // number of rows affected. Raises ErroBanco with the database's message.
    int executa(const QString &sql, const QVariantList &parametros = {});
    // Every row of a query, values as ComandoBanco::valor gives them.
    QVector<QVariantList> consulta(const QString &sql, const QVariantList &parametros = {});

    // The client's objects (open connection only).
    Firebird::IMaster *mestre() const { return m_mestre; }
    Firebird::IAttachment *anexo() const { return m_anexo; }

    // Statements and transactions living on the connection, ended when it closes.
    void registra(ComandoBanco *c);
    void desregistra(ComandoBanco *c);
    void registra(TransacaoBanco *t);
    void desregistra(TransacaoBanco *t);

private:
    QByteArray parametrosConexao() const;
    void anexa();

    bool m_reabrindo = false;   // lost and not yet opened again: abre() keeps the parameters
    QString m_nome;
    Firebird::IMaster *m_mestre = nullptr;
    Firebird::IAttachment *m_anexo = nullptr;
    std::unique_ptr<TransacaoBanco> m_transacao;
    QMutex m_trava;
    QSet<ComandoBanco *> m_comandos;
    QSet<TransacaoBanco *> m_transacoes;
};
