#pragma once

#include "maintenance/DialogoManutencao.h"

class CicloEdicao;
class QLineEdit;
class QPushButton;
class ServicoMensagens;
class TDM;
class VinculoCampos;

// "Código do Municipio": the court's code of the user's municipality,
// COD_MUNIC of the one-row table CADCLI. Any whole number is accepted; an
// empty input stores no value.
class TFrmMunic : public DialogoManutencao {
    Q_OBJECT
public:
    TFrmMunic(TDM &dm, ServicoMensagens &msg, QWidget *parent = nullptr);

    QLineEdit *edtCodigo = nullptr;
    QPushButton *btAlterar = nullptr;
    QPushButton *btConfirmar = nullptr;
    QPushButton *btFechar = nullptr;
    CicloEdicao *ciclo() const { return m_ciclo; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    CicloEdicao *m_ciclo;
    VinculoCampos *m_vinculo;
    bool m_aberto = false;
};
