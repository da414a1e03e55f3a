#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class ServicoMensagens;

// The date input of every form: typed as ddmmyyyy ("10112015") or with
// slashes ("10/11/2015", "1/2/2015"), through the mask 99/99/9999; a "/"
// typed in the day or the month fills it with a leading zero and moves on.
// Enter leaves it like any other input (the forms' navigation), since the
// text is one line edit, not sections. It may be left empty. The button at
// its right (and Alt+Down) opens a calendar on the input's date, or on today
// when it has none; a day picked there fills it.
class EntradaData : public QLineEdit {
    Q_OBJECT
public:
    explicit EntradaData(QWidget *parent = nullptr);

    // The date of an empty input, for callers that keep QDate values.
    static QDate dataVazia() { return QDate(1900, 1, 1); }

    // No digit typed.
    bool vazia() const;
    // Empty, or a whole valid date.
    bool valida() const { return vazia() || valor().isValid(); }
    void limpa() { clear(); }
    // The date, or an invalid QDate when empty or not a date.
    QDate valor() const;
    void setValor(const QDate &d);
    // As valor(), with dataVazia() for no date.
    QDate date() const;
    void setDate(const QDate &d) { setValor(d == dataVazia() ? QDate() : d); }

    void abreCalendario();

    // Leaving the input with a whole date that is none ("31/02/2015")
    // says "Data inválida" through `msg` and brings the focus back, the
    // text selected for typing again.
    void setMensagens(ServicoMensagens *msg) { m_msg = msg; }

signals:
    void dateChanged(const QDate &data);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    bool barraDigitada();
    void recusaInvalida();

    ServicoMensagens *m_msg = nullptr;
};

// The first position of a masked input that is still free (the place typing
// starts), or the end of its text when every position is filled.
int PrimeiraPosicaoLivre(const QLineEdit *e);
// Puts the cursor of a masked input on its first free position when it is
// past it, as focus or a click would otherwise leave it at the end.
void CursorNaPrimeiraLivre(QLineEdit *e);
// Entering a masked input: the whole value selected when every position is
// filled (typing replaces it), else the cursor on the first free position.
void CursorAoEntrar(QLineEdit *e);
