/*
 * Turns typed text, scaled integers and doubles into one textual form, then compares or displays
 * it by working on its digits. compara splits both texts into sign, whole part and fraction
 * through separa and leaves the ranking to comparaModulo. compara and formataBrasileiro do not
 * validate, so user input goes through normaliza first.
 */
#include "data/Decimal.h"

#include <charconv>
#include <iterator>
#include <memory>
#include <cmath>

namespace Decimal {

namespace {
inline bool ehDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Both views point into the text given to separa, so that text must outlive them.
struct Partes {
    bool negativo = false;
    QStringView inteira;  // without leading zeros
    QStringView fracao;   // without trailing zeros
};

Partes separa(QStringView t)
{
    Partes p;
    if (!t.isEmpty() && t.front() == QLatin1Char('-')) {
        p.negativo = true;
        t = t.mid(1);
    }
    qsizetype ponto = t.indexOf(QLatin1Char('.'));
    QStringView i = ponto < 0 ? t : t.left(ponto);
    QStringView f = ponto < 0 ? QStringView() : t.mid(ponto + 1);
    // "007.50" splits into "7" and "5"; a zero whole part becomes empty.
    while (!i.isEmpty() && i.front() == QLatin1Char('0'))
        i = i.mid(1);
    while (!f.isEmpty() && f.back() == QLatin1Char('0'))
        f.chop(1);
    p.inteira = i;
    p.fracao = f;
    if (i.isEmpty() && f.isEmpty())
        p.negativo = false; // -0 is 0
    return p;
}

int comparaModulo(const Partes &a, const Partes &b)
{
    // With leading zeros gone, the longer whole part is the larger: "10" beats "9", which
    // character order alone would reverse.
    if (a.inteira.size() != b.inteira.size())
        return a.inteira.size() < b.inteira.size() ? -1 : 1;
    if (int c = a.inteira.compare(b.inteira))
        return c < 0 ? -1 : 1;
    // Fractions align at the point, so character order is numeric order: "5" ranks above "45", and
    // its prefix "4" below it.
    if (int c = a.fracao.compare(b.fracao))
        return c < 0 ? -1 : 1;
    return 0;
}
} // namespace

bool normaliza(QStringView texto, QString &saida)
{
    QStringView t = texto.trimmed();
    bool negativo = false;
    if (!t.isEmpty() && (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+'))) {
        negativo = t.front() == QLatin1Char('-');
        t = t.mid(1);
    }
    qsizetype inteiros = 0;
    while (inteiros < t.size() && ehDigito(t[inteiros]))
        ++inteiros;
    QStringView fracao;
    if (inteiros < t.size()) {
        QChar sep = t[inteiros];
        if (sep != QLatin1Char(',') && sep != QLatin1Char('.'))
            return false;
        fracao = t.mid(inteiros + 1);
        for (QChar c : fracao)
            if (!ehDigito(c))
                return false;
    }
    // A lone sign or separator has no digits and fails; "5," passes as "5" and ",5" as "0.5".
    if (inteiros == 0 && fracao.isEmpty())
        return false;
    // Written only after every check, so a false return leaves saida as it was.
    saida.clear();
    saida.reserve(t.size() + 2);
    if (negativo)
        saida += QLatin1Char('-');
    if (inteiros == 0)
        saida += QLatin1Char('0');
    else
        saida += t.left(inteiros);
    if (!fracao.isEmpty()) {
        saida += QLatin1Char('.');
        saida += fracao;
    }
    return true;
}

QString deEscalado(qlonglong valor, int escala)
{
    if (escala <= 0)
        return QString::number(valor) + QString(-escala, QLatin1Char('0'));
    // Written from the right into a buffer: the fraction's digits, the
    // point, the whole part (at least "0"), the sign; one allocation.
    // The unsigned magnitude keeps the smallest qlonglong safe.
    const bool negativo = valor < 0;
    unsigned long long m = negativo ? 0ULL - static_cast<unsigned long long>(valor)
                                    : static_cast<unsigned long long>(valor);
    char16_t local[48];
    std::unique_ptr<char16_t[]> grande;
    const qsizetype tamanho = qsizetype(escala) + 24;
    char16_t *buf = local;
    if (tamanho > qsizetype(std::size(local))) {
        grande.reset(new char16_t[size_t(tamanho)]);
        buf = grande.get();
    }
    char16_t *fim = buf + tamanho, *p = fim;
    // Zeros pad once m runs out: (-5, 2) writes "5", "0", the point, "0" and the sign, giving
    // "-0.05".
    for (int k = 0; k < escala; ++k, m /= 10)
        *--p = char16_t(u'0' + m % 10);
    *--p = u'.';
    do {
        *--p = char16_t(u'0' + m % 10);
        m /= 10;
    } while (m);
    if (negativo)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar *>(p), fim - p);
}

QString deDouble(double valor)
{
    if (!std::isfinite(valor))
        return QString::number(valor);
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed);
    if (r.ec != std::errc())
        return QString::number(valor, 'g', 17);
    return QString::fromLatin1(buf, r.ptr - buf);
}

int compara(QStringView a, QStringView b)
{
    Partes pa = separa(a), pb = separa(b);
    if (pa.negativo != pb.negativo)
        return pa.negativo ? -1 : 1;
    int c = comparaModulo(pa, pb);
    // Among negatives the larger magnitude is the smaller value: -2 against -1 gives 1, returned
    // as -1.
    return pa.negativo ? -c : c;
}

QString formataBrasileiro(QStringView canonico)
{
    QString t = canonico.trimmed().toString();
    // The sign comes off first so that grouping counts digits only; otherwise "-123" would become
    // "-.123".
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo)
        t.remove(0, 1);
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    QString inteiros = ponto < 0 ? t : t.left(ponto);
    if (inteiros.isEmpty())
        inteiros = QStringLiteral("0");
    // Going from the right keeps the positions still to visit unshifted: "1234567" gets points at
    // 4, then 1, giving "1.234.567".
    for (qsizetype i = inteiros.size() - 3; i > 0; i -= 3)
        inteiros.insert(i, QLatin1Char('.'));
    QString r = (negativo ? QStringLiteral("-") : QString()) + inteiros;
    if (ponto >= 0)
        r += QLatin1Char(',') + t.mid(ponto + 1);
    return r;
}

} // namespace Decimal
