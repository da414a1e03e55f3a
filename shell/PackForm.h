#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidget;

// One module loaded in this process: the program itself or a shared library.
struct ModuloCarregado {
    QString arquivo;       // full file name
    QStringList requer;    // libraries it names as needed (ELF DT_NEEDED)
};

// Every module loaded in the process, the program first, in load order.
QList<ModuloCarregado> ModulosCarregados();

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
