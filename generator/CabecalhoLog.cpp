#include "generator/CabecalhoLog.h"

#include "data/BaseDados.h"
#include "generator/Gerador.h"

CabecalhoLog ColetaCabecalhoLog(TDM &dm, const ExecucaoGeracao &gerador)
{
    CabecalhoLog c;
    dm.consulta(dm.CdsAux, QStringLiteral("SELECT CLNT1, ENDERE, CGC FROM CADCLI"));
    if (dm.CdsAux.recordCount() > 0) {
        c.cliente = dm.CdsAux.asString(QStringLiteral("CLNT1")).trimmed();
        c.endereco = dm.CdsAux.asString(QStringLiteral("ENDERE")).trimmed();
        c.cnpj = dm.CdsAux.asString(QStringLiteral("CGC")).trimmed();
    }
    c.periodo = gerador.opcoes.periodo;
    c.entidade = gerador.opcoes.entidade;
    const QVector<EntradaLog> &log = gerador.CdsLog();
    c.geracao = log.isEmpty() ? QDateTime::currentDateTime() : QDateTime(log.first().DATA, log.first().HORA);
    return c;
}
