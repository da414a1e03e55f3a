/*
 * Date input built on a masked QLineEdit, plus cursor helpers that work on other line edits too.
 * Checks read displayText(), where free positions show as "_", because text() drops them under a
 * mask. Typing, the "/" shortcut and the calendar all end in the same text, from which valor()
 * parses the date. A complete but impossible date is refused after focus has left, through the
 * message service if one was set.
 */
#include "maintenance/EntradaData.h"

#include "config/Mensagens.h"

#include <QAction>
#include <QTimer>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kFormato = QStringLiteral("dd/MM/yyyy");
const QChar kLivre = QLatin1Char('_');
} // namespace

// With "10/1_/____" the result is 4; with a full date it is 10, the length of the text.
int PrimeiraPosicaoLivre(const QLineEdit *e)
{
    const QString t = e->displayText();
    const qsizetype i = t.indexOf(kLivre);
    return int(i < 0 ? t.size() : i);
}

void CursorNaPrimeiraLivre(QLineEdit *e)
{
    // An existing selection is kept, since moving the cursor would drop it.
    if (e->inputMask().isEmpty() || e->hasSelectedText())
        return;
    const int livre = PrimeiraPosicaoLivre(e);
    if (e->cursorPosition() > livre)
        e->setCursorPosition(livre);
}

void CursorAoEntrar(QLineEdit *e)
{
    const int livre = PrimeiraPosicaoLivre(e);
    if (livre >= e->displayText().size())
        e->selectAll(); // a whole value: typing replaces it
    else
        e->setCursorPosition(livre);
}

EntradaData::EntradaData(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    QAction *calendario = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendario->setToolTip(QStringLiteral("Calendário (Alt+Seta para baixo)"));
    connect(calendario, &QAction::triggered, this, &EntradaData::abreCalendario);
    // Wide enough for the date and the button.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40);
    setMaximumWidth(minimumWidth() + 40);
    // Fires on every change of the text, so listeners get dataVazia() while the date is still
    // incomplete.
    connect(this, &QLineEdit::textChanged, this, [this] { emit dateChanged(date()); });
}

// The mask's slashes and "_" are in displayText() even when nothing was typed, so only a digit
// counts as content.
bool EntradaData::vazia() const
{
    for (const QChar c : displayText())
        if (c.isDigit())
            return false;
    return true;
}

QDate EntradaData::valor() const { return QDate::fromString(displayText(), kFormato); }

// An invalid date empties the input. Without focus the cursor goes back to the start, as setText()
// leaves it at the end.
void EntradaData::setValor(const QDate &d)
{
    setText(d.isValid() ? d.toString(kFormato) : QString());
    if (!hasFocus())
        setCursorPosition(0);
}

QDate EntradaData::date() const
{
    const QDate d = valor();
    return d.isValid() ? d : dataVazia();
}

// A "/" in the day or the month: one digit there becomes "0d" and the
// cursor goes to the next part; in a part already whole it just moves on.
bool EntradaData::barraDigitada()
{
    QString t = displayText();
    const int pos = cursorPosition();
    // Positions 0 to 2 belong to the day and 3 to 5 to the month; in the year the "/" is left to
    // QLineEdit.
    const int inicio = pos <= 2 ? 0 : (pos <= 5 ? 3 : -1);
    if (inicio < 0)
        return false;
    const QString parte = t.mid(inicio, 2);
    // For "1_/__/____" with the cursor at 1, the day becomes "01" and the cursor goes to 3, just
    // past the slash.
    if (parte.at(0).isDigit() && parte.at(1) == kLivre) {
        t.replace(inicio, 2, QLatin1Char('0') + parte.at(0));
        setText(t);
    } else if (!parte.at(0).isDigit()) {
        // After "10" the mask has already moved the cursor into the month, so the "/" of
        // "10/11/2015" arrives here and must be swallowed.
        return true; // nothing typed in this part yet: the "/" is ignored
    }
    setCursorPosition(inicio + 3);
    return true;
}

void EntradaData::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)) {
        abreCalendario();
        return;
    }
    if (e->text() == QLatin1String("/") && barraDigitada()) {
        e->accept();
        return;
    }
    const bool apaga = e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace;
    if (apaga && hasSelectedText() && selectedText() == displayText()) {
        clear();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void EntradaData::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // A click places the cursor in mousePressEvent instead, and a closing popup leaves cursor and
    // selection as they were.
    if (e->reason() != Qt::MouseFocusReason && e->reason() != Qt::PopupFocusReason)
        CursorAoEntrar(this);
}

void EntradaData::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // A message box or a popup taking the focus is not leaving the input.
    if (m_msg && e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason && !valida()
        && !displayText().contains(kLivre))
        QTimer::singleShot(0, this, &EntradaData::recusaInvalida);
}

// All eight digits typed, and no such day.
void EntradaData::recusaInvalida()
{
    // Checked again because this runs later from the event loop, when the text may have changed.
    if (!m_msg || valida() || displayText().contains(kLivre))
        return;
    m_msg->mostra(QStringLiteral("Data inválida: %1").arg(displayText()), QStringLiteral("Atenção"), Icone::Aviso);
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void EntradaData::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    CursorNaPrimeiraLivre(this);
}

void EntradaData::abreCalendario()
{
    if (isReadOnly() || !isEnabled())
        return;
    auto *popup = new QWidget(this, Qt::Popup);
    // The popup deletes itself on closing, taking the calendar and both connections with it; each
    // opening builds a new one.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto *calendario = new QCalendarWidget(popup);
    calendario->setObjectName(QStringLiteral("calendario"));
    calendario->setGridVisible(true);
    auto *v = new QVBoxLayout(popup);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(calendario);
    const QDate inicial = valor().isValid() ? valor() : QDate::currentDate();
    calendario->setSelectedDate(inicial);
    calendario->setCurrentPage(inicial.year(), inicial.month());
    // Enter on a day arrives as activated, a mouse click as clicked; both fill the input and close
    // the popup.
    connect(calendario, &QCalendarWidget::activated, popup, [this, popup](const QDate &d) {
        setValor(d);
        popup->close();
    });
    connect(calendario, &QCalendarWidget::clicked, popup, [this, popup](const QDate &d) {
        setValor(d);
        popup->close();
    });
    popup->adjustSize();
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendario->setFocus();
}
