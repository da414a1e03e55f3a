#pragma once

#include <QString>

struct Ambiente;
class Erro;
class ErroBanco;
class ServicoMensagens;

// Shows the user the message(s) for a database error; always true. The kind
// of failure is told by the engine's codes the error carries (deadlock,
// foreign or duplicate key, a column that must have a value, an unknown
// column), by the name of the violated constraint or exception the engine
// reports beside them (constraints named FK_/PK_, VALOR_MENOR_ANULADO) and by
// the lock message of the maintenance tools in its text, never by the
// engine's English wording. A deadlock ends
// the application (raises FimDaAplicacao once shown); a database locked for
// maintenance is named with who locked it, read on a connection of its own.
bool TrataErroBanco(const Ambiente &amb, ServicoMensagens &msg, const ErroBanco &erro);
// The same for any failure: one that is not a database error carries no codes.
bool TrataErroBanco(const Ambiente &amb, ServicoMensagens &msg, const Erro &erro);
