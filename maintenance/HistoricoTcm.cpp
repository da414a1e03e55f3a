#include "maintenance/HistoricoTcm.h"

#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "generator/Pendencias.h"
#include "maintenance/GradeDataset.h"

#include <QMetaProperty>

bool AceitaHistoricoTcm(TDM &dm, ServicoMensagens &msg, const QString &codigo)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return true;
    try {
        if (HistoricosDoTcm(dm.ambiente()).contains(c))
            return true;
        msg.mostra(QStringLiteral("O código do histórico %1 não está na tabela de históricos do TCM "
                                  "(TCMPA_HISTO.XML).\rEscolha um código da tabela com F2.")
                       .arg(c),
                   QStringLiteral("Atenção"), Icone::Aviso);
    } catch (const Erro &e) {
        msg.mostra(QStringLiteral("Não foi possível conferir o código do histórico na tabela do TCM.\r\r")
                       + e.mensagem(),
                   QStringLiteral("Erro"), Icone::Erro);
    }
    return false;
}

DelegadoHistoricoTcm::DelegadoHistoricoTcm(TDM &dm, ServicoMensagens &msg, GradeDataset &grade, QString campo)
    : QStyledItemDelegate(&grade), m_dm(dm), m_msg(msg), m_grade(grade), m_campo(std::move(campo))
{
}

void DelegadoHistoricoTcm::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (m_grade.campoDaColuna(index.column()).compare(m_campo, Qt::CaseInsensitive) == 0) {
        if (m_avisando)
            return;
        const QMetaProperty p = editor->metaObject()->userProperty();
        const QString texto = p.isValid() ? p.read(editor).toString() : QString();
        m_avisando = true;
        const bool aceito = AceitaHistoricoTcm(m_dm, m_msg, texto);
        m_avisando = false;
        if (!aceito)
            return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
