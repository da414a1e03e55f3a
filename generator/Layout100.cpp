/*
 * Ties each record-100 field to the source of its text: a work column, one of two running
 * counters, or a fixed text. Column names are derived from the numbers in the layout table, so the
 * lookups by column and by amount walk that same table. Linha100 puts the counters into fields 2
 * and 6 before its base class builds the line.
 */
#include "generator/Layout100.h"

#include "config/Erro.h"

#include <vector>

namespace {

QString nomeColuna(const CampoRegistro &c)
{
    return c.numero == 21 ? QStringLiteral("c21e22") : QStringLiteral("c%1").arg(c.numero);
}

} // namespace

namespace Layout100 {

std::span<const CampoRegistro> campos()
{
    const auto cs = LayoutRegistro::r100().campos();
    Q_ASSERT(int(cs.size()) == NumeroCampos);
    return cs;
}

const CampoRegistro &campo(int numero) { return LayoutRegistro::r100().campo(numero == 22 ? 21 : numero); }

OrigemCampo100 origem(const CampoRegistro &c)
{
    if (c.ehFixo())
        return OrigemCampo100::Fixo;
    if (c.numero == 2)
        return OrigemCampo100::Sequencia;
    if (c.numero == 6)
        return OrigemCampo100::SequenciaContabil;
    return OrigemCampo100::Coluna;
}

// Counters and fixed fields are skipped, so "c2" and "c6" give -1 although fields 2 and 6 exist.
int indiceColuna(QStringView coluna)
{
    const auto cs = campos();
    for (int i = 0; i < int(cs.size()); ++i)
        if (origem(cs[size_t(i)]) == OrigemCampo100::Coluna
            && coluna.compare(nomeColuna(cs[size_t(i)]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ordemValor(int numero)
{
    // Read for every amount of every row: worked out once.
    static const std::vector<int> ordem = [] {
        // Indexed by field number, hence 65 slots for 0 to 64; -1 marks a field that is no amount.
        // Field 48, third amount in line order, gets 2.
        std::vector<int> r(65, -1);
        int k = 0;
        for (const CampoRegistro &c : campos())
            if (c.valor())
                r[size_t(c.numero)] = k++;
        return r;
    }();
    const int k = (numero >= 1 && numero < int(ordem.size())) ? ordem[size_t(numero)] : -1;
    if (k < 0)
        throw Erro(QStringLiteral("Campo %1 não é um valor.").arg(numero));
    return k;
}

} // namespace Layout100

void Linha100::numera(int sequencia, qint64 sequenciaContabil)
{
    valor(2, QString::number(sequencia));
    valor(6, QString::number(sequenciaContabil));
}

QString Linha100::monta(int sequencia, qint64 sequenciaContabil)
{
    numera(sequencia, sequenciaContabil);
    return LinhaRegistro::monta();
}
