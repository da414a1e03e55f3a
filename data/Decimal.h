#pragma once

#include <QString>
#include <QStringView>

// Exact decimal numbers held as text: "[-]digits[.digits]", "." as separator,
// at least one integer digit. Amounts travel through the program in this form
// and are never converted to binary floating point.
namespace Decimal {

// Reads "  -1234,50 ", "+0.125", "12" (either "," or "." as separator, blanks
// around, no thousands separators) into canonical text. False when the text is
// not a number.
bool normaliza(QStringView texto, QString &saida);

// Canonical text of an integer scaled by 10^-escala: (123450, 2) -> "1234.50".
QString deEscalado(qlonglong valor, int escala);

// Reads a binary floating-point value from the database (DOUBLE PRECISION
// columns) as the shortest text that gives the same value back, no exponent.
QString deDouble(double valor);

// Canonical text as a person in Brazil reads it: "-1234.5" -> "-1.234,5",
// the decimal places kept as they are ("15000.00" -> "15.000,00").
QString formataBrasileiro(QStringView canonico);

// Compares two canonical texts by value: <0, 0, >0. "1.50" equals "1.5".
int compara(QStringView a, QStringView b);

} // namespace Decimal
