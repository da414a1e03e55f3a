#pragma once

#include <QLineEdit>
#include <QString>
#include <QVariant>

// The bid number, typed through the mask 9999/99: digits in positions 1 to 4
// and 6 to 7, "_" marking an empty position while typing. The value keeps
// the "/" at position 5 and a blank in every position left empty
// ("12  /15"); with no digit at all there is no value.
class EntradaNumLic : public QLineEdit {
    Q_OBJECT
public:
    explicit EntradaNumLic(QWidget *parent = nullptr);

    QVariant valor() const;
    void mostra(const QVariant &valor);

    // The value of what the mask shows ("12__/15" -> "12  /15"; "____/__" -> "").
    static QString valorDoTexto(const QString &exibido);

protected:
    // Typing starts at the first free position of the mask, not at its end.
    void focusInEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
};

// An exact amount with two decimal places, typed and shown the Brazilian
// way: "1.234,56" (the points may be left out). Never goes through double.
class EntradaDecimal : public QLineEdit {
    Q_OBJECT
public:
    explicit EntradaDecimal(QWidget *parent = nullptr, int casas = 2, int digitosInteiros = 13);

    // The canonical decimal text ("1234.56"), null when empty; raises
    // ErroConversao naming the amount when the text is not one.
    QVariant valor() const;
    void mostra(const QVariant &valor);

    // "1.234,56", "1234,5", "0,01" -> canonical text with `casas` places;
    // false for anything else (more places than `casas`, more than
    // `digitosInteiros` integer digits, misplaced points).
    static bool le(const QString &texto, int casas, int digitosInteiros, QString *canonico);
    // Canonical text -> "1.234,56" with `casas` places.
    static QString formata(const QString &canonico, int casas);

private:
    int m_casas;
    int m_digitos;
};
