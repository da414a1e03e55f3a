#pragma once

#include "generator/Pendencias.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDM;

// The tab "Pendências" of the generator window: what the period file of the
// chosen period and entity will lack, grouped by the form that fixes it. A
// double click on an item asks for its form (corrigir). Reading the list
// never shows a message box: a failure is told in the tab itself.
class AbaPendencias : public QWidget {
    Q_OBJECT
public:
    explicit AbaPendencias(TDM &dm, QWidget *parent = nullptr);

    // Reads the list again for the period code ("401"...; empty: none chosen)
    // and the entity number (0 = all).
    void atualiza(const QString &periodo, int entidade);
    const QVector<Pendencia> &pendencias() const { return m_lista; }
    // The tree item of the i-th pending item.
    QTreeWidgetItem *item(int indice) const;

    QTreeWidget *arvore = nullptr;
    QLabel *resumo = nullptr;
    QPushButton *btAtualizar = nullptr;

signals:
    void corrigir(const Correcao &correcao);
    // "Atualizar" was pressed.
    void atualizacaoPedida();

private:
    void mostra();
    void duploClique(QTreeWidgetItem *item);

    TDM &m_dm;
    QVector<Pendencia> m_lista;
};
