/*
 * Edits a single field, COD_MUNIC, of the shared client dataset. The constructor binds the input
 * to the field and gives the edit cycle the buttons, the binding, the first input and the
 * messages; the dialog itself keeps no copy of the value. The first show then opens the cycle,
 * which needs that wiring complete.
 */
#include "maintenance/FrmMunic.h"

#include "data/BaseDados.h"
#include "maintenance/CicloEdicao.h"
#include "maintenance/NavegacaoEntradas.h"
#include "maintenance/VinculoCampos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmMunic::TFrmMunic(TDM &dm, ServicoMensagens &msg, QWidget *parent) : DialogoManutencao(parent)
{
    setWindowTitle(QStringLiteral("Código do Municipio"));
    edtCodigo = new QLineEdit;
    edtCodigo->setObjectName(QStringLiteral("edtCodMunic"));
    btAlterar = new QPushButton(QStringLiteral("&Alterar"));
    btConfirmar = new QPushButton(QStringLiteral("&Confirmar"));
    btFechar = new QPushButton(QStringLiteral("Fecha&r"));
    for (QPushButton *b : {btAlterar, btConfirmar, btFechar})
        b->setAutoDefault(false);

    auto *l = new QVBoxLayout(this);
    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Código do Municipio"), edtCodigo);
    l->addLayout(campos);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton *b : {btAlterar, btConfirmar, btFechar})
        botoes->addWidget(b);
    l->addLayout(botoes);

    m_vinculo = new VinculoCampos(dm.CdsCliente, this);
    m_vinculo->liga(edtCodigo, QStringLiteral("COD_MUNIC"));
    m_ciclo = new CicloEdicao(this, dm, dm.CdsCliente, msg);
    m_ciclo->setBotoes(btAlterar, btConfirmar, btFechar);
    m_ciclo->setVinculo(m_vinculo);
    m_ciclo->setPrimeiraEntrada(edtCodigo);
    m_ciclo->setMensagens(QStringLiteral("Erro ao alterar o registro!!!"),
                          QStringLiteral("Registro alterado com sucesso!!!"));
    setCiclo(m_ciclo);
    AtivaNavegacaoEntradas(this);
}

void TFrmMunic::showEvent(QShowEvent *e)
{
    DialogoManutencao::showEvent(e);
    // The flag is not reset, so the cycle opens once in the dialog's life and later shows leave
    // its state alone. It is set before abre(), so a show event arriving during that call cannot
    // start it twice.
    if (m_aberto)
        return;
    m_aberto = true;
    m_ciclo->abre();
}
