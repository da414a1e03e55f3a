// Placeholder until the mapping lands.
#include "generator/Gerador.h"
#include "config/Erro.h"
QString TFrmGerador::Retorna_Grupo(const QString &, const QString &, const QString &) { throw Erro(QStringLiteral("ainda não construído")); }
QString TFrmGerador::Retorna_plano(const QString &, const QString &) { throw Erro(QStringLiteral("ainda não construído")); }
bool TFrmGerador::DEVOLVE_CODRE(QString &) { throw Erro(QStringLiteral("ainda não construído")); }
QString TFrmGerador::Retorna(const QString &) { throw Erro(QStringLiteral("ainda não construído")); }
bool TFrmGerador::Valida_Grupo_Fonte(const QString &) { throw Erro(QStringLiteral("ainda não construído")); }
bool TFrmGerador::Valida_Codigo_Fonte(const QString &) { throw Erro(QStringLiteral("ainda não construído")); }
QString Completa_Zeros(const QString &) { throw Erro(QStringLiteral("ainda não construído")); }
