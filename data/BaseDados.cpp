// Placeholder until the data module lands.
#include "data/BaseDados.h"
#include "config/Erro.h"
TDM::TDM(const Ambiente &a, ServicoMensagens &m) : m_ambiente(a), m_mensagens(m) {}
TDM::~TDM() = default;
void TDM::consulta(Dataset &, const QString &, const QVariantList &) { throw Erro(QStringLiteral("ainda não construído")); }
int TDM::executaSQL(const QString &, const QVariantList &) { throw Erro(QStringLiteral("ainda não construído")); }
