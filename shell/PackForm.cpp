/*
 * Lists the loaded modules in a tree filled once, in the constructor, from what
 * ModulosCarregados() returns at that moment. Each item is created with its parent, so the tree
 * owns the items and deletes them with the dialog.
 */
#include "shell/PackForm.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

TFPackage::TFPackage(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Package Information"));
    resize(379, 413);

    m_arvore = new QTreeWidget(this);
    m_arvore->setHeaderHidden(true);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_arvore);

    for (const ModuloCarregado &m : ModulosCarregados()) {
        auto *raiz = new QTreeWidgetItem(m_arvore, QStringList{m.arquivo});
        // Shared libraries carry no list of the units they hold.
        new QTreeWidgetItem(raiz, QStringList{QStringLiteral("Contains")});
        auto *requer = new QTreeWidgetItem(raiz, QStringList{QStringLiteral("Requires")});
        for (const QString &r : m.requer)
            new QTreeWidgetItem(requer, QStringList{r});
    }
}
