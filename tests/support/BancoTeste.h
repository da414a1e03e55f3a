#pragma once

#include "config/Configuracao.h"

#include <QString>
#include <QTemporaryDir>

// A fresh installation in a temporary folder, built from the project's demo
// schema: ZORB.INI (local mode), ZORB_8/ARQ<ano>/ZORB<ano>.FDB with only the
// rows every database has (CADCLI, VERSAO), ZORB_8/TABDEF/ with empty TCE.FDB
// and TCE_PCASP.FDB and the two XML packets. Tests insert the rows that show
// their case.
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

    // Runs SQL statements (separated by ";" at line ends) and commits.
    // Raises Erro with isql's message when a statement fails.
    void executa(const QString &sql);
    void executaTce(const QString &sql);
    void executaPcasp(const QString &sql);

    // Writes a setting into ZORB.INI (section ZORB).
    void configura(const QString &chave, const QString &valor);

private:
    QTemporaryDir m_dir;
    int m_ano;
    QString m_erro;
};
