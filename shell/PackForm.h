#pragma once

#include "platform/ModulosCarregados.h"

#include <QDialog>

class QTreeWidget;

// "Package Information": a tree with one root per loaded module and its
// children "Contains" and "Requires". Esc closes it.
class TFPackage : public QDialog {
    Q_OBJECT
public:
    explicit TFPackage(QWidget *parent = nullptr);
    QTreeWidget *arvore() const { return m_arvore; }

private:
    QTreeWidget *m_arvore;
};
