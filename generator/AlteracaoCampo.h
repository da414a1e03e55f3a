#pragma once

#include <QString>
#include <QStringView>
#include <vector>

class LayoutRegistro;
struct CampoRegistro;
struct CorteCampo;

// What a field's rule changed in a value on its way to the file: a character
// Windows-1252 lacks written as "?", digits beyond the field's width cut, the
// sign of a negative amount dropped. The file keeps the layout's bytes; the
// run logs each change with its line, so the user knows what the court reads.
struct AlteracaoCampo {
    enum class Tipo : unsigned char { Caractere, Digitos, Sinal };
    Tipo tipo = Tipo::Caractere;
    int campo = 0;       // the field's number in its record
    QString original;    // the value as stored (a text: its start)
    QString gravado;     // what the field holds in the line
};

using AlteracoesLinha = std::vector<AlteracaoCampo>;

// Whether a text holds a character Windows-1252 lacks (written as "?").
bool ForaDoWindows1252(QStringView texto);

// Appends to `alteracoes` what formatting `valor` into field `c` changed:
// `gravado` is the field as formatted, `corte` what FormataCampo told.
// `sinalNoLado`: a negative amount whose sign the line's side carries (the
// line went to the other side), not a loss.
void ConfereCampo(AlteracoesLinha &alteracoes, const CampoRegistro &c, QStringView valor, QStringView gravado,
                  const CorteCampo &corte, bool sinalNoLado = false);

// The same for an amount kept raw until its line is written: formats it only
// when it could be cut or lose its sign (most amounts are short and positive).
void ConfereValor(AlteracoesLinha &alteracoes, const CampoRegistro &c, QStringView valor, bool sinalNoLado = false);

// The log's description of one change in line `linha` of record `layout`.
QString DescricaoAlteracao(const LayoutRegistro &layout, const AlteracaoCampo &a, int linha);
QString ResolverAlteracao(const AlteracaoCampo &a);
