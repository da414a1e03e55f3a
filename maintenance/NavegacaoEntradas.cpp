/*
 * Event filters let the keyboard walk a form, and a proxy style frames the control that has the
 * focus. AtivaNavegacaoEntradas puts one filter on the form's inputs, which hands the window a Tab
 * or Shift+Tab in place of the key pressed. It first calls AtivaEnterNosBotoes, which calls
 * MarcaFocoVisivel; those two act on the whole application and keep a static guard, so opening
 * further forms adds just the form's own filter.
 */
#include "maintenance/NavegacaoEntradas.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QPushButton>
#include <QToolButton>

namespace {

bool ehEnter(const QKeyEvent *k)
{
    // The keypad's Enter comes with KeypadModifier set, so that bit is ignored; Ctrl+Enter leaves
    // another bit and does not count.
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier);
}

class FiltroNavegacao : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // Combinations stay with the input: Alt+Down still opens a combo box's list.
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
        // Tab and Shift+Tab sent to the window, so the tab order decides and
        // no input reads it as a move inside itself.
        QKeyEvent tab(QEvent::KeyPress, avanca ? Qt::Key_Tab : Qt::Key_Backtab,
                      avanca ? Qt::NoModifier : Qt::ShiftModifier);
        QCoreApplication::sendEvent(static_cast<QWidget *>(o)->window(), &tab);
        // The key stops here, so an arrow does not change a combo box's item or step a date, and
        // Enter does not go on to a dialog's default button.
        return true;
    }
};

class FiltroEnterBotao : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || !ehEnter(static_cast<QKeyEvent *>(e)))
            return false;
        // Installed on the application, this filter sees the keys of every object, so whatever is
        // not a push or tool button is let through.
        auto *b = qobject_cast<QAbstractButton *>(o);
        if (!b || !(qobject_cast<QPushButton *>(b) || qobject_cast<QToolButton *>(b)))
            return false;
        if (!b->isEnabled() || !b->isVisible() || !b->hasFocus())
            return false;
        b->click();
        return true;
    }
};

// The application's style, plus the focus frame of MarcaFocoVisivel.
class EstiloFoco : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement elemento, const QStyleOption *opcao, QPainter *p,
                     const QWidget *w) const override
    {
        QProxyStyle::drawControl(elemento, opcao, p, w);
        if ((elemento == CE_CheckBox || elemento == CE_RadioButton) && (opcao->state & State_HasFocus))
            moldura(p, opcao, opcao->rect.adjusted(0, 0, -1, -1));
    }

    void drawComplexControl(ComplexControl controle, const QStyleOptionComplex *opcao, QPainter *p,
                            const QWidget *w) const override
    {
        QProxyStyle::drawComplexControl(controle, opcao, p, w);
        // The 2-wide pen lies half on each side of the line: a 100x20 box at 0,0 gives a 97x17
        // rectangle at 1,1, whose stroke ends at 99 and 19, inside the box.
        if (controle == CC_ComboBox && (opcao->state & State_HasFocus))
            moldura(p, opcao, opcao->rect.adjusted(1, 1, -2, -2));
    }

private:
    static void moldura(QPainter *p, const QStyleOption *opcao, const QRect &r)
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(QPen(opcao->palette.color(QPalette::Highlight), 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r);
        p->restore();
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
    AtivaEnterNosBotoes();
    auto *filtro = new FiltroNavegacao(form);
    // The search covers the widgets that exist now; an input created later would keep its own
    // Enter and arrows.
    for (QWidget *w : form->findChildren<QWidget *>()) {
        // Also on the line edit inside an editable combo box, which has the focus then.
        if (ehEntrada(w))
            w->installEventFilter(filtro);
    }
}

void MarcaFocoVisivel()
{
    static bool feito = false;
    // Without an application the guard stays unset, so a later call can still install the style.
    if (feito || !qApp)
        return;
    feito = true;
    // A new instance of the same style: the application deletes the one it replaces.
    QApplication::setStyle(new EstiloFoco(QApplication::style()->name()));
}

void AtivaEnterNosBotoes()
{
    MarcaFocoVisivel();
    static QObject *filtro = nullptr;
    if (filtro || !qApp)
        return;
    filtro = new FiltroEnterBotao(qApp);
    qApp->installEventFilter(filtro);
}
