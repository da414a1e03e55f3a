#pragma once

#include <QDateEdit>

// A date input with a calendar button that can also hold no date. No date
// shows as a blank (the minimum date, 01/01/1900, with a blank special text,
// the convention the field binding of the forms uses too); Delete or
// Backspace with the whole text selected empties it; the calendar of an empty
// input opens on the current month.
class EntradaData : public QDateEdit {
    Q_OBJECT
public:
    explicit EntradaData(QWidget *parent = nullptr);

    static QDate dataVazia() { return QDate(1900, 1, 1); }

    bool vazia() const { return date() == dataVazia(); }
    void limpa() { setDate(dataVazia()); }
    // The date, or an invalid QDate when empty.
    QDate valor() const { return vazia() ? QDate() : date(); }
    void setValor(const QDate &d) { setDate(d.isValid() ? d : dataVazia()); }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
};
