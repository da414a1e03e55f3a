/*
 * Ties labels to inputs through the QLabel buddy and lists the inputs left without a name. The
 * first two functions set buddies; EntradasSemRotulo reads them back from the finished window.
 */
#include "maintenance/Rotulos.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStringList>

QLabel *RotuloDe(const QString &texto, QWidget *entrada)
{
    // Created without a parent: the caller has to place it in a layout or give it an owner.
    auto *l = new QLabel(texto);
    l->setBuddy(entrada);
    return l;
}

void RotuloDaLinha(QFormLayout *form, QLayout *linha, QWidget *entrada)
{
    // A row with no label, or whose label widget is not a QLabel, is left alone.
    if (auto *l = qobject_cast<QLabel *>(form->labelForField(linha)))
        l->setBuddy(entrada);
}

QStringList EntradasSemRotulo(const QWidget *janela)
{
    QSet<const QWidget *> nomeadas;
    for (const QLabel *l : janela->findChildren<QLabel *>())
        if (l->buddy())
            nomeadas.insert(l->buddy());
    QStringList faltam;
    for (const QWidget *w : janela->findChildren<QWidget *>()) {
        const bool entrada = qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
                             || qobject_cast<const QAbstractSpinBox *>(w);
        if (!entrada || w->isWindow() || nomeadas.contains(w) || !w->accessibleName().isEmpty())
            continue;
        // The line edit inside a combo or a spin box is named by its owner.
        const QWidget *p = w->parentWidget();
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p))
            continue;
        // Inputs of another window owned by janela, such as a child dialog, are not reported here.
        if (p && p->window() != janela->window())
            continue;
        faltam << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    }
    return faltam;
}
