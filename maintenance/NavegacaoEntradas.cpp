#include "maintenance/NavegacaoEntradas.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class FiltroNavegacao : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->modifiers() & ~Qt::KeypadModifier)
            return false;
        bool avanca;
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            avanca = true;
            break;
        case Qt::Key_Up:
            avanca = false;
            break;
        default:
            return false;
        }
        // The same move as Tab and Shift+Tab, so the tab order decides.
        QKeyEvent tab(QEvent::KeyPress, avanca ? Qt::Key_Tab : Qt::Key_Backtab,
                      avanca ? Qt::NoModifier : Qt::ShiftModifier);
        QCoreApplication::sendEvent(o, &tab);
        return true;
    }
};

bool ehEntrada(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QCheckBox *>(w);
}

} // namespace

void AtivaNavegacaoEntradas(QWidget *form)
{
    auto *filtro = new FiltroNavegacao(form);
    for (QWidget *w : form->findChildren<QWidget *>()) {
        // Also on the line edit inside an editable combo box, which has the focus then.
        if (ehEntrada(w))
            w->installEventFilter(filtro);
    }
}
