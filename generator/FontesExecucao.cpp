// Placeholder until the sources land.
#include "generator/Gerador.h"
#include "config/Erro.h"
void TFrmGerador::Execucao_Orcamentaria() { throw Erro(QStringLiteral("ainda não construído")); }
void TFrmGerador::Executa_Fonte(const QString &, const QString &) { throw Erro(QStringLiteral("ainda não construído")); }
