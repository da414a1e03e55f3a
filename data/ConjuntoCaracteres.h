#pragma once

#include <QString>

class ConexaoBanco;

// The character set a text column is stored in ("WIN1252"), read from the
// database's own description of the column; empty when the column is not
// there or its set has a name that could not stand in a statement as written.
// Opens the connection when it is closed; raises ErroBanco when it cannot.
QString ConjuntoCaracteresColuna(ConexaoBanco &cx, const QString &tabela, const QString &coluna);
