#pragma once

#include <QList>
#include <functional>

class ConexaoBanco;

// Starts the read-only snapshot transaction of `principal` and of each of
// `outras` (all open, none in a transaction) and tells whether they are
// proven to read one and the same moment of the database. Firebird 3 cannot
// hand one snapshot to several connections; they read the same moment when
// no other transaction commits between the first start and the last, and the
// database's monitoring tables show that, when they show every connection (to
// its owner, SYSDBA or RDB$ADMIN): every transaction that could write, alive
// before the first start, is still alive after the last one, and every
// transaction that began in between is one of these or still alive.
//
// When that is not proven (a colleague saved meanwhile, or the user may not
// see the others' connections), the others' transactions are rolled back and
// only the principal's remains: false. `entrePassos` (for tests) runs right
// after the principal's transaction starts. Raises ErroBanco.
bool IniciaNoMesmoInstante(ConexaoBanco &principal, const QList<ConexaoBanco *> &outras,
                           const std::function<void()> &entrePassos = {});
