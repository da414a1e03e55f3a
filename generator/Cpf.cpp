/*
 * Checks the two closing digits of a CPF and punctuates one for reading; the punctuation tests
 * only length and digits, so a number with wrong check digits is still formatted.
 */
#include "generator/Cpf.h"

#include <algorithm>

namespace {

// Check digit over the first `quantos` digits, weights quantos+1 down to 2.
int digitoVerificador(const QString &cpf, int quantos)
{
    int soma = 0;
    for (int i = 0; i < quantos; ++i)
        soma += cpf.at(i).digitValue() * (quantos + 1 - i);
    // For 123456789 the sum is 210 and the remainder 1, so the digit is 0: 11 - 1 would not fit
    // one digit.
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool soDigitosAscii(const QString &texto)
{
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

bool cpfValido(const QString &onzeDigitos)
{
    // Comes first because the steps below index positions 0 to 10 and count on a digit in each.
    if (onzeDigitos.size() != 11 || !soDigitosAscii(onzeDigitos))
        return false;
    if (onzeDigitos.count(onzeDigitos.at(0)) == 11)
        return false;
    return digitoVerificador(onzeDigitos, 9) == onzeDigitos.at(9).digitValue()
        && digitoVerificador(onzeDigitos, 10) == onzeDigitos.at(10).digitValue();
}

QString cpfPontuado(const QString &cpf)
{
    const QString d = cpf.trimmed();
    if (d.size() != 11 || !std::all_of(d.cbegin(), d.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return cpf;
    return d.left(3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') + d.right(2);
}
