#pragma once

class ConexaoBanco;
class ErroBanco;

// A connection to a Firebird server can die under the program: the server is
// restarted, an administrator ends the attachment, the network drops. The
// client keeps the dead attachment, so every later statement fails until it
// is opened again.

// True when the engine's error codes say the connection itself is gone.
bool ConexaoPerdida(const ErroBanco &erro);

// Probes an open connection with a trivial query; when it is gone, drops
// what is left of it and opens it again (the next run works without
// restarting the program). A closed connection is left closed. Raises
// ErroBanco when it cannot be opened again.
void ReabreSePerdida(ConexaoBanco &conexao);
