#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <span>

// The layout of record 100 (accounting entries): one table of fields that
// both the work-table writer and the initial-budget source follow. Positions
// count characters, which are bytes in the Windows-1252 file.

enum class OrigemCampo100 {
    Coluna,            // a work column ("c8", "c21e22")
    Sequencia,         // counter: line number in the file
    SequenciaContabil, // counter: accounting sequence number
    Fixo               // fixed text (the blank filler, the end mark "*")
};

struct CampoLayout100 {
    int numero;           // field number; 21 stands for fields 21-22; 0 for the filler and the end mark
    int posicao;          // first position, from 1
    int tamanho;          // width in characters
    char formato;         // FormataCampo type 'I', 'S', 'V'; 'L' = copied as stored (cut/padded to width)
    OrigemCampo100 origem;
    const char *texto;    // work column name, or the fixed text
    bool valor() const { return formato == 'V'; }
};

namespace Layout100 {
constexpr int TamanhoLinha = 1200;
constexpr int NumeroCampos = 65;     // 63 fields (21-22 counted once), the filler, the end mark

// Every field in line order.
std::span<const CampoLayout100> campos();
// The field of a number (1..64; 21 and 22 both give the shared 21-22 field).
// Raises Erro for a number that is not in the layout.
const CampoLayout100 &campo(int numero);
// Index in campos() of a work column ("c13", "C21E22"), without regard to
// case; -1 when no field is fed by that column.
int indiceColuna(QStringView coluna);
// Formats one value with the field's format and width (the fixed text for
// the filler and the end mark; 'L' is cut and blank-padded to the width).
void formata(QString &destino, const CampoLayout100 &c, QStringView valor);
}

// One complete record-100 line built from raw values by field number, for
// writers that do not go through the work table (the initial-budget source).
// Every field starts at its empty value (zeros for I and V, blanks for S),
// field 1 starts as "100".
//
//   Linha100 l;
//   l.valor(4, esfera); l.valor(13, valorTexto);            // formatted by the layout
//   l.formatado(7, FormataCampo('D', data, 8));            // already in final form
//   gerador.Grava(l.monta(gerador.Sequencia, gerador.SequenciaContabil));
class Linha100 {
public:
    Linha100();
    // Raw value, formatted with the field's format and width when the line is built.
    void valor(int numero, const QString &v);
    // Text already in final form; it is cut or blank-padded to the width.
    void formatado(int numero, const QString &v);
    // Back to empty values.
    void limpa();
    // The 1200-character line; fields 2 and 6 from the counters.
    QString monta(int sequencia, int sequenciaContabil) const;
    void monta(QString &destino, int sequencia, int sequenciaContabil) const;

private:
    std::array<QString, Layout100::NumeroCampos> m_valores;
    std::array<bool, Layout100::NumeroCampos> m_pronto{};
};
