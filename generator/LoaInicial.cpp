// Placeholder until the source lands.
#include "generator/Gerador.h"
#include "config/Erro.h"
void TFrmGerador::LOA_Inicial() { throw Erro(QStringLiteral("ainda não construído")); }
