#pragma once

#include <QString>

class ConexaoBanco;

// A connection to a Firebird server can die under the program: the server is
// restarted, an administrator ends the attachment, the network drops. Qt's
// driver keeps the dead connection "open", so every later statement fails
// until it is opened again.

// True when a database message says the connection itself is gone.
bool ConexaoPerdida(const QString &mensagem);

// Probes an open connection with a trivial query; when it is gone, drops
// what is left of it and opens it again (the next run works without
// restarting the program). A closed connection is left closed. Raises
// ErroBanco when it cannot be opened again.
void ReabreSePerdida(ConexaoBanco &conexao);
