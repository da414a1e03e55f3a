// Placeholder until the configuration lands.
#include "config/Configuracao.h"
#include "config/Conexoes.h"
#include "config/Erro.h"
QString LocalizaIni(const Ambiente &, const QString &, bool) { throw Erro(QStringLiteral("ainda não construído")); }
QString RetornaCaminho(const Ambiente &, const QString &) { throw Erro(QStringLiteral("ainda não construído")); }
QString LeConfiguracao(const Ambiente &, const QString &, const QString &) { throw Erro(QStringLiteral("ainda não construído")); }
bool TestaBase(const Ambiente &, const QString &, const QString &) { throw Erro(QStringLiteral("ainda não construído")); }
bool TrataErroBanco(const Ambiente &, ServicoMensagens &, const QString &) { throw Erro(QStringLiteral("ainda não construído")); }
void ConfiguraConexoes(TDM &) {}
void ParametrosPadrao(const Ambiente &, ConexaoBanco &) { throw Erro(QStringLiteral("ainda não construído")); }
