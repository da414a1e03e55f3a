#pragma once

#include "data/ParametrosTransacao.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

// One named Firebird connection (Conexao, cxPCASP, CxTce, throw-away test
// connections). A database location without a host ("/path/X.FDB") opens the
// file in-process through the embedded engine; "host:path" goes to a server.
// SQL dialect 3, read-committed transactions that wait on locks, no prompt.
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

    void abre();                 // raises ErroBanco
    void fecha();
    bool conectada() const;
    QSqlDatabase db() const;     // the open Qt connection
    QString nome() const { return m_nome; }
    // A new name for a connection not yet opened (a second set of connections
    // of the same process, such as a run's on its own thread).
    void renomeia(const QString &nome) { m_nome = nome; }

    // The single explicit transaction: read committed for the save idiom, a
    // read-only snapshot for a generation run's reading. Every other
    // statement commits on its own.
    using Isolamento = ParametrosTransacao::Isolamento;
    bool emTransacao() const;
    void iniciaTransacao(Isolamento isolamento = Isolamento::LeituraConfirmada);
    // When set, every open starts the explicit transaction with this
    // isolation: a run's connection to a reference database, opened only
    // when a lookup first needs it, reads one moment of it from then on.
    std::optional<Isolamento> transacaoAoAbrir;
    void commit();
    void rollback();

    // Runs a statement for its effect, values as bound parameters; returns the
    // number of rows affected. Raises ErroBanco with the database's message.
    int executa(const QString &sql, const QVariantList &parametros = {});

private:
    QString m_nome;
    bool m_transacao = false;
};
