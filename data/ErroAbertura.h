#pragma once

#include <QString>

// The message of a connection that could not be opened, in Portuguese: what
// happened to the database named `banco` and what to do, followed by the
// database's own text (`texto`). Cases the user can act on (file missing,
// file already opened by another program through the embedded engine,
// login refused) get their own explanation; anything else is the database's
// text as it came.
QString ExplicaErroAbertura(const QString &banco, const QString &texto);
