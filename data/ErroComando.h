#pragma once

#include "config/Erro.h"

#include <QString>

// The message of a statement the engine refused for a reason of the machine
// or the database rather than of the statement: no room left for the
// engine's temporary files (a large sort), no room on the disk, a database
// flagged read-only that was asked to change. One Portuguese sentence says
// what is wrong and what to do, the engine's text follows as detail; any
// other error is the engine's text as it came. Told apart by the engine's
// error codes.
QString ExplicaErroComando(const ErroBanco &erro);
