// Placeholder until the writer lands.
#include "generator/Gerador.h"
#include "config/Erro.h"
void TFrmGerador::Registro_020() { throw Erro(QStringLiteral("ainda não construído")); }
