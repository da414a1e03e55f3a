/*
 * Switches the widgets of a form between browse and edit mode. Both public routines run trocaModo,
 * which walks the form's descendants, drops those ehInterno rejects and hands the rest to aplica,
 * where the widget's class picks the helper that enables, colours or clears it. No mode is stored:
 * the result depends on the flag passed, on the two dynamic properties and on a button's object
 * name, so tags and field bindings must be set before the switch.
 */
#include "maintenance/ModoEdicao.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

void defineTag(QObject *o, int tag) { o->setProperty(PropriedadeTag, tag); }

int tagDe(const QObject *o) { return o->property(PropriedadeTag).toInt(); }

bool ehVinculado(const QObject *o) { return !o->property(PropriedadeCampo).toString().isEmpty(); }

void defineCorFundo(QWidget *w, const QColor &cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::All, QPalette::Base, cor);
    w->setPalette(p);
}

QColor corFundo(const QWidget *w) { return w->palette().color(QPalette::Active, QPalette::Base); }

namespace {

// Read from the application's palette because the widget's own Base may already hold a colour left
// by an earlier defineCorFundo.
QColor corJanela() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }
QColor corBotao() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

// Widgets made of other widgets: their inner parts belong to them.
bool ehComposto(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTabBar *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

// True when w lies inside a composite widget or another window below the form.
bool ehInterno(const QWidget *w, const QWidget *form)
{
    // The walk starts at the parent, so a combo box is not internal but the line edit inside it
    // is; it stops at the form, whose own window status does not count.
    for (const QWidget *p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (ehComposto(p) || p->isWindow())
            return true;
    return w->isWindow();
}

// A browsed value is read, not greyed out: the disabled input keeps the
// text colour of an enabled one.
void textoLegivel(QWidget *w)
{
    QPalette p = w->palette();
    for (const QPalette::ColorRole papel : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(QPalette::Disabled, papel, p.color(QPalette::Active, papel));
    w->setPalette(p);
}

void entrada(QWidget *w, bool edicao, bool limpa)
{
    w->setEnabled(edicao);
    defineCorFundo(w, edicao ? corJanela() : CorBloqueada);
    textoLegivel(w);
    // With limpa set, the text goes on every call, in either mode, even when the mode is the one
    // already in force.
    if (!limpa)
        return;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->clear();
    else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        m->clear();
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        t->clear();
}

void grade(QWidget *w, bool edicao)
{
    const int tag = tagDe(w);
    bool habilitada;
    QColor cor;
    if (tag == 2) {
        habilitada = edicao;
        cor = edicao ? CorGrade : corBotao();
    } else if (tag == 55) {
        habilitada = !edicao;
        cor = edicao ? CorGrade : corBotao();
    } else {
        habilitada = !edicao;
        cor = edicao ? corBotao() : CorGrade;
    }
    w->setEnabled(habilitada);
    defineCorFundo(w, cor);
}

void botao(QPushButton *b, bool edicao)
{
    const QString nome = b->objectName().toUpper();
    const bool confirmacao = tagDe(b) == 2;
    // The OK and Cancel buttons of a dialog work the other way round.
    const bool invertido = nome == QLatin1String("BTNOK") || nome == QLatin1String("BTNCANCEL");
    // Browse mode, edicao false: a button with tag 2 gives true == false and is disabled, one with
    // tag 0 gives false == false and is enabled. For the two inverted names the comparison is !=,
    // so both results swap.
    b->setEnabled(invertido ? (confirmacao != edicao) : (confirmacao == edicao));
}

void aplica(QWidget *w, bool edicao)
{
    const bool vinculado = ehVinculado(w);
    if (qobject_cast<QLineEdit *>(w)) {
        // Only unbound inputs are cleared; clearing a bound one would wipe the field value it
        // displays.
        entrada(w, edicao, !vinculado);
    } else if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)) {
        if (tagDe(w) != 99)
            entrada(w, edicao, !vinculado);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        entrada(w, edicao, false);
        // Index -1 selects no item. Entering edit mode leaves the selection as it is.
        if (!vinculado && !edicao)
            c->setCurrentIndex(-1);
    } else if (qobject_cast<QAbstractSpinBox *>(w)) {
        entrada(w, edicao, false);
    } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QToolButton *>(w)) {
        w->setEnabled(edicao);
    } else if (qobject_cast<QAbstractItemView *>(w)) {
        grade(w, edicao);
    } else if (auto *b = qobject_cast<QPushButton *>(w)) {
        botao(b, edicao);
    }
}

void trocaModo(QWidget *form, bool edicao)
{
    if (!form)
        return;
    const auto filhos = form->findChildren<QWidget *>();
    for (QWidget *w : filhos)
        if (!ehInterno(w, form))
            aplica(w, edicao);
}

} // namespace

void HabilitaEdicao(QWidget *form) { trocaModo(form, true); }

void DesabilitaEdicao(QWidget *form) { trocaModo(form, false); }
