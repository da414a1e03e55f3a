/*
 * Collects the heading of the printed log from two places: the client's row comes from the
 * database, period and entity from the run. What is missing stays an empty text, so a database
 * without a CADCLI row or a run without a description still gives a heading.
 */
#include "generator/CabecalhoLog.h"

#include "data/BaseDados.h"
#include "generator/Gerador.h"

namespace {

// The entity as the entity choice shows it: "0000 - CONSOLIDADO", "0001 - NOME".
QString rotuloEntidade(TDM &dm, int entidade)
{
    const QString numero = QStringLiteral("%1").arg(entidade, 4, 10, QLatin1Char('0'));
    if (entidade == 0)
        return numero + QStringLiteral(" - CONSOLIDADO");
    // An entity with no row in TABEMPRESA is shown by its number alone: 7 gives "0007".
    const ConsultaLocal empresa(dm, QStringLiteral("CdsEmpresaLog"),
                                QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = ?"), {entidade});
    return empresa.recordCount() > 0 ? numero + QStringLiteral(" - ") + empresa.asString(QStringLiteral("NOME"))
                                     : numero;
}

} // namespace

CabecalhoLog ColetaCabecalhoLog(TDM &dm, const ExecucaoGeracao &gerador)
{
    CabecalhoLog c;
    const ConsultaLocal cliente(dm, QStringLiteral("CdsClienteLog"),
                                QStringLiteral("SELECT CLNT1, ENDERE, CGC FROM CADCLI"));
    if (cliente.recordCount() > 0) {
        c.cliente = cliente.asString(QStringLiteral("CLNT1")).trimmed();
        c.endereco = cliente.asString(QStringLiteral("ENDERE")).trimmed();
        c.cnpj = cliente.asString(QStringLiteral("CGC")).trimmed();
    }
    if (gerador.descrita()) {
        const DescricaoExecucao &d = gerador.descricao();
        c.periodo = d.periodo().texto;
        c.entidade = rotuloEntidade(dm, d.entidade());
    }
    const QVector<EntradaLog> &log = gerador.CdsLog();
    // first() needs a list that is not empty, hence the test before it.
    c.geracao = log.isEmpty() ? QDateTime::currentDateTime() : QDateTime(log.first().DATA, log.first().HORA);
    return c;
}
