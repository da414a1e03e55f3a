#pragma once

#include <QString>

class QLineEdit;
class VinculoCampos;

// A phone number input: typed with or without punctuation ("(94) 3345-1122",
// "94 33451122", "99123-4567"), stored as its digits alone, shown again as
// "(94) 3345-1122". The column and the court's field hold `digitos` digits;
// a number longer than that is refused when saving, naming the input, never
// cut.
void LigaTelefone(VinculoCampos &vinculo, QLineEdit *entrada, const QString &campo, const QString &rotulo,
                  int digitos);

// The digits of a typed number.
QString DigitosTelefone(const QString &texto);
// Digits shown as a phone number: area code in brackets, a dash before the
// last four.
QString TelefoneFormatado(const QString &digitos);
