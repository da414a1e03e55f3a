#pragma once

#include "config/Erro.h"

#include <QString>

// The message of a connection that could not be opened, in Portuguese: what
// happened to the database named `banco` and what to do, followed by the
// engine's own text. Cases the user can act on (file missing, not a
// database, read-only, path too long, no room for temporary files, file
// already opened by another program through the embedded engine, login
// refused, server out of reach) are told apart by the engine's error codes;
// anything else is the engine's text as it came.
QString ExplicaErroAbertura(const QString &banco, const ErroBanco &erro);
