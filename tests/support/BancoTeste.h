#pragma once

#include "config/Configuracao.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

// Firebird's command-line SQL tool: "isql-fb" on Debian, "isql" in the
// Firebird kit for Windows (and elsewhere when only that name is found).
QString ProgramaIsql();

// A fresh installation in a temporary folder, built from the project's demo
// schema: ZORB.INI (local mode), ZORB_8/ARQ<ano>/ZORB<ano>.FDB with only the
// rows every database has (CADCLI, VERSAO), ZORB_8/TABDEF/ with empty TCE.FDB
// and TCE_PCASP.FDB and the two XML packets. Tests insert the rows that show
// their case.
//
// The three empty databases are built once with isql-fb and kept in a cache
// folder keyed by the schema scripts and the year; each fixture copies them.
class BancoTeste {
public:
    explicit BancoTeste(int ano = 2015);
    ~BancoTeste();

    bool ok() const;                 // false when the databases could not be built (see erro())
    QString erro() const;

    Ambiente ambiente() const;       // pastaPrograma = pasta()
    QString pasta() const;           // the program folder, holding ZORB.INI
    QString raiz() const;            // .../ZORB_8/
    QString bancoContabil() const;   // .../ZORB_8/ARQ<ano>/ZORB<ano>.FDB
    QString tabdef() const;          // .../ZORB_8/TABDEF/

    // Runs SQL statements (separated by ";"; a ";" inside quotes, comments or
    // BEGIN/CASE ... END blocks does not split) in one transaction
    // and commits; a COMMIT statement commits what came before, and every DDL
    // statement is committed at once so that later statements see it. The
    // statements run in this process through the embedded engine, so they
    // work while the program under test holds its own connection to the same
    // file (whatever mode the engine runs in). Text is sent as UTF-8.
    // Raises Erro with the statement and the database's message when a
    // statement fails; nothing of that call is kept then, except what a
    // COMMIT or a DDL statement had already committed.
    void executa(const QString &sql);
    void executaTce(const QString &sql);
    void executaPcasp(const QString &sql);

    // Rows of a query on the accounting database, each as its column values.
    // Raises Erro when the query fails.
    QList<QVariantList> consulta(const QString &sql) const;
    // First column of the first row; a null QVariant when there is no row.
    QVariant valor(const QString &sql) const;

    // Adds organs of municipality 123 (the fixture's COD_MUNIC) with these
    // codes to TABDEF/TCMPA_ORGAO.XML, for a test whose entities carry codes
    // of their own. Returns what failed; empty when the file was rewritten.
    QString acrescentaOrgaos(const QList<int> &codigos);

    // Writes a setting into ZORB.INI (section ZORB).
    void configura(const QString &chave, const QString &valor);

private:
    QTemporaryDir m_dir;
    int m_ano;
    QString m_erro;
};
