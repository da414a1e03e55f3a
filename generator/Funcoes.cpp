#include "generator/Funcoes.h"

#include "config/Erro.h"
#include "data/Dataset.h"

#include <algorithm>

namespace {

inline bool ehDigito(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

QStringView semBrancos(QStringView v)
{
    qsizetype i = 0, f = v.size();
    while (i < f && v[i] == u' ')
        ++i;
    while (f > i && v[f - 1] == u' ')
        --f;
    return v.mid(i, f - i);
}

// `n` blanks from `p` on, copied from a row of them.
inline void poeBrancos(QChar *p, qsizetype n)
{
    static const QString linha(256, QLatin1Char(' '));
    for (; n > linha.size(); n -= linha.size(), p += linha.size())
        std::copy_n(linha.constData(), linha.size(), p);
    std::copy_n(linha.constData(), n, p);
}

// Room for `n` more characters at the end of `destino`; returns where they go.
inline QChar *abre(QString &destino, qsizetype n)
{
    const qsizetype base = destino.size();
    destino.resize(base + n);
    return destino.data() + base;
}

// A whole number kept as its decimal digits, most significant first, without
// zeros in front (zero has none). Amounts reach 34 digits with their four
// decimals, more than any integer type every compiler of the program takes.
class Digitos {
public:
    // this * 10 + digito
    void anexa(int digito)
    {
        if (m_n > 0 || digito != 0)
            m_d[m_n++] = char(digito);
    }
    void incrementa()
    {
        int i = m_n - 1;
        for (; i >= 0 && m_d[i] == 9; --i)
            m_d[i] = 0;
        if (i >= 0) {
            ++m_d[i];
            return;
        }
        for (int j = m_n; j > 0; --j)
            m_d[j] = m_d[j - 1];
        m_d[0] = 1;
        ++m_n;
    }
    bool impar() const { return m_n > 0 && (m_d[m_n - 1] & 1); }
    bool zero() const { return m_n == 0; }
    // Divides by 100; the remainder.
    int divide100()
    {
        int resto = 0;
        for (int k = 0; k < 2 && m_n > 0; ++k)
            resto += m_d[--m_n] * (k == 0 ? 1 : 10);
        return resto;
    }
    int tamanho() const { return m_n; }
    // The digit `i` places from the right (0: units); zero beyond the number.
    int daDireita(int i) const { return i < m_n ? m_d[m_n - 1 - i] : 0; }

private:
    char m_d[40] = {};
    int m_n = 0;
};

[[noreturn]] void dataInvalida(QStringView valor)
{
    throw ErroConversao(QStringLiteral("'%1' não é uma data válida").arg(valor));
}

[[noreturn]] void numeroInvalido(QStringView valor)
{
    throw ErroConversao(QStringLiteral("'%1' não é um valor numérico válido").arg(valor));
}

// dd/mm/yyyy (day and month with one or two digits) -> ddmmyyyy.
void formataData(QString &destino, QStringView valor)
{
    if (valor.isEmpty()) {
        QChar *p = abre(destino, 8);
        for (int i = 0; i < 8; ++i)
            p[i] = u'0';
        return;
    }
    int partes[3] = {0, 0, 0};
    int digitos[3] = {0, 0, 0};
    int k = 0;
    for (QChar c : valor) {
        if (ehDigito(c)) {
            if (++digitos[k] > (k == 2 ? 4 : 2))
                dataInvalida(valor);
            partes[k] = partes[k] * 10 + (c.unicode() - u'0');
        } else if (c == u'/' && k < 2 && digitos[k] > 0) {
            ++k;
        } else {
            dataInvalida(valor);
        }
    }
    if (k != 2 || digitos[2] != 4)
        dataInvalida(valor);
    const int dia = partes[0], mes = partes[1], ano = partes[2];
    static const int diasMes[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
    if (ano < 1 || mes < 1 || mes > 12 || dia < 1 || dia > diasMes[mes - 1] + (mes == 2 && bissexto ? 1 : 0))
        dataInvalida(valor);
    QChar *p = abre(destino, 8);
    p[0] = QChar(u'0' + dia / 10);
    p[1] = QChar(u'0' + dia % 10);
    p[2] = QChar(u'0' + mes / 10);
    p[3] = QChar(u'0' + mes % 10);
    p[4] = QChar(u'0' + ano / 1000);
    p[5] = QChar(u'0' + ano / 100 % 10);
    p[6] = QChar(u'0' + ano / 10 % 10);
    p[7] = QChar(u'0' + ano % 10);
}

// Money: read as a fixed-point number with four decimals, written "#0.00"
// (halves to the even cent, on the exact value), cut to the width, then
// separators and sign dropped and zeros put in front.
void formataValor(QString &destino, QStringView valor, int tamanho, CorteCampo *corte)
{
    QStringView t = semBrancos(valor);
    bool negativo = false;
    Digitos v4; // the value in units of 0.0001
    if (!t.isEmpty()) {
        qsizetype i = 0;
        if (t[0] == u'-' || t[0] == u'+') {
            negativo = t[0] == u'-';
            ++i;
        }
        int inteiros = 0, decimais = 0;
        while (i < t.size() && ehDigito(t[i])) {
            if (++inteiros > 30)
                numeroInvalido(valor);
            v4.anexa(t[i].unicode() - u'0');
            ++i;
        }
        // Fourth decimal, then the digits beyond it decide the rounding.
        int depois = 0; // 0 none, 1 below half, 2 exactly half, 3 above half
        if (i < t.size() && (t[i] == u',' || t[i] == u'.')) {
            ++i;
            while (i < t.size() && ehDigito(t[i])) {
                const int dg = t[i].unicode() - u'0';
                if (decimais < 4) {
                    v4.anexa(dg);
                } else if (decimais == 4) {
                    depois = dg > 5 ? 3 : (dg == 5 ? 2 : (dg > 0 ? 1 : 0));
                } else if (dg > 0 && depois == 2) {
                    depois = 3;
                }
                ++decimais;
                ++i;
            }
        }
        if (i != t.size() || inteiros + decimais == 0)
            numeroInvalido(valor);
        for (int d = decimais; d < 4; ++d)
            v4.anexa(0);
        if (depois == 3 || (depois == 2 && v4.impar()))
            v4.incrementa();
    }
    Digitos &centavos = v4;
    const int resto = centavos.divide100();
    if (resto > 50 || (resto == 50 && centavos.impar()))
        centavos.incrementa();

    // "#0.00" text, at most 40 digits.
    char16_t texto[48];
    int n = 0;
    char16_t inverso[48];
    int m = 0;
    do {
        inverso[m] = char16_t(u'0' + centavos.daDireita(m));
        ++m;
    } while (m < centavos.tamanho() || m < 3);
    if (negativo && !centavos.zero())
        texto[n++] = u'-';
    for (int j = m - 1; j >= 2; --j)
        texto[n++] = inverso[j];
    texto[n++] = u'.';
    texto[n++] = inverso[1];
    texto[n++] = inverso[0];

    if (corte) {
        corte->sinal = negativo && !centavos.zero();
        corte->digitos = n > tamanho;
    }
    if (tamanho <= 0)
        return;
    const int usados = std::min(n, tamanho);
    int uteis = 0;
    for (int j = 0; j < usados; ++j)
        if (texto[j] != u'-' && texto[j] != u'.' && texto[j] != u',')
            ++uteis;
    QChar *p = abre(destino, tamanho);
    int k = 0;
    for (; k < tamanho - uteis; ++k)
        p[k] = u'0';
    for (int j = 0; j < usados; ++j)
        if (texto[j] != u'-' && texto[j] != u'.' && texto[j] != u',')
            p[k++] = QChar(texto[j]);
}

// A control character (below 0x20, and DEL) would break the line or hide in
// it: each becomes one blank, so the field keeps its width and its place.
void formataTexto(QString &destino, QStringView valor, int tamanho)
{
    if (tamanho <= 0)
        return;
    const qsizetype usa = std::min<qsizetype>(valor.size(), tamanho);
    QChar *p = abre(destino, tamanho);
    const QChar *o = valor.data();
    for (qsizetype i = 0; i < usa; ++i) {
        const char16_t u = o[i].unicode();
        p[i] = u < 0x20 || u == 0x7F ? QChar(u' ') : o[i];
    }
    poeBrancos(p + usa, tamanho - usa);
}

void formataInteiro(QString &destino, QStringView valor, int tamanho, CorteCampo *corte)
{
    if (tamanho <= 0)
        return;
    int digitos = 0;
    for (QChar c : valor)
        if (ehDigito(c) && ++digitos == tamanho)
            break;
    if (corte && digitos == tamanho) {
        int todos = 0;
        for (QChar c : valor)
            todos += ehDigito(c);
        corte->digitos = todos > tamanho;
    }
    QChar *p = abre(destino, tamanho);
    int k = 0;
    for (; k < tamanho - digitos; ++k)
        p[k] = u'0';
    for (QChar c : valor) {
        if (k == tamanho)
            break;
        if (ehDigito(c))
            p[k++] = c;
    }
}

} // namespace

void FormataCampo(QString &destino, QChar tipo, QStringView valor, int tamanho, CorteCampo *corte)
{
    char16_t t = tipo.unicode();
    if (t >= u'a' && t <= u'z')
        t = char16_t(t - (u'a' - u'A'));
    else if (t >= 0x80)
        t = tipo.toUpper().unicode();
    switch (t) {
    case u'D':
        formataData(destino, valor);
        break;
    case u'V':
        formataValor(destino, valor, tamanho, corte);
        break;
    case u'S':
        formataTexto(destino, valor, tamanho);
        break;
    case u'I':
        formataInteiro(destino, valor, tamanho, corte);
        break;
    default:
        // No other type is ever asked for; the value goes through unchanged.
        destino.append(valor);
        break;
    }
}

void FormataCampo(QString &destino, QChar tipo, QStringView valor, int tamanho)
{
    FormataCampo(destino, tipo, valor, tamanho, nullptr);
}

QString FormataCampo(QChar tipo, QStringView valor, int tamanho)
{
    QString r;
    r.reserve(std::max(tamanho, 8));
    FormataCampo(r, tipo, valor, tamanho);
    return r;
}

QString SoNumeros(QStringView texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (ehDigito(c))
            r.append(c);
    return r;
}

QString TiraEnter(QStringView texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c != u'\r' && c != u'\n')
            r.append(c);
    return r;
}

bool ExisteCampo(const Dataset &tabela, const QString &campo)
{
    return tabela.fieldIndex(campo) >= 0;
}
