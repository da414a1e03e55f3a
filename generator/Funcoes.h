#pragma once

#include <QString>
#include <QStringView>

class Dataset;

// Fixed-width formatting of one field of the period file. Types (any case):
//   "D" date dd/mm/yyyy -> ddmmyyyy ("00000000" for an empty value)
//   "V" money -> cents, digits only, right-aligned with zeros (sign dropped)
//   "S" text  -> cut to the width, blank-padded on the right
//   "I" digits of the value, cut to the width, zero-padded on the left
// Raises ErroConversao for a "D" that is not a date or a "V" that is not a number.
QString FormataCampo(QChar tipo, QStringView valor, int tamanho);
// Same, appended to `destino` (the hot path of the record writers).
void FormataCampo(QString &destino, QChar tipo, QStringView valor, int tamanho);

QString SoNumeros(QStringView texto);
QString TiraEnter(QStringView texto);
bool ExisteCampo(const Dataset &tabela, const QString &campo);
