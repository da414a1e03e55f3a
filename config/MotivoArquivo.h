#pragma once

#include <QString>

class QFile;

// Why a file could not be opened, in Portuguese ("o arquivo não existe",
// "é uma pasta, não um arquivo", "sem permissão de leitura"); Qt's own text
// (in English) only for any other reason.
QString MotivoFalhaAbertura(const QFile &f);
