/*
 * Gives maintenance dialogs a guarded way out and a remembered size: reject() asks the attached
 * cycle before closing, and without a cycle it closes at once.
 */
#include "maintenance/DialogoManutencao.h"

#include "maintenance/CicloEdicao.h"
#include "maintenance/Preferencias.h"

#include <QShowEvent>

DialogoManutencao::DialogoManutencao(QWidget *parent) : QDialog(parent) {}

void DialogoManutencao::setCiclo(CicloEdicao *ciclo) { m_ciclo = ciclo; }

CicloEdicao *DialogoManutencao::ciclo() const { return m_ciclo; }

void DialogoManutencao::reject()
{
    if (m_ciclo && !m_ciclo->podeSair())
        return;
    QDialog::reject();
}

void DialogoManutencao::showEvent(QShowEvent *e)
{
    if (!m_geometriaLembrada && !e->spontaneous()) {
        m_geometriaLembrada = true;
        // metaObject() is virtual, so the key is the derived form's class name.
        Preferencias::lembraGeometria(this, QString::fromLatin1(metaObject()->className()));
    }
    QDialog::showEvent(e);
}
