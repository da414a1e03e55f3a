#pragma once

#include "maintenance/FrmCodigosTcm.h"

// "Unidades Orçamentárias": the court's organ code (CODAUDESP) of each budget
// unit of TABUNIDADE. A code picked for a unit of power "99" may be copied to
// every other unit of that power still without a code.
class TFrmUnidOrc : public FrmCodigosTcm {
    Q_OBJECT
public:
    TFrmUnidOrc(TDM &dm, ServicoMensagens &msg, QWidget *parent = nullptr);

protected:
    void codigoEscolhido(const QVariant &codigo) override;

private:
    void replica(const QVariant &codigo);
};
