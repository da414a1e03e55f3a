#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <memory>

class ConexaoBanco;
class TransacaoBanco;
namespace Firebird {
class IMessageMetadata;
class IResultSet;
class IStatement;
class ThrowStatusWrapper;
} // namespace Firebird

// One column of a statement's result, as the engine describes it.
struct ColunaBanco {
    QString nome;            // the column's alias in the result
    unsigned tipo = 0;       // SQL_TEXT, SQL_VARYING, SQL_LONG... without the null bit
    int subtipo = 0;
    int escala = 0;          // decimal places of a NUMERIC/DECIMAL (0 otherwise)
    int caracteres = 0;      // declared width of a CHAR/VARCHAR, in characters
    bool anulavel = true;
    bool decimal() const;    // an exact NUMERIC/DECIMAL
    unsigned bytes = 0, deslocamento = 0, deslocamentoNulo = 0, charset = 0;
};

// One statement on a connection: prepared once, its "?" bound through the
// statement's input description from the values given, executed, and when
// it returns rows read a row at a time into a buffer laid out from its
// output description (the cursor streams: only the current row is held).
//
// It runs in the transaction given, else in the connection's explicit one,
// else in a transaction of its own (the client's default parameters) that
// commits when the statement ends (rows read to the end, or encerra()). Every failure raises
// ErroBanco (or one of its kinds) with the engine's codes and text.
class ComandoBanco {
public:
    ComandoBanco(ConexaoBanco &conexao, const QString &sql, const QVariantList &parametros = {},
                 TransacaoBanco *transacao = nullptr);
    ~ComandoBanco();
    ComandoBanco(const ComandoBanco &) = delete;
    ComandoBanco &operator=(const ComandoBanco &) = delete;

    // Binds the "?" to other values for the next executa(), the statement
    // staying prepared (an open cursor is closed first).
    void associa(const QVariantList &parametros);
    // Runs the statement; a query opens its cursor. Any thread, one at a time.
    // Again after associa(): a statement whose transaction of its own ended
    // runs in a new one (or in the connection's explicit one, if open now).
    void executa();
    // The next row of the result (a statement with RETURNING has one); false
    // at the end.
    bool proxima();
    int colunas() const { return m_colunas.size(); }
    const ColunaBanco &coluna(int i) const { return m_colunas.at(i); }
    bool nulo(int i) const;
    // The current row's value: text as QString, whole numbers as qlonglong,
    // NUMERIC/DECIMAL as exact decimal text ("1234.50"), DOUBLE as double,
    // DATE as QDate, TIMESTAMP as QDateTime, TIME as QTime, BOOLEAN as bool,
    // text blobs as QString and other blobs as QByteArray; null as a null QVariant.
    QVariant valor(int i) const;
    // The same, read straight from the row's message for a column of the
    // kind each names (not null), with no QVariant in between: text of a
    // CHAR/VARCHAR, a whole number, a NUMERIC/DECIMAL as exact decimal text,
    // the date of a DATE or TIMESTAMP.
    QString texto(int i) const;
    qint64 inteiro(int i) const;
    QString decimal(int i) const;
    QDate data(int i) const;
    // Whether column i of the current row holds what it held in the row
    // before (both null, or the same bytes): its value read then still
    // stands. False on the first row of a result.
    bool repete(int i) const;
    // Rows the statement inserted, changed or deleted.
    qint64 afetadas() const { return m_afetadas; }
    const QString &sql() const { return m_sql; }

    // Frees the cursor and the statement and ends the transaction of its
    // own. Also called by the connection as it closes.
    void encerra();

private:
    void preparaEntrada(const QVariantList &parametros);
    void montaEntrada(Firebird::ThrowStatusWrapper *s, const QVariantList &parametros);
    void preparaSaida();
    void terminaPropria(bool confirma);
    void fechaCursor();
    QByteArray leBlob(const unsigned char *id) const;
    const unsigned char *dado(int i) const;

    ConexaoBanco &m_cx;
    QString m_sql;
    std::unique_ptr<TransacaoBanco> m_propria;
    TransacaoBanco *m_tr = nullptr;
    Firebird::IStatement *m_st = nullptr;
    Firebird::IResultSet *m_rs = nullptr;
    Firebird::IMessageMetadata *m_metaEntrada = nullptr;
    Firebird::IMessageMetadata *m_metaSaida = nullptr;
    QByteArray m_entrada, m_saida;
    QByteArray m_anterior;         // the row before, while a cursor is read
    bool m_temAnterior = false, m_temAtual = false;
    QVector<ColunaBanco> m_colunas;
    bool m_consulta = false;       // SELECT: rows through a cursor
    bool m_linhaUnica = false;     // RETURNING/EXECUTE PROCEDURE: its one row is waiting
    qint64 m_afetadas = 0;
};
