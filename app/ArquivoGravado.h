#pragma once

#include <QString>

// The last line `tcmpa generate` prints on stdout for a file it has put in
// place: "Arquivo gravado: PATH (N linhas)", the path in the platform's
// form, the lines counted from the file's size (every line is 1200
// characters and CR LF).
QString LinhaArquivoGravado(const QString &arquivo);
