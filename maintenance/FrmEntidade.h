#pragma once

#include "maintenance/FrmCodigosTcm.h"

// "Entidades": the court's organ code (CODAUDESP) of each entity of TABEMPRESA.
class TFrmEntidade : public FrmCodigosTcm {
    Q_OBJECT
public:
    TFrmEntidade(TDM &dm, ServicoMensagens &msg, QWidget *parent = nullptr);
};
