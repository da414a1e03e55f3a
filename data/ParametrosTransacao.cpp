#include "data/ParametrosTransacao.h"

#include "data/ClienteFirebird.h"

#include <cstdarg>
#include <ibase.h>
#include <vector>

namespace ParametrosTransacao {
namespace {

// What the next start on this thread uses; null = the client's default.
thread_local const QByteArray *t_tpb = nullptr;
thread_local bool t_usado = false;

void statusErro(ISC_STATUS *status)
{
    status[0] = isc_arg_gds;
    status[1] = isc_unavailable;
    status[2] = isc_arg_end;
}

} // namespace

QByteArray tpb(Isolamento isolamento)
{
    QByteArray t;
    t.append(char(isc_tpb_version3));
    if (isolamento == Isolamento::Instantaneo) {
        t.append(char(isc_tpb_concurrency));
        t.append(char(isc_tpb_read));
    } else {
        t.append(char(isc_tpb_read_committed));
        t.append(char(isc_tpb_rec_version));
        t.append(char(isc_tpb_write));
    }
    t.append(char(isc_tpb_wait));
    return t;
}

Proxima::Proxima(Isolamento isolamento) : m_tpb(tpb(isolamento))
{
    t_tpb = &m_tpb;
    t_usado = false;
}

Proxima::~Proxima() { t_tpb = nullptr; }

bool Proxima::usado() const { return t_usado; }

} // namespace ParametrosTransacao

using namespace ParametrosTransacao;

extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS *status, isc_tr_handle *transacao,
                                                              short quantos, ...)
{
    using FnInicia = ISC_STATUS (*)(ISC_STATUS *, isc_tr_handle *, short, void *);
    static const auto inicia = ClienteFirebird::funcao<FnInicia>("isc_start_multiple");
    if (!inicia || quantos <= 0) {
        statusErro(status);
        return status[1];
    }
    std::vector<ClienteFirebird::ElementoTeb> teb(static_cast<size_t>(quantos));
    va_list args;
    va_start(args, quantos);
    for (ClienteFirebird::ElementoTeb &e : teb) {
        e.banco = va_arg(args, isc_db_handle *);
        e.tamanho = va_arg(args, int);
        e.tpb = va_arg(args, const ISC_SCHAR *);
    }
    va_end(args);
    // Only a start that asks for nothing gets the parameters asked for here.
    if (t_tpb && quantos == 1 && teb[0].tamanho == 0) {
        teb[0].tamanho = ISC_LONG(t_tpb->size());
        teb[0].tpb = t_tpb->constData();
        t_usado = true;
        t_tpb = nullptr;   // one transaction only
    }
    return inicia(status, transacao, quantos, teb.data());
}

extern "C" ISC_STATUS ISC_EXPORT isc_commit_transaction(ISC_STATUS *status, isc_tr_handle *transacao)
{
    using FnTermina = ISC_STATUS (*)(ISC_STATUS *, isc_tr_handle *);
    static const auto commit = ClienteFirebird::funcao<FnTermina>("isc_commit_transaction");
    static const auto rollback = ClienteFirebird::funcao<FnTermina>("isc_rollback_transaction");
    if (!commit || !rollback) {
        statusErro(status);
        return status[1];
    }
    const ISC_STATUS r = commit(status, transacao);
    if (r != 0 && transacao && *transacao) {
        // The commit's error is what the caller reports; the rollback only
        // releases the transaction the driver is about to forget.
        ISC_STATUS_ARRAY outro;
        rollback(outro, transacao);
    }
    return r;
}
