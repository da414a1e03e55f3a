// Placeholder until the engine lands.
#include "generator/Gerador.h"
#include "generator/Registro100.h"
#include "config/Erro.h"
void TFrmGerador::Registro_100() { throw Erro(QStringLiteral("ainda não construído")); }
void TFrmGerador::Grava_Registro_100() { throw Erro(QStringLiteral("ainda não construído")); }
