#include "data/MesmoInstante.h"

#include "config/Erro.h"
#include "data/ConexaoBanco.h"

#include <QSet>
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
    const QVector<QVariantList> linhas = cx.consulta(QStringLiteral(
        "SELECT D.MON$NEXT_TRANSACTION, CURRENT_TRANSACTION, "
        "CASE WHEN CURRENT_USER IN ('SYSDBA', TRIM(D.MON$OWNER)) OR CURRENT_ROLE = 'RDB$ADMIN' "
        "THEN 1 ELSE 0 END, T.MON$TRANSACTION_ID, T.MON$READ_ONLY "
        "FROM MON$DATABASE D LEFT JOIN MON$TRANSACTIONS T ON 1 = 1"));
    Monitor m;
    for (const QVariantList &l : linhas) {
        m.proxima = l.at(0).toLongLong();
        m.propria = l.at(1).toLongLong();
        m.veTudo = l.at(2).toInt() == 1;
        if (l.at(3).isNull())
            continue;
        const qint64 id = l.at(3).toLongLong();
        m.vivas.insert(id);
        if (l.at(4).toInt() == 0)
            m.deEscrita.insert(id);
    }
    return m;
}

qint64 transacaoAtual(ConexaoBanco &cx)
{
    return cx.consulta(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")).value(0).value(0).toLongLong();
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
