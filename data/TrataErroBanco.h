#pragma once

#include <QString>

struct Ambiente;
class Erro;
class ErroBanco;
class ServicoMensagens;

// Shows the user the message(s) for a database error; always true. The kind
// of failure is told by the engine's codes the error carries (deadlock,
// duplicate key, a column that must have a value, an unknown column) and by
// the names in its text that the database itself gives (constraints named
// FK_/PK_, the check VALOR_MENOR_ANULADO, the lock message of the
// maintenance tools), never by the engine's English wording. A deadlock ends
// the application (raises FimDaAplicacao once shown); a database locked for
// maintenance is named with who locked it, read on a connection of its own.
bool TrataErroBanco(const Ambiente &amb, ServicoMensagens &msg, const ErroBanco &erro);
// The same for any failure: one that is not a database error carries no codes.
bool TrataErroBanco(const Ambiente &amb, ServicoMensagens &msg, const Erro &erro);
