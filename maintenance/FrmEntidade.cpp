/*
 * Supplies the shared code-editing form with the dataset CdsEntidade and three column definitions,
 * each a field name, title and width; everything else happens in the base class.
 */
#include "maintenance/FrmEntidade.h"

#include "data/BaseDados.h"

TFrmEntidade::TFrmEntidade(TDM &dm, ServicoMensagens &msg, QWidget *parent)
    : FrmCodigosTcm(dm, msg, dm.CdsEntidade, QStringLiteral("Entidades"),
                    {{QStringLiteral("EMPRESA"), QStringLiteral("Entidade"), 70},
                     {QStringLiteral("NOME"), QStringLiteral("Descrição"), 420},
                     {QStringLiteral("CODAUDESP"), QStringLiteral("Cód.TCM (F2)"), 100}},
                    parent)
{
}
