/*
 * Shows what is still missing for a period as a tree, grouped by the form that corrects it, and
 * asks for that form on a double click. atualiza fetches the list and mostra builds the tree from
 * it, storing in each entry its index in m_lista; duploClique follows that index back to the
 * correction and emits it in corrigir. List and tree must therefore change together.
 */
#include "shell/AbaPendencias.h"

#include "config/Erro.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int PapelIndice = Qt::UserRole + 1;   // index of the item in the list; -1 for a group
}

AbaPendencias::AbaPendencias(TDM &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    auto *layout = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    resumo = new QLabel;
    resumo->setObjectName(QStringLiteral("lblResumoPendencias"));
    resumo->setWordWrap(true);
    btAtualizar = new QPushButton(QStringLiteral("&Atualizar"));
    btAtualizar->setObjectName(QStringLiteral("btAtualizarPendencias"));
    topo->addWidget(resumo, 1);
    topo->addWidget(btAtualizar);
    layout->addLayout(topo);

    arvore = new QTreeWidget;
    arvore->setObjectName(QStringLiteral("lstPendencias"));
    arvore->setColumnCount(1);
    arvore->setHeaderLabels({QStringLiteral("Pendência (duplo clique abre o formulário que a corrige)")});
    arvore->header()->setStretchLastSection(true);
    arvore->setRootIsDecorated(true);
    // Keeps a double click on a group from folding it; the click is meant for entries.
    arvore->setExpandsOnDoubleClick(false);
    layout->addWidget(arvore, 1);

    // The click is only passed on as a signal: atualiza does not store period and entity, so they
    // have to come again with its next call.
    connect(btAtualizar, &QPushButton::clicked, this, &AbaPendencias::atualizacaoPedida);
    connect(arvore, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *i) { duploClique(i); });
    resumo->setText(QStringLiteral("Escolha a Referência para ver o que falta ao arquivo."));
}

void AbaPendencias::atualiza(const QString &periodo, int entidade)
{
    // Both are emptied first, so an early return, with no period or after an Erro, leaves no old
    // entry to be clicked.
    m_lista.clear();
    arvore->clear();
    if (periodo.isEmpty()) {
        resumo->setText(QStringLiteral("Escolha a Referência para ver o que falta ao arquivo."));
        return;
    }
    try {
        m_lista = ListaPendencias(m_dm, ContextoPendencias::de(m_dm, periodo, entidade));
    } catch (const Erro &e) {
        resumo->setText(QStringLiteral("Não foi possível verificar as pendências: ") + e.mensagem());
        return;
    }
    mostra();
    resumo->setText(m_lista.isEmpty()
                        ? QStringLiteral("Nenhuma pendência: o arquivo do período %1 não deve registrar "
                                         "problemas de parâmetros.").arg(periodo)
                        : QStringLiteral("%1 pendência(s) para o período %2. Elas não impedem a geração, "
                                         "mas o arquivo sairá com erros no log.").arg(m_lista.size()).arg(periodo));
}

// One group per form, in the list's order.
void AbaPendencias::mostra()
{
    QTreeWidgetItem *grupo = nullptr;
    FormularioCorrecao atual{};
    for (int i = 0; i < m_lista.size(); ++i) {
        const FormularioCorrecao f = FormularioDe(m_lista[i].correcao.regra);
        // Only neighbours are compared: forms A, A, B, A would give three groups. The test of
        // grupo is needed for the first entry, whose form may equal the default value of atual.
        if (!grupo || f != atual) {
            const QString nome = NomeFormulario(f);
            grupo = new QTreeWidgetItem(arvore, {nome.isEmpty() ? QStringLiteral("Orçamento (fora deste módulo)")
                                                                : nome});
            grupo->setData(0, PapelIndice, -1);
            QFont negrito = grupo->font(0);
            negrito.setBold(true);
            grupo->setFont(0, negrito);
            atual = f;
        }
        auto *item = new QTreeWidgetItem(grupo, {m_lista[i].descricao});
        item->setData(0, PapelIndice, i);
        item->setToolTip(0, m_lista[i].descricao);
    }
    arvore->expandAll();
}

// Searches the entries alone, not the groups, so -1 finds nothing; null for an index not shown.
QTreeWidgetItem *AbaPendencias::item(int indice) const
{
    for (int g = 0; g < arvore->topLevelItemCount(); ++g) {
        QTreeWidgetItem *grupo = arvore->topLevelItem(g);
        for (int c = 0; c < grupo->childCount(); ++c)
            if (grupo->child(c)->data(0, PapelIndice).toInt() == indice)
                return grupo->child(c);
    }
    return nullptr;
}

void AbaPendencias::duploClique(QTreeWidgetItem *item)
{
    // A group carries -1 and a null item counts as -1, so neither emits anything; the upper bound
    // guards the access to m_lista.
    const int i = item ? item->data(0, PapelIndice).toInt() : -1;
    if (i >= 0 && i < m_lista.size())
        emit corrigir(m_lista[i].correcao);
}
