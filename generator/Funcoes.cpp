// Placeholder until the formatter lands.
#include "generator/Funcoes.h"
#include "config/Erro.h"
QString FormataCampo(QChar, QStringView, int) { throw Erro(QStringLiteral("ainda não construído")); }
void FormataCampo(QString &, QChar, QStringView, int) { throw Erro(QStringLiteral("ainda não construído")); }
QString SoNumeros(QStringView) { throw Erro(QStringLiteral("ainda não construído")); }
QString TiraEnter(QStringView) { throw Erro(QStringLiteral("ainda não construído")); }
bool ExisteCampo(const Dataset &, const QString &) { throw Erro(QStringLiteral("ainda não construído")); }
