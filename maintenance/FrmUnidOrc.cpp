/*
 * Edits organ codes of budget units and can spread one code over a group. After a code is picked,
 * codigoEscolhido() checks the current row's PODER and asks the user; replica() then walks the
 * shared dataset, moving its cursor.
 */
#include "maintenance/FrmUnidOrc.h"

#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "maintenance/GradeDataset.h"

namespace {
const QString Extra = QStringLiteral("99");
}

TFrmUnidOrc::TFrmUnidOrc(TDM &dm, ServicoMensagens &msg, QWidget *parent)
    : FrmCodigosTcm(dm, msg, dm.CdsUnidOrc, QStringLiteral("Unidades Orçamentárias"),
                    {{QStringLiteral("CODLO"), QStringLiteral("Unid.Orc."), 80},
                     {QStringLiteral("NOME"), QStringLiteral("Descrição"), 400},
                     {QStringLiteral("CODAUDESP"), QStringLiteral("Cód. TCM (F2)"), 100}},
                    parent)
{
}

void TFrmUnidOrc::codigoEscolhido(const QVariant &codigo)
{
    // An empty choice is not offered for copying.
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty())
        return;
    if (m_ds.asString(QStringLiteral("PODER")).trimmed() != Extra)
        return;
    if (m_msg.mostra(QStringLiteral("Deseja replicar para todas as Unidades de Extra?"), QStringLiteral("Confirmação"),
                     Icone::Pergunta, Botoes::SimNao, Resposta::Sim)
        != Resposta::Sim)
        return;
    replica(codigo);
}

void TFrmUnidOrc::replica(const QVariant &codigo)
{
    try {
        for (int i = 0; i < m_ds.recordCount(); ++i) {
            m_ds.setRecNo(i);
            // Rows that already have a code keep it: of three "99" rows holding "12", blank and
            // spaces, the last two are filled.
            if (m_ds.asString(QStringLiteral("PODER")).trimmed() != Extra
                || !m_ds.asString(QStringLiteral("CODAUDESP")).trimmed().isEmpty())
                continue;
            m_ds.edit();
            m_ds.setValue(QStringLiteral("CODAUDESP"), codigo);
            m_ds.post();
        }
    } catch (const Erro &e) {
        // Drops the row left in edit; rows posted before the error are not undone here.
        m_ds.cancel();
        m_msg.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
    }
    // The walk moved the cursor, so dataset and grid return to the first row together.
    m_ds.first();
    grade()->acompanhaCursor();
}
