#include "data/MesmoInstante.h"

#include "config/Erro.h"
#include "data/ConexaoBanco.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// What the monitoring tables show at one moment, as one statement reads them
// (a transaction sees one picture of them, taken at its first reading).
struct Monitor {
    qint64 proxima = 0;        // MON$NEXT_TRANSACTION
    qint64 propria = 0;        // the reading transaction's own number
    bool veTudo = false;       // the user sees every connection's transactions
    QSet<qint64> vivas;        // every live transaction
    QSet<qint64> deEscrita;    // the live ones that may write
};

Monitor leMonitor(ConexaoBanco &cx)
{
    QSqlQuery q(cx.db());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            "SELECT D.MON$NEXT_TRANSACTION, CURRENT_TRANSACTION, "
            "CASE WHEN CURRENT_USER IN ('SYSDBA', TRIM(D.MON$OWNER)) OR CURRENT_ROLE = 'RDB$ADMIN' "
            "THEN 1 ELSE 0 END, T.MON$TRANSACTION_ID, T.MON$READ_ONLY "
            "FROM MON$DATABASE D LEFT JOIN MON$TRANSACTIONS T ON 1 = 1")))
        throw ErroBanco(q.lastError().text());
    Monitor m;
    while (q.next()) {
        m.proxima = q.value(0).toLongLong();
        m.propria = q.value(1).toLongLong();
        m.veTudo = q.value(2).toInt() == 1;
        if (q.isNull(3))
            continue;
        const qint64 id = q.value(3).toLongLong();
        m.vivas.insert(id);
        if (q.value(4).toInt() == 0)
            m.deEscrita.insert(id);
    }
    return m;
}

qint64 transacaoAtual(ConexaoBanco &cx)
{
    QSqlQuery q(cx.db());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")) || !q.next())
        throw ErroBanco(q.lastError().text());
    return q.value(0).toLongLong();
}

bool mesmoInstante(const Monitor &antes, const Monitor &depois, const QSet<qint64> &nossas)
{
    if (!antes.veTudo || !depois.veTudo)
        return false;
    for (qint64 id : antes.deEscrita)
        if (id != antes.propria && !depois.vivas.contains(id))
            return false;   // it ended in between: perhaps by a commit
    // The header's number is that of the last transaction begun (the reading
    // one's own, before): the range holds it and every one begun since.
    for (qint64 id = antes.proxima; id <= depois.proxima; ++id)
        if (id != antes.propria && !nossas.contains(id) && !depois.vivas.contains(id))
            return false;   // began and ended in between
    return true;
}

} // namespace

bool IniciaNoMesmoInstante(ConexaoBanco &principal, const QList<ConexaoBanco *> &outras,
                           const std::function<void()> &entrePassos)
{
    using Isolamento = ConexaoBanco::Isolamento;
    const Monitor antes = leMonitor(principal);   // in a transaction of its own, ended here
    principal.iniciaTransacao(Isolamento::Instantaneo);
    if (entrePassos)
        entrePassos();
    QSet<qint64> nossas{transacaoAtual(principal)};
    bool provado = true;
    try {
        for (ConexaoBanco *c : outras) {
            c->iniciaTransacao(Isolamento::Instantaneo);
            nossas.insert(transacaoAtual(*c));
        }
        // Read inside the principal's snapshot: the monitoring picture is
        // taken now, after the last start.
        provado = mesmoInstante(antes, leMonitor(principal), nossas);
    } catch (const ErroBanco &) {
        provado = false;
    }
    if (!provado)
        for (ConexaoBanco *c : outras)
            c->rollback();
    return provado;
}
