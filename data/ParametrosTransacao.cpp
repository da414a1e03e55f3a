#include "data/ParametrosTransacao.h"

#include <ibase.h>

namespace ParametrosTransacao {

namespace {

QByteArray leituraConfirmada()
{
    QByteArray t;
    t.append(char(isc_tpb_version3));
    t.append(char(isc_tpb_read_committed));
    t.append(char(isc_tpb_rec_version));
    t.append(char(isc_tpb_write));
    t.append(char(isc_tpb_wait));
    return t;
}

} // namespace

QByteArray tpb(Isolamento isolamento)
{
    if (isolamento == Isolamento::LeituraConfirmada)
        return leituraConfirmada();
    QByteArray t;
    t.append(char(isc_tpb_version3));
    t.append(char(isc_tpb_concurrency));
    t.append(char(isc_tpb_read));
    t.append(char(isc_tpb_wait));
    return t;
}

QByteArray tpbDoComando()
{
    QByteArray t;
    t.append(char(isc_tpb_version3));
    t.append(char(isc_tpb_concurrency));
    t.append(char(isc_tpb_write));
    t.append(char(isc_tpb_wait));
    return t;
}

QByteArray tpbEsperaLimitada(int esperaSegundos)
{
    QByteArray t = leituraConfirmada();
    t.append(char(isc_tpb_lock_timeout));
    t.append(char(4));
    const quint32 s = quint32(qMax(1, esperaSegundos));
    for (int i = 0; i < 4; ++i)   // little-endian, as the engine reads it
        t.append(char((s >> (8 * i)) & 0xFF));
    return t;
}

} // namespace ParametrosTransacao
