#pragma once

#include <QByteArray>

// Qt's Firebird driver starts every transaction with the client's default
// parameters (snapshot, read-write, wait) and offers no way to ask for
// others. The program itself defines the client function the driver calls to
// start a transaction (isc_start_transaction): the executable's definition is
// the one the driver binds to, and it hands the start to the client library,
// with the parameters asked for here when there are any. Every executable is
// linked with its symbols exported (CMAKE_ENABLE_EXPORTS) for this.
//
// The failed commit is mended on the same path: the driver forgets its
// transaction when the commit fails, so the program's isc_commit_transaction
// rolls the transaction back at once instead of leaving it open, with its
// locks, until the connection closes.
namespace ParametrosTransacao {

enum class Isolamento {
    LeituraConfirmada,  // read committed, record version, read-write, wait on locks
    Instantaneo,        // snapshot, read-only: one moment of the database
};

QByteArray tpb(Isolamento isolamento);

// Makes the next transaction started on this thread use `isolamento`, for as
// long as the object lives. `usado()` says whether it really did: false when
// the driver did not go through this program's start (an executable built
// without exported symbols), which callers treat as an error.
class Proxima {
public:
    explicit Proxima(Isolamento isolamento);
    ~Proxima();
    Proxima(const Proxima &) = delete;
    Proxima &operator=(const Proxima &) = delete;
    bool usado() const;

private:
    QByteArray m_tpb;
};

} // namespace ParametrosTransacao
