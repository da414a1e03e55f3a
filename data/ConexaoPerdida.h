#pragma once

#include "config/Erro.h"

#include <functional>

class ConexaoBanco;

// A connection to a Firebird server can die under the program: the server is
// restarted, an administrator ends the attachment, the network drops. The
// client keeps the dead attachment, so every later statement fails until it
// is opened again.

// True when the engine's error codes say the connection itself is gone.
bool ConexaoPerdida(const ErroBanco &erro);

// A connection was found gone and could not be opened again; the message
// says so in Portuguese, with why it could not be opened. Its codes are
// those of the failed open.
class ErroConexaoPerdida : public ErroBanco { using ErroBanco::ErroBanco; };

// Probes an open connection with a trivial query; when it is gone, drops
// what is left of it and opens it again (the next run works without
// restarting the program). A closed connection is left closed. Raises
// ErroConexaoPerdida when it cannot be opened again.
void ReabreSePerdida(ConexaoBanco &conexao);

// Runs `passo`, a step on `conexao` that leaves nothing behind when it fails
// on a lost connection: a read, or the start of a transaction and the
// statements inside it up to, not including, its commit (the server rolls
// back the transaction of a connection it dropped). When it fails so, on a
// connection that was open with no transaction of the caller's running on
// it, the connection is opened again and `passo` runs once more. A caller's
// transaction that was running is lost with the connection: then the error
// goes up as it came, for that caller to tell. Raises ErroConexaoPerdida when
// the connection cannot be opened again; any other error as it came.
void RepeteSePerdida(ConexaoBanco &conexao, const std::function<void()> &passo);
