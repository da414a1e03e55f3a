#pragma once

#include "data/ComandoBanco.h"
#include "data/LeituraXml.h"

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>

class ConexaoBanco;
class TransacaoBanco;

// A row that another connection changed or deleted between the moment it
// was read and the moment this program wrote it back: nothing of it was
// written. `campos` are the columns compared that no longer hold the values
// read, with those values (`lidos`), the values stored now (`atuais`) and
// the ones this program meant to write (`seus`; the row as read for a
// delete).
struct ConflitoGravacao {
    bool exclusao = false;        // the row was being deleted
    bool linhaExcluida = false;   // the row is no longer in the table
    QStringList campos;
    QVariantList lidos, atuais, seus;
    QList<bool> mudadosAqui;      // the field is one this program changed
};
// The Portuguese message a form shows for a conflict: what happened, which
// fields (named by `rotulo` when it gives a name, else by column), and what
// the form does next. Values as the user reads them (dd/mm/yyyy, 1.234,56).
QString TextoConflito(const ConflitoGravacao &conflito,
                      const std::function<QString(const QString &campo)> &rotulo = {});


// The client-side table of the program: a query's rows held in memory (cached
// table), or a table filled by code or from an XML data packet (memory table).
// Holds all rows, a cursor, an optional index and filter, and for cached
// tables a change log written back by applyUpdates().
//
// Values: text as QString (CHAR columns without padding beyond their width);
// DATE and TIMESTAMP as QDate; integers as qlonglong; NUMERIC and DECIMAL as an
// exact decimal text with "." ("1234.50"), never through double; null as a
// null QVariant.
class Dataset {
public:
    enum class Estado { Fechado, Navegando, Editando, Inserindo };

    struct Campo {
        QString nome;
        QMetaType::Type tipo = QMetaType::QString; // QString, LongLong, QDate, QDateTime, or QString for decimals
        int tamanho = 0;                           // text width in characters (0 = free)
        bool obrigatorio = false;
        bool decimal = false;                      // exact decimal held as text
    };

    explicit Dataset(const QString &nome = {});
    ~Dataset();
    Dataset(const Dataset &) = delete;
    Dataset &operator=(const Dataset &) = delete;
    QString nome() const;

    // --- definition (cached tables)
    void setConexao(ConexaoBanco *c);
    ConexaoBanco *conexao() const;
    void setCommandText(const QString &sql);
    QString commandText() const;
    void setParams(const QVariantList &valores);  // bound to the "?" of the command text
    // Each must exist in the result, or open() fails; they lend their type,
    // width and required flag to the columns of that name (other columns stay).
    void setCamposDeclarados(const QList<Campo> &campos);
    void setNomesEntreAspas(bool);                // quote column names in generated statements
    void setTabelaAtualizacao(const QString &tabela); // table written by applyUpdates (default: first FROM table)
    void setCamposChave(const QStringList &campos);   // locate updated rows by these alone (default: all read values)
    // Columns the database fills on insert (a key given by a trigger): each
    // INSERT returns them, and a row takes the stored values once it is
    // written for good, so it can be changed or deleted at once.
    void setCamposGerados(const QStringList &campos);

    // --- lifecycle
    void open();              // runs the command text on the connection; raises ErroBanco
    // Opens on a cursor already executed (PreparaCursor, then
    // ComandoBanco::executa, perhaps on another thread): its rows are read as
    // open() would read them; `sql` is its statement, for messages.
    void abreComCursor(std::unique_ptr<ComandoBanco> cursor, const QString &sql);
    void close();             // drops rows, change log, index and filter
    // Sequential reading (set while closed): open() keeps the query's cursor
    // and holds only the current row; next() reads the following one and
    // drops the one before, so a result of any size takes the memory of one
    // row. Only the forward walk of first()-after-open, next() and eof() is
    // offered: no index, filter, editing or going back. recordCount() is the
    // number of rows read so far. close() ends the cursor.
    void setSequencial(bool);
    bool sequencial() const;
    bool isOpen() const;
    void createDataSet(const QList<Campo> &campos); // empty memory table, open
    // XML data packet (see LePacoteXml: its bound and its interruption);
    // raises Erro naming the file.
    void loadFromFile(const QString &arquivoXml, const LeituraXml &leitura = {});

    // --- fields
    int fieldCount() const;
    const Campo &campo(int i) const;
    int fieldIndex(const QString &nome) const;      // without regard to case; -1 when absent
    bool hasField(const QString &nome) const { return fieldIndex(nome) >= 0; }

