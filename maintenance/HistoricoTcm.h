#pragma once

#include <QStyledItemDelegate>

class GradeDataset;
class ServicoMensagens;
class TDM;

// The court's history codes as the forms check them: a code is accepted
// only when TCMPA_HISTO.XML holds it; otherwise the user is told, in
// Portuguese, and the code is not taken.
// True for `codigo` blank (nothing to check) or held by the table.
bool AceitaHistoricoTcm(TDM &dm, ServicoMensagens &msg, const QString &codigo);

// The cells of `campo` in a grid: a code typed or pasted there reaches the
// table only when AceitaHistoricoTcm takes it; a refused one leaves the cell
// as it was.
class DelegadoHistoricoTcm : public QStyledItemDelegate {
public:
    DelegadoHistoricoTcm(TDM &dm, ServicoMensagens &msg, GradeDataset &grade, QString campo);
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    TDM &m_dm;
    ServicoMensagens &m_msg;
    GradeDataset &m_grade;
    QString m_campo;
    mutable bool m_avisando = false;   // the message box takes the focus from the cell: one message
};
