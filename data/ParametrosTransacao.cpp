/*
 * Builds the byte blocks that describe a Firebird transaction's isolation, access mode and lock
 * waiting, all from a version byte followed by items.
 */
#include "data/ParametrosTransacao.h"

#include <ibase.h>

#include <initializer_list>

namespace ParametrosTransacao {

namespace {

// A parameter block: the version, then one byte per item.
QByteArray bloco(std::initializer_list<int> itens)
{
    QByteArray t;
    t.append(char(isc_tpb_version3));
    for (int i : itens)
        t.append(char(i));
    return t;
}

QByteArray leituraConfirmada()
{
    // Shared by tpb and tpbEsperaLimitada, so a change here alters both.
    return bloco({isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_write, isc_tpb_wait});
}

} // namespace

QByteArray tpb(Isolamento isolamento)
{
    if (isolamento == Isolamento::LeituraConfirmada)
        return leituraConfirmada();
    return bloco({isc_tpb_concurrency, isc_tpb_read, isc_tpb_wait});
}

QByteArray tpbDoComando()
{
    return bloco({isc_tpb_concurrency, isc_tpb_write, isc_tpb_wait});
}

QByteArray tpbEsperaLimitada(int esperaSegundos)
{
    QByteArray t = leituraConfirmada();
    t.append(char(isc_tpb_lock_timeout));
    // The length of the value that follows, in bytes.
    t.append(char(4));
    // Zero and negative waits become 1 second; 300 is written as 2C 01 00 00.
    const quint32 s = quint32(qMax(1, esperaSegundos));
    for (int i = 0; i < 4; ++i)   // little-endian, as the engine reads it
        t.append(char((s >> (8 * i)) & 0xFF));
    return t;
}

} // namespace ParametrosTransacao
