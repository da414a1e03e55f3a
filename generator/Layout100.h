#pragma once

#include "generator/LayoutRegistro.h"

#include <QString>
#include <QStringView>
#include <span>

// Record 100 (accounting entries) as the record-100 engine sees its layout
// (LayoutRegistro::r100()): where each field's text comes from when a
// pending line is written, and the work column that feeds it ("c8",
// "c21e22").

enum class OrigemCampo100 {
    Coluna,            // a work column ("c8", "c21e22")
    Sequencia,         // counter: line number in the file (field 2)
    SequenciaContabil, // counter: accounting sequence number (field 6)
    Fixo               // fixed text (the record type, the blank filler, the end mark "*")
};

using CampoLayout100 = CampoRegistro;

namespace Layout100 {
constexpr int TamanhoLinha = LayoutRegistro::TamanhoLinha;
constexpr int NumeroCampos = 65;     // 63 fields (21-22 counted once), the filler, the end mark

// Every field in line order.
std::span<const CampoRegistro> campos();
// The field of a number (1..64; 21 and 22 both give the shared 21-22 field).
// Raises Erro for a number that is not in the layout.
const CampoRegistro &campo(int numero);
OrigemCampo100 origem(const CampoRegistro &c);
// Index in campos() of a work column ("c13", "C21E22"), without regard to
// case; -1 when no field is fed by that column.
int indiceColuna(QStringView coluna);
// Place of an amount field (13, 43, 48, 49, 54, 55) among the amounts in
// line order; raises Erro for a field that is not an amount.
int ordemValor(int numero);
// Formats one value with the field's format and width (the fixed text for a
// fixed field).
inline void formata(QString &destino, const CampoRegistro &c, QStringView valor)
{
    LayoutRegistro::formata(destino, c, valor);
}
}

// One complete record-100 line built from raw values by field number, for
// writers that do not go through the work table (the initial-budget source).
//
//   Linha100 l;
//   l.valor(4, esfera); l.valor(7, data); l.valor(13, valorTexto);   // formatted by the layout
//   l.formatado(21, projeto + numero);                              // already in final form
//   l.numera(sequencia, sequenciaContabil);
//   saida.Grava(l);
class Linha100 : public LinhaRegistro {
public:
    Linha100() : LinhaRegistro(LayoutRegistro::r100()) {}
    // Fields 2 and 6 from the counters.
    void numera(int sequencia, qint64 sequenciaContabil);
    // The 1200-character line numbered by the counters.
    QString monta(int sequencia, qint64 sequenciaContabil);
};
