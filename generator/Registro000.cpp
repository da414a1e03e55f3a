// Placeholder until the records land.
#include "generator/Gerador.h"
#include "config/Erro.h"
void TFrmGerador::Registro_000() { throw Erro(QStringLiteral("ainda não construído")); }
void TFrmGerador::Registro_999() { throw Erro(QStringLiteral("ainda não construído")); }
