#pragma once

// The layouts of the five records of the period file (000, 010, 020, 100,
// 999), each declared once as a table of fields that covers the line's 1200
// positions without gap or overlap. The writers build their lines from these
// tables; a reader of a finished line cuts it with the same tables.
//
// Reading a finished line:
//
//   const LayoutRegistro *l = LayoutRegistro::doTipo(linha.left(3));   // nullptr: unknown record
//   for (const CampoRegistro &c : l->campos()) {
//       QStringView texto = l->corta(linha, c);          // the field's characters
//       bool bom = LayoutRegistro::conforme(c, texto);   // digits for I and V, a date for D, the fixed text
//       ... c.numero, c.nome, c.inicio, c.fim(), c.tamanho, c.formato ...
//   }
//   QString data = LayoutRegistro::r000().texto(linha, 10);   // a field by its number
//
// Building a line (LinhaRegistro):
//
//   LinhaRegistro l(LayoutRegistro::r999());
//   l.valor(2, QString::number(sequencia));   // raw value, formatted by the field's format
//   QString linha = l.monta();                // 1200 characters, fixed texts included
//
// Positions count characters, which are bytes in the Windows-1252 file.
// Formats are those of FormataCampo: 'I' digits zero-padded on the left,
// 'V' an amount in cents zero-padded, 'S' text blank-padded on the right,
// 'D' a date ddmmyyyy ("00000000" when empty).

#include "generator/AlteracaoCampo.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>
#include <vector>

struct CampoRegistro {
    int numero;          // number in the court's layout, from 1; 0 for the blank filler and the end mark
    const char *nome;    // short name shown to the user (UTF-8)
    int inicio;          // first position, from 1
    int tamanho;         // width in characters
    char formato;        // 'I', 'V', 'S' or 'D'
    const char *fixo;    // text the field always holds (blank-padded), or nullptr when it carries data

    int fim() const { return inicio + tamanho - 1; }
    bool valor() const { return formato == 'V'; }
    bool ehFixo() const { return fixo != nullptr; }
    QString rotulo() const;   // "7 - Data do lançamento"; the name alone for number 0
};

class LayoutRegistro {
public:
    static constexpr int TamanhoLinha = 1200;

    LayoutRegistro(const char *tipo, std::span<const CampoRegistro> campos);

    // The five records.
    static const LayoutRegistro &r000();
    static const LayoutRegistro &r010();
    static const LayoutRegistro &r020();
    static const LayoutRegistro &r100();
    static const LayoutRegistro &r999();
    static std::span<const LayoutRegistro *const> todos();
    // The layout of a record type ("000".."999"); nullptr when there is none.
    static const LayoutRegistro *doTipo(QStringView tipo);

    QString tipo() const { return QString::fromLatin1(m_tipo); }
    // Every field in line order.
    std::span<const CampoRegistro> campos() const { return m_campos; }
    // Index in campos() of a field number; -1 when the record has none.
    int indice(int numero) const;
    // The field of a number; raises Erro when the record has none.
    const CampoRegistro &campo(int numero) const;

    // The characters of a field in a finished line (shorter when the line is).
    static QStringView corta(QStringView linha, const CampoRegistro &c);
    QString texto(QStringView linha, int numero) const { return corta(linha, campo(numero)).toString(); }
    // Whether a field's text has the form its format gives: the fixed text;
    // only digits for I and V; a valid date ddmmyyyy or "00000000" for D.
    static bool conforme(const CampoRegistro &c, QStringView texto);

    // Formats one value into the field (the fixed text for a fixed field).
    static void formata(QString &destino, const CampoRegistro &c, QStringView valor);

    // What is wrong with the table: positions not covering 1..1200 once each,
    // repeated numbers, unknown formats, fixed text wider than its field, a
    // line not ending in "*". Empty when the table is sound.
    QStringList problemas() const;

private:
    const char *m_tipo;
    std::span<const CampoRegistro> m_campos;
    std::vector<int> m_indices;   // by field number
};

// One line built field by field. Every field starts at its empty value
// (zeros for I and V, blanks for S, "00000000" for D), fixed fields hold
// their text.
class LinhaRegistro {
public:
    explicit LinhaRegistro(const LayoutRegistro &layout);

    // Raw value, formatted with the field's format and width when the line is built.
    void valor(int numero, const QString &v);
    // Text already in final form: cut or blank-padded to the width.
    void formatado(int numero, const QString &v);
    // The sign of the amount in field `numero` is carried by the line's side
    // (a negative went to the other side): dropping it is no loss.
    void sinalNoLado(int numero);
    void limpa();

    QString monta() const;
    void monta(QString &destino) const;
    const LayoutRegistro &layout() const { return m_layout; }
    // What the fields' rules changed in the values of the last line built.
    const AlteracoesLinha &alteracoes() const { return m_alteracoes; }

private:
    const LayoutRegistro &m_layout;
    std::vector<QString> m_valores;
    std::vector<bool> m_pronto;
    std::vector<bool> m_sinalNoLado;
    mutable AlteracoesLinha m_alteracoes;
};
