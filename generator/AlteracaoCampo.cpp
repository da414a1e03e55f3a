/*
 * Works out what a field lost when it was formatted and words each loss for the log in Portuguese.
 * A caller that already has the formatted field goes straight to ConfereCampo; a raw amount goes
 * through ConfereValor, which formats it only when a quick scan cannot rule out a loss. Both
 * append to the caller's list, and DescricaoAlteracao later turns an entry and its line number
 * into the message.
 */
#include "generator/AlteracaoCampo.h"

#include "config/Windows1252.h"
#include "generator/Funcoes.h"
#include "generator/LayoutRegistro.h"

namespace {

// The start of a text shown in the log: enough to find it in the source.
constexpr int InicioTexto = 60;

QString inicio(QStringView t)
{
    const QStringView s = t.trimmed();
    return s.size() > InicioTexto ? s.left(InicioTexto).toString() + QStringLiteral("...") : s.toString();
}

} // namespace

bool ForaDoWindows1252(QStringView texto)
{
    // OR-ing the bits above the low seven of every unit leaves zero only for pure ASCII, so one
    // pass without branches settles the common case.
    char16_t alto = 0;
    for (QChar c : texto)
        alto |= char16_t(c.unicode() & 0xFF80);
    if (!alto)   // ASCII: nearly every text
        return false;
    // Only units from 0x80 up are tested, since a real question mark (0x3F) also encodes to '?'
    // and is no loss.
    for (QChar c : texto)
        if (c.unicode() >= 0x80 && ByteWindows1252(c.unicode()) == '?')
            return true;
    return false;
}

void ConfereCampo(AlteracoesLinha &alteracoes, const CampoRegistro &c, QStringView valor, QStringView gravado,
                  const CorteCampo &corte, bool sinalNoLado)
{
    using Tipo = AlteracaoCampo::Tipo;
    if (c.formato == 'S' && ForaDoWindows1252(gravado))
        alteracoes.push_back({Tipo::Caractere, c.numero, inicio(valor), inicio(gravado)});
    // Cut digits take precedence: an amount both cut and stripped of its sign is logged once, as
    // Digitos.
    if (corte.digitos)
        alteracoes.push_back({Tipo::Digitos, c.numero, valor.trimmed().toString(), gravado.toString()});
    else if (corte.sinal && !sinalNoLado)
        alteracoes.push_back({Tipo::Sinal, c.numero, valor.trimmed().toString(), gravado.toString()});
}

void ConfereValor(AlteracoesLinha &alteracoes, const CampoRegistro &c, QStringView valor, bool sinalNoLado)
{
    // "#0.00" of a positive amount with up to tamanho - 4 whole digits fits.
    int inteiros = 0;
    // With tamanho 18, up to 14 whole digits pass: 14 digits, a separator and 2 decimals make 17
    // characters. A minus sign or a 15th digit sends the value to FormataCampo, which decides;
    // leading zeros count too, which at worst formats a value for nothing.
    bool curto = true;
    for (QChar ch : valor) {
        const char16_t u = ch.unicode();
        if (u == u'.' || u == u',')
            break;
        if (u == u'-') {
            curto = false;
            break;
        }
        if (u >= u'0' && u <= u'9' && ++inteiros > c.tamanho - 4) {
            curto = false;
            break;
        }
    }
    if (curto)
        return;
    QString gravado;
    CorteCampo corte;
    FormataCampo(gravado, QChar::fromLatin1(c.formato), valor, c.tamanho, &corte);
    ConfereCampo(alteracoes, c, valor, gravado, corte, sinalNoLado);
}

QString DescricaoAlteracao(const LayoutRegistro &layout, const AlteracaoCampo &a, int linha)
{
    const CampoRegistro &c = layout.campo(a.campo);
    const QString onde = QStringLiteral("Registro %1, linha %2, campo %3 (posições %4-%5): ")
                             .arg(layout.tipo())
                             .arg(linha)
                             .arg(c.rotulo())
                             .arg(c.inicio)
                             .arg(c.fim());
    switch (a.tipo) {
    case AlteracaoCampo::Tipo::Caractere:
        return onde + QStringLiteral("o texto \"%1\" tem caracteres que o Windows-1252 não representa, gravados como \"?\".")
                          .arg(a.original);
    case AlteracaoCampo::Tipo::Digitos:
        return onde + QStringLiteral("o valor %1 tem mais dígitos que as %2 posições do campo e foi gravado cortado: %3.")
                          .arg(a.original)
                          .arg(c.tamanho)
                          .arg(a.gravado);
    case AlteracaoCampo::Tipo::Sinal:
        // Both texts go in one arg() call, so a percent sign in the first is not taken as a place
        // for the second.
        return onde + QStringLiteral("o valor %1 é negativo e o campo não tem sinal; foi gravado sem ele: %2.")
                          .arg(a.original, a.gravado);
    }
    return onde;
}

QString ResolverAlteracao(const AlteracaoCampo &a)
{
    switch (a.tipo) {
    case AlteracaoCampo::Tipo::Caractere:
        return QStringLiteral("Troque os caracteres no cadastro de origem e gere o arquivo novamente.");
    case AlteracaoCampo::Tipo::Digitos:
    case AlteracaoCampo::Tipo::Sinal:
        break;
    }
    return QStringLiteral("Confira o valor no cadastro ou lançamento de origem e gere o arquivo novamente.");
}
