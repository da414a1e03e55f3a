#pragma once

#include <QString>

// The mode of the embedded engine. Firebird reads its server mode once per
// process from the firebird.conf of its root folder (the FIREBIRD variable,
// else the folder it was built for). In its default mode (Super) all the
// connections of a process share one page cache and take turns on its
// latches: the run's read-ahead connections then mostly wait for each
// other. In SuperClassic each connection has a cache of its own and they
// work side by side; the database file is then opened shared, and the lock
// files (FIREBIRD_LOCK, /tmp/firebird by default) coordinate this program's
// processes on one file as a server coordinates its users: a period held by
// one run is refused to another, an edit never overwrites another's
// unseen. A program in the default mode (isql-fb, a Firebird server on
// that file) still gets the file only when no one else has it, and this
// program is refused the file while such a program holds it.
namespace MotorEmbutido {

// Before the client library first loads: a private root folder, a copy of
// the system's whose firebird.conf says "ServerMode = SuperClassic", kept in
// the user's cache folder (one per configuration of the system, built once,
// atomically), and FIREBIRD pointing at it. Does nothing when FIREBIRD is
// already set (a root of the user's own choice) or when no system root is
// found (a client without an embedded engine): the engine then keeps its
// default mode. Never raises; what it could not do is in `motivo`.
void prepara(QString *motivo = nullptr);

// The private root this process uses; empty when none.
QString raiz();

// What prepara() does with the folders it finds, for any system root and
// cache folder, touching no variable: the private root built from `sistema`
// under `cache` ("<cache>/tcmpa/firebird-superclassic-<hash>"), or the one
// already there; empty when it could not be built (why in `motivo`).
QString constroiRaiz(const QString &sistema, const QString &cache, QString *motivo = nullptr);

// The root folder of the system's Firebird among the known places; empty
// when none (exposed for the tests).
QString raizDoSistema();

} // namespace MotorEmbutido
