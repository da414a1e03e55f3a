/*
 * Gathers the heading of the printed log from the CADCLI row, the run's description and its log
 * entries. Both queries go through the shared CdsAux, so the client's fields are copied out before
 * the entity lookup reuses it.
 */
#include "generator/CabecalhoLog.h"

#include "data/BaseDados.h"
#include "generator/Gerador.h"

namespace {

// The entity as the entity choice shows it: "0000 - CONSOLIDADO", "0001 - NOME".
QString rotuloEntidade(TDM &dm, int entidade)
{
    // Padded with zeros to four digits, so 12 gives "0012"; a longer number is not cut.
    const QString numero = QStringLiteral("%1").arg(entidade, 4, 10, QLatin1Char('0'));
    if (entidade == 0)
        return numero + QStringLiteral(" - CONSOLIDADO");
    dm.consulta(dm.CdsAux, QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = ?"), {entidade});
    return dm.CdsAux.recordCount() > 0 ? numero + QStringLiteral(" - ") + dm.CdsAux.asString(QStringLiteral("NOME"))
                                       : numero;
}

} // namespace

CabecalhoLog ColetaCabecalhoLog(TDM &dm, const ExecucaoGeracao &gerador)
{
    CabecalhoLog c;
    dm.consulta(dm.CdsAux, QStringLiteral("SELECT CLNT1, ENDERE, CGC FROM CADCLI"));
    if (dm.CdsAux.recordCount() > 0) {
        c.cliente = dm.CdsAux.asString(QStringLiteral("CLNT1")).trimmed();
        c.endereco = dm.CdsAux.asString(QStringLiteral("ENDERE")).trimmed();
        c.cnpj = dm.CdsAux.asString(QStringLiteral("CGC")).trimmed();
    }
    // A run without a description leaves period and entity empty; the client and the date are
    // still filled.
    if (gerador.descrita()) {
        const DescricaoExecucao &d = gerador.descricao();
        c.periodo = d.periodo().texto;
        c.entidade = rotuloEntidade(dm, d.entidade());
    }
    const QVector<EntradaLog> &log = gerador.CdsLog();
    c.geracao = log.isEmpty() ? QDateTime::currentDateTime() : QDateTime(log.first().DATA, log.first().HORA);
    return c;
}
