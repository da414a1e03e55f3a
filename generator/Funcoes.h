#pragma once

#include <QString>
#include <QStringView>

class Dataset;

// Fixed-width formatting of one field of the period file. Types (any case):
//   "D" date dd/mm/yyyy -> ddmmyyyy ("00000000" for an empty value)
//   "V" money -> cents, digits only, right-aligned with zeros (sign dropped)
//   "S" text  -> cut to the width, blank-padded on the right; a control
//                character (below 0x20, DEL) becomes a blank
//   "I" digits of the value, cut to the width, zero-padded on the left
// Raises ErroConversao for a "D" that is not a date or a "V" that is not a number.
QString FormataCampo(QChar tipo, QStringView valor, int tamanho);
// Same, appended to `destino` (the hot path of the record writers).
void FormataCampo(QString &destino, QChar tipo, QStringView valor, int tamanho);

// What the field's rule took from a value: digits beyond the width ("V":
// the "#0.00" text was longer than the field; "I": more digits than the
// field), or the sign of a negative amount.
struct CorteCampo {
    bool digitos = false;
    bool sinal = false;
    bool algum() const { return digitos || sinal; }
};
// The same, telling what was cut (`corte` may be null).
void FormataCampo(QString &destino, QChar tipo, QStringView valor, int tamanho, CorteCampo *corte);

QString SoNumeros(QStringView texto);
QString TiraEnter(QStringView texto);
bool ExisteCampo(const Dataset &tabela, const QString &campo);
