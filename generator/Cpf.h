#pragma once

#include <QString>

// A CPF is valid when it is exactly eleven digits whose last two are the
// modulo-11 check digits of the ones before them. Numbers made of one
// repeated digit pass the arithmetic but are never issued, so they are refused.
bool cpfValido(const QString &onzeDigitos);

// Eleven digits as people read a CPF, 000.000.000-00; anything else as it is.
QString cpfPontuado(const QString &cpf);
