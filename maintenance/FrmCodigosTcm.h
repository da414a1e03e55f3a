#pragma once

#include "maintenance/DialogoManutencao.h"

#include <QVariant>

class CicloEdicao;
class Dataset;
class GradeDataset;
class QPushButton;
class ServicoMensagens;
class TDM;

// A grid of rows (entities, budget units) that each take a court organ code
// in CODAUDESP, edited in the grid: "&Alterar" opens edit mode, F2 on a row
// picks its code in the organ lookup (the only way to set it), "&Confirmar"
// writes every row changed since "&Alterar" in one transaction, "Fecha&r"
// closes or drops the changes.
class FrmCodigosTcm : public DialogoManutencao {
    Q_OBJECT
public:
    struct Coluna {
        QString campo;
        QString titulo;
        int largura;
    };

    FrmCodigosTcm(TDM &dm, ServicoMensagens &msg, Dataset &ds, const QString &titulo, const QList<Coluna> &colunas,
                  QWidget *parent);

    GradeDataset *grade() const { return m_grade; }
    CicloEdicao *ciclo() const { return m_ciclo; }
    QPushButton *btAlterar = nullptr;
    QPushButton *btConfirmar = nullptr;
    QPushButton *btFechar = nullptr;

    // F2 in the grid: only in edit mode.
    void escolheCodigo();

protected:
    // After a code from the lookup was set on the current row (null: the list was empty).
    virtual void codigoEscolhido(const QVariant &codigo) { Q_UNUSED(codigo); }
    void showEvent(QShowEvent *e) override;

    TDM &m_dm;
    ServicoMensagens &m_msg;
    Dataset &m_ds;

private:
    GradeDataset *m_grade;
    CicloEdicao *m_ciclo;
    bool m_aberto = false;
};
