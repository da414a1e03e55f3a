#include "maintenance/EntradaData.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

EntradaData::EntradaData(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setMinimumDate(dataVazia());
    setSpecialValueText(QStringLiteral(" "));
    setCalendarPopup(true);
    limpa();
}

void EntradaData::keyPressEvent(QKeyEvent *e)
{
    const bool apaga = e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace;
    if (apaga && e->modifiers() == Qt::NoModifier && !vazia() && lineEdit()->selectedText() == lineEdit()->text()) {
        limpa();
        e->accept();
        return;
    }
    // Typing into an empty input starts from today's date rather than 1900.
    if (vazia() && !e->text().isEmpty() && e->text().at(0).isDigit()) {
        setDate(QDate::currentDate());
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    QDateEdit::keyPressEvent(e);
}

void EntradaData::mousePressEvent(QMouseEvent *e)
{
    const bool estavaVazia = vazia();
    QDateEdit::mousePressEvent(e);
    // The popup has just been set to the input's date; an empty one would show January 1900.
    if (estavaVazia && calendarWidget())
        calendarWidget()->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
}
