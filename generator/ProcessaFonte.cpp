// Placeholder until the processor lands.
#include "generator/Gerador.h"
#include "config/Erro.h"
void TFrmGerador::Processa_Fonte() { throw Erro(QStringLiteral("ainda não construído")); }