    // --- cursor over the visible rows (index order, filter applied)
    int recordCount() const;
    bool isEmpty() const;     // no current row
    void first();
    void next();
    void prior();
    void last();
    bool eof() const;
    bool bof() const;
    int recNo() const;        // 0-based position among visible rows, -1 when none
    void setRecNo(int pos);

    QVariant value(const QString &campo) const;   // raises Erro when the field does not exist
    QVariant value(int campo) const;
    bool isNull(const QString &campo) const;
    QString asString(const QString &campo) const; // null -> ""; date -> dd/mm/yyyy; decimal -> "1234.5"-style text
    qlonglong asInteger(const QString &campo) const; // raises ErroConversao for a non-number text

    // --- editing
    Estado state() const;
    void append();
    void edit();
    void setValue(const QString &campo, const QVariant &valor);
    void post();
    void cancel();
    void remove();
    int changeCount() const;
    // Writes the change log in one INSERT/UPDATE/DELETE per changed row, values
    // bound. A statement that the database refuses or that matches no row
    // counts as failed and stays in the log. Returns the number of rows not written.
    // Inside the connection's explicit transaction nothing leaves the log
    // unless every row was written (the caller rolls back otherwise); outside
    // it the apply runs in a transaction of its own and commits the rows written.
    int applyUpdates();
    // The same, every statement inside `transacao` (the caller commits or
    // rolls back): nothing leaves the log unless every row was written.
    //
    // A change is written only where the row still holds, in the columns
    // it changes, the values read (a delete: in every column that can be
    // compared); columns the change does not touch may have been written by
    // another program meanwhile. A row that no longer matches counts as not
    // written and is described in conflitos(); it takes the values stored
    // now as its values read, and in the columns this program did not change
    // as its values too, so a second write-back applies the same change over
    // what is stored now.
    int applyUpdates(TransacaoBanco &transacao);
    QVector<ConflitoGravacao> conflitos() const;
    void cancelUpdates();
    // Inside the caller's transaction applyUpdates() takes the rows it wrote
    // out of the log at once; when that transaction then does not commit,
    // they were not kept. guardaAlteracoes() keeps the log as it is (each
    // row's state, values and values as read) and restauraAlteracoes() puts
    // it back, so the same changes can be saved again; a later change to
    // one of those rows is undone with it. Closing drops what was kept.
    void guardaAlteracoes();
    void restauraAlteracoes();
    QString erroAplicacao() const; // the database's message for the last row not written
    // The engine's codes of that message (none when the row was not found).
    QVector<qint64> codigosErroAplicacao() const;

    // --- index, search, filter
    // "C8" or "evento;grupo"; a field list prefixed by nothing is ascending.
    // Sorting is stable: rows with equal keys keep their order.
    void setIndexFieldNames(const QString &campos, bool descendente = false);
    QString indexFieldNames() const;
    bool findKey(const QVariantList &valores);   // exact match on the index fields, moves the cursor
    bool locate(const QString &campo, const QVariant &valor); // first visible row, moves the cursor
    // Filter: while filtered, only the rows whose `campo` holds `valor`, the
    // value taken in the field's type ("7" is 7 in an integer field, "9.750"
    // is 9.75 in a decimal one). A null value, a row's null field and a value
    // the field cannot hold match no row. An empty `campo` takes the filter
    // away; a field the table lacks raises Erro once the filter applies.
    void setFilter(const QString &campo, const QVariant &valor);
    void setFiltered(bool);
    bool filtered() const;

    // --- views (item models): a visible row's value without moving the cursor,
    // and a notice after rows, fields, order or filter change (not cursor moves).
    QVariant valorEm(int linha, int campo) const;
    int adicionaObservador(std::function<void()> aoMudar);
    void removeObservador(int id);

    struct Impl;
private:
    std::unique_ptr<Impl> d;
};

// A date as the dataset gives it as text, "dd/MM/yyyy" ("" for an invalid
// date), written without going through the locale's formatting: read for
// every date of every row.
QString TextoData(QDate data);

// A read-only cursor for `sql` on the connection (opened if closed), its
// values bound and not yet executed. Raises ErroBanco when it does not prepare.
std::unique_ptr<ComandoBanco> PreparaCursor(ConexaoBanco &cx, const QString &sql, const QVariantList &parametros);
