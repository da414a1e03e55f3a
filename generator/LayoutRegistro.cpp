/*
 * Holds the operations the record layouts share: finding a field by number, cutting it out of a
 * finished line, testing its form, writing a value into its width and checking the table itself.
 * LayoutRegistro describes a line and keeps no values; LinhaRegistro holds one line's values, set
 * by field number in any order, and monta() appends them in table order. Fixed, ready and raw
 * fields take separate paths there, and only raw ones are checked for alterations. The layout
 * keeps a span, not a copy, so the field array must outlive it.
 */
#include "generator/LayoutRegistro.h"

#include "config/Erro.h"
#include "generator/Funcoes.h"

#include <QDate>
#include <algorithm>
#include <cstring>

namespace {

// Appends exactly `tamanho` characters: with width 5, "ABC" gains two blanks and "ABCDEF" loses
// its F. The fields after it keep their positions whatever the value's length.
void copiaAjustado(QString &destino, QStringView valor, int tamanho)
{
    const QStringView parte = valor.left(tamanho);
    destino.append(parte);
    if (parte.size() < tamanho)
        destino.resize(destino.size() + tamanho - parte.size(), QLatin1Char(' '));
}

// Accepts only ASCII 0 to 9, not the other Unicode digits. An empty text passes, so the caller
// must check the width itself.
bool soDigitos(QStringView t)
{
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString CampoRegistro::rotulo() const
{
    const QString n = QString::fromUtf8(nome);
    return numero > 0 ? QString::number(numero) + QStringLiteral(" - ") + n : n;
}

LayoutRegistro::LayoutRegistro(const char *tipo, std::span<const CampoRegistro> campos)
    : m_tipo(tipo), m_campos(campos)
{
    int maior = 0;
    for (const CampoRegistro &c : campos)
        maior = std::max(maior, c.numero);
    // Slot 0 stays unused because numbers start at 1, and -1 marks a number the record lacks. If a
    // number is repeated, the first field keeps the slot; problemas() reports the repetition.
    m_indices.assign(size_t(maior) + 1, -1);
    for (int i = 0; i < int(campos.size()); ++i)
        if (campos[size_t(i)].numero > 0 && m_indices[size_t(campos[size_t(i)].numero)] < 0)
            m_indices[size_t(campos[size_t(i)].numero)] = i;
}

int LayoutRegistro::indice(int numero) const
{
    return (numero >= 1 && numero < int(m_indices.size())) ? m_indices[size_t(numero)] : -1;
}

const CampoRegistro &LayoutRegistro::campo(int numero) const
{
    const int i = indice(numero);
    if (i < 0)
        throw Erro(QStringLiteral("Campo %1 inexistente no registro %2.").arg(numero).arg(tipo()));
    return m_campos[size_t(i)];
}

std::span<const LayoutRegistro *const> LayoutRegistro::todos()
{
    static const LayoutRegistro *const lista[] = {&r000(), &r010(), &r020(), &r100(), &r999()};
    return lista;
}

const LayoutRegistro *LayoutRegistro::doTipo(QStringView tipo)
{
    for (const LayoutRegistro *l : todos())
        if (tipo == QLatin1String(l->m_tipo))
            return l;
    return nullptr;
}

// Positions start at 1 and string indexes at 0: a field at 7 with width 8 takes indexes 6 to 13. A
// line that ends inside the field gives a shorter piece, and one that ends before it gives an
// empty view.
QStringView LayoutRegistro::corta(QStringView linha, const CampoRegistro &c)
{
    if (c.inicio - 1 >= linha.size())
        return {};
    return linha.mid(c.inicio - 1, c.tamanho);
}

namespace {

// Whether `texto` is the fixed text blank-padded to its width. Every fixed
// text of the layouts is ASCII: compared in place, without a string of its own.
bool ehTextoFixo(const CampoRegistro &c, QStringView texto)
{
    const qsizetype n = qsizetype(std::strlen(c.fixo));
    // Outside ASCII a UTF-8 character takes several bytes, so the length from strlen would not
    // count characters; such a text is decoded before it is padded and compared.
    if (!std::all_of(c.fixo, c.fixo + n, [](char b) { return static_cast<unsigned char>(b) < 0x80; })) {
        QString esperado;
        copiaAjustado(esperado, QString::fromUtf8(c.fixo), c.tamanho);
        return texto == esperado;
    }
    const qsizetype usa = std::min<qsizetype>(n, c.tamanho);
    for (qsizetype i = 0; i < usa; ++i)
        if (texto[i].unicode() != char16_t(static_cast<unsigned char>(c.fixo[i])))
            return false;
    for (qsizetype i = usa; i < texto.size(); ++i)
        if (texto[i].unicode() != u' ')
            return false;
    return true;
}

// ddmmyyyy of a real day (the checker reads millions of them).
bool dataValida(QStringView t)
{
    const auto n = [&t](int i, int k) {
        int v = 0;
        for (int j = i; j < i + k; ++j)
            v = v * 10 + (t[j].unicode() - u'0');
        return v;
    };
    const int dia = n(0, 2), mes = n(2, 2), ano = n(4, 4);
    if (ano < 1 || mes < 1 || mes > 12 || dia < 1)
        return false;
    static const int diasMes[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
    return dia <= diasMes[mes - 1] + (mes == 2 && bissexto ? 1 : 0);
}

} // namespace

bool LayoutRegistro::conforme(const CampoRegistro &c, QStringView texto)
{
    // Must come first: ehTextoFixo() indexes the text up to the field's width without checking its
    // length.
    if (texto.size() != c.tamanho)
        return false;
    if (c.ehFixo())
        return ehTextoFixo(c, texto);
    switch (c.formato) {
    case 'I':
    case 'V':
        return soDigitos(texto);
    case 'D':
        // The all-zero date has to be accepted before dataValida(), which refuses day, month and
        // year zero.
        return texto.size() == 8 && soDigitos(texto) && (texto == QLatin1String("00000000") || dataValida(texto));
    default:
        return true;
    }
}

void LayoutRegistro::formata(QString &destino, const CampoRegistro &c, QStringView valor)
{
    if (c.ehFixo()) {
        // Written for every line: an ASCII text (every fixed text of the
        // layouts) is taken as it is, without a string of its own.
        const qsizetype n = qsizetype(std::strlen(c.fixo));
        if (std::all_of(c.fixo, c.fixo + n, [](char b) { return static_cast<unsigned char>(b) < 0x80; })) {
            const qsizetype usa = std::min<qsizetype>(n, c.tamanho);
            destino.append(QLatin1StringView(c.fixo, usa));
            if (usa < c.tamanho)
                destino.resize(destino.size() + c.tamanho - usa, QLatin1Char(' '));
        } else {
            copiaAjustado(destino, QString::fromUtf8(c.fixo), c.tamanho);
        }
    } else
        FormataCampo(destino, QChar::fromLatin1(c.formato), valor, c.tamanho);
}

QStringList LayoutRegistro::problemas() const
{
    QStringList r;
    const QString nome = QStringLiteral("Registro %1: ").arg(tipo());
    // The position where the next field should start. A field at 1 with width 3 makes it 4, so a
    // following field at 5 is reported as a gap and one at 3 as an overlap.
    int proxima = 1;
    QList<int> numeros;
    for (const CampoRegistro &c : m_campos) {
        if (c.inicio != proxima)
            r << nome + QStringLiteral("%1 começa em %2, esperado %3.").arg(c.rotulo()).arg(c.inicio).arg(proxima);
        if (c.tamanho <= 0)
            r << nome + QStringLiteral("%1 sem largura.").arg(c.rotulo());
        // strchr also finds the terminating zero of "IVSD", so a zero format needs its own test.
        if (!std::strchr("IVSD", c.formato) || c.formato == 0)
            r << nome + QStringLiteral("%1 com formato desconhecido.").arg(c.rotulo());
        if (c.ehFixo() && int(std::strlen(c.fixo)) > c.tamanho)
            r << nome + QStringLiteral("%1: texto fixo maior que o campo.").arg(c.rotulo());
        if (c.numero > 0 && numeros.contains(c.numero))
            r << nome + QStringLiteral("campo %1 repetido.").arg(c.numero);
        numeros << c.numero;
        // Continues from where the field really starts, so one misplaced field does not cause a
        // message for each field after it.
        proxima = c.inicio + c.tamanho;
    }
    if (proxima != TamanhoLinha + 1)
        r << nome + QStringLiteral("os campos terminam em %1, esperado %2.").arg(proxima - 1).arg(TamanhoLinha);
    // The empty test comes first because back() and front() may not be called on an empty span.
    if (m_campos.empty() || !m_campos.back().ehFixo() || std::strcmp(m_campos.back().fixo, "*") != 0)
        r << nome + QStringLiteral("a linha não termina em \"*\".");
    if (m_campos.empty() || !m_campos.front().ehFixo() || std::strcmp(m_campos.front().fixo, m_tipo) != 0)
        r << nome + QStringLiteral("a linha não começa pelo tipo do registro.");
    return r;
}

// ============================================================================

LinhaRegistro::LinhaRegistro(const LayoutRegistro &layout)
    : m_layout(layout), m_valores(layout.campos().size()), m_pronto(layout.campos().size(), false),
      m_sinalNoLado(layout.campos().size(), false)
{
}

// Empties the values but keeps one slot per field, so the object can serve for the next line. The
// marks set by sinalNoLado() go too and must be set again.
void LinhaRegistro::limpa()
{
    for (auto &v : m_valores)
        v.clear();
    std::fill(m_pronto.begin(), m_pronto.end(), false);
    std::fill(m_sinalNoLado.begin(), m_sinalNoLado.end(), false);
}

void LinhaRegistro::sinalNoLado(int numero)
{
    // Called for its exception: without it, an index of -1 converted to size_t would write far
    // outside the vector.
    m_layout.campo(numero);
    m_sinalNoLado[size_t(m_layout.indice(numero))] = true;
}

void LinhaRegistro::valor(int numero, const QString &v)
{
    m_layout.campo(numero);   // raises for a number the record lacks
    const size_t i = size_t(m_layout.indice(numero));
    m_valores[i] = v;
    // Clears the mark an earlier formatado() left on this field, or the raw value would be copied
    // without its format. The last of the two calls wins.
    m_pronto[i] = false;
}

void LinhaRegistro::formatado(int numero, const QString &v)
{
    m_layout.campo(numero);
    const size_t i = size_t(m_layout.indice(numero));
    m_valores[i] = v;
    m_pronto[i] = true;
}

QString LinhaRegistro::monta() const
{
    QString s;
    monta(s);
    return s;
}

// Although const, it rewrites m_alteracoes on each call, so one object must not build lines on two
// threads at once, and alteracoes() must be read before the next build.
void LinhaRegistro::monta(QString &destino) const
{
    // Unlike clear(), resize(0) keeps the allocated buffer, so a caller that passes the same
    // string for many lines avoids an allocation for each.
    destino.resize(0);
    destino.reserve(LayoutRegistro::TamanhoLinha);
    m_alteracoes.clear();
    const auto campos = m_layout.campos();
    for (size_t i = 0; i < campos.size(); ++i) {
        const CampoRegistro &c = campos[i];
        if (c.ehFixo()) {
            LayoutRegistro::formata(destino, c, {});
        } else if (m_pronto[i]) {
            copiaAjustado(destino, m_valores[i], c.tamanho);
        } else {
            // Remembers where this field begins in the line, so that ConfereCampo() gets only the
            // characters just appended.
            const qsizetype antes = destino.size();
            CorteCampo corte;
            FormataCampo(destino, QChar::fromLatin1(c.formato), m_valores[i], c.tamanho, &corte);
            ConfereCampo(m_alteracoes, c, m_valores[i], QStringView(destino).mid(antes), corte, m_sinalNoLado[i]);
        }
    }
}
