#pragma once

#include <QByteArray>

// The parameter blocks the program starts its Firebird transactions with.
namespace ParametrosTransacao {

enum class Isolamento {
    LeituraConfirmada,  // read committed, record version, read-write, wait on locks
    Instantaneo,        // snapshot, read-only: one moment of the database
};

QByteArray tpb(Isolamento isolamento);

// The transaction of a statement run outside an explicit one: the client's
// default (snapshot, read-write, waiting on locks), committed when it ends.
QByteArray tpbDoComando();

// Read committed, read-write, waiting at most `esperaSegundos` for a row
// another transaction holds (the period claim of a run).
QByteArray tpbEsperaLimitada(int esperaSegundos);

} // namespace ParametrosTransacao
