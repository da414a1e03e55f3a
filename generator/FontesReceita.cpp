// Placeholder until the sources land.
#include "generator/Gerador.h"
#include "config/Erro.h"
void TFrmGerador::LOA_Atual() { throw Erro(QStringLiteral("ainda não construído")); }
void TFrmGerador::Arrecadacao_Receitas() { throw Erro(QStringLiteral("ainda não construído")); }
