#pragma once

#include <QDateTime>
#include <QString>

class TDM;
class ExecucaoGeracao;

// What the printed error log shows above its entries: the client (name,
// address, CNPJ), the run's period and entity, and when the run happened.
struct CabecalhoLog {
    QString cliente;     // CLNT1 of CADCLI
    QString endereco;    // ENDERE
    QString cnpj;        // CGC
    QString periodo;     // the period as the choice reads: "401 - 1º QUADRIMESTRE"
    QString entidade;    // the entity as the choice reads: "0000 - CONSOLIDADO"
    QDateTime geracao;   // date and time of the run's first entry (now when the log is empty)
};

// Reads the client's row of CADCLI through the data module's general query
// table and takes the rest from the run. Raises Erro when the query fails.
CabecalhoLog ColetaCabecalhoLog(TDM &dm, const ExecucaoGeracao &gerador);
