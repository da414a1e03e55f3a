#pragma once

#include <QString>

struct Ambiente;
class ServicoMensagens;

// Shows the user the message(s) for a database error; always true. A
// deadlock ends the application (raises FimDaAplicacao once shown); a
// database locked for maintenance is named with who locked it, read on a
// connection of its own.
bool TrataErroBanco(const Ambiente &amb, ServicoMensagens &msg, const QString &mensagem);
