// Placeholder until the run lands.
#include "generator/Gerador.h"
#include "generator/Registro100.h"
#include "generator/ArquivoSaida.h"
#include "config/Erro.h"
TFrmGerador::TFrmGerador(TDM &d, ObservadorGeracao &o) : dm(d), m_obs(o) {}
TFrmGerador::~TFrmGerador() = default;
TFrmGerador::Resultado TFrmGerador::Confirmar(const OpcoesGeracao &) { throw Erro(QStringLiteral("ainda não construído")); }
void TFrmGerador::Cancela() {}
QString TFrmGerador::CodigoPeriodo() const { return opcoes.periodo.left(3); }
bool TFrmGerador::ModoBalanco() const { throw Erro(QStringLiteral("ainda não construído")); }
void TFrmGerador::CRIAR_ARQ(const QString &) { throw Erro(QStringLiteral("ainda não construído")); }
void TFrmGerador::Fecha_arq(int) { throw Erro(QStringLiteral("ainda não construído")); }
void TFrmGerador::Log(const QString &, const QString &, const QString &, int) { throw Erro(QStringLiteral("ainda não construído")); }
QString TFrmGerador::TituloAtual() const { return m_tituloAtual; }
void TFrmGerador::zeraP2(int) {}
void TFrmGerador::avancaP2() {}
void TFrmGerador::Grava(const QString &) { throw Erro(QStringLiteral("ainda não construído")); }
void TFrmGerador::executa() {}
