#include "maintenance/DialogoManutencao.h"

#include "maintenance/CicloEdicao.h"

DialogoManutencao::DialogoManutencao(QWidget *parent) : QDialog(parent) {}

void DialogoManutencao::setCiclo(CicloEdicao *ciclo) { m_ciclo = ciclo; }

CicloEdicao *DialogoManutencao::ciclo() const { return m_ciclo; }

void DialogoManutencao::reject()
{
    if (m_ciclo && m_ciclo->emEdicao()) {
        m_ciclo->cancela();
        return;
    }
    QDialog::reject();
}
