#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>
#include <QVector>
#include <initializer_list>
#include <utility>

// Building blocks of the record-100 source statements.
//
// A source statement is the UNION ALL of a debit branch and a credit branch
// over the journal CONDIA_TCE (alias A). The debit branch keeps the rows with
// "A.DEBIT <> 0", the credit branch those with "A.CREDI <> 0"; apart from that
// the branches only differ where a column or a join says so. Each branch is:
//
//   SELECT <columns> FROM CONDIA_TCE A <joins> <condition>
//     AND <amount test> <run filter> <grouping>
//
// and the order clause follows the credit branch, ordering the whole union.

// One piece that may read differently in the credit branch: a column of the
// select list (with its result name) or a join.
struct Trecho {
    QString nome;      // result column name (empty for a join)
    QString debito;    // text in the debit branch
    QString credito;   // text in the credit branch; empty = same as debito

    Trecho() = default;
    Trecho(QString n, QString d, QString c = {})
        : nome(std::move(n)), debito(std::move(d)), credito(std::move(c)) {}
    const QString &doRamo(bool ramoCredito) const
    {
        return ramoCredito && !credito.isEmpty() ? credito : debito;
    }
};

// A join in both branches, or differing between them.
inline Trecho Juncao(const QString &ambos, const QString &credito = {})
{
    return Trecho({}, ambos, credito);
}

// One WHEN of a CASE built from a table of (test, result) rows.
struct Caso {
    QString teste;
    QString resultado;   // SQL literal or expression, e.g. "'3001'"
};

// "CASE WHEN t1 THEN r1 WHEN t2 THEN r2 ... [ELSE e] END AS alias"
QString ExpressaoCaso(const QVector<Caso> &casos, const QString &senao, const QString &alias);
// Maps a column through a table of values:
// "CASE WHEN col = 'v1' THEN 'r1' ... ELSE 'outro' END AS alias". Several
// values may share one result ("a", "b" -> "r" gives "col IN ('a','b')").
struct Mapa {
    QStringList valores;
    QString resultado;
};
QString ExpressaoMapa(const QString &coluna, const QVector<Mapa> &mapa, const QString &outro,
                      const QString &alias);

// "GROUP BY 1,2,...,n": the first n columns of the select list, by position.
QString AgrupaPosicoes(int n);

// SQL text with `?` placeholders and the values bound to them, in the order
// the placeholders appear: what a value from the run or from the user needs
// to reach the database without being pasted into the text.
struct ComandoSql {
    QString texto;
    QVariantList valores;
};

class ComandoFonte {
public:
    QVector<Trecho> colunas;     // the select list, in order
    QVector<Trecho> juncoes;     // the joins, in order
    QString condicao;            // "WHERE ...", before the amount test
    QString agrupamento;         // "GROUP BY ...", or empty
    QString ordem;               // "ORDER BY ...", or empty

    // The whole statement with `filtro` (a condition beginning with "AND",
    // or empty) right after the amount test of each branch.
    QString monta(const QString &filtro) const;
    // The same with a filter that has placeholders: its values are bound in
    // each branch, the debit branch's first.
    ComandoSql monta(const ComandoSql &filtro) const;
    // One branch alone (what monta() joins).
    QString ramo(bool credito, const QString &filtro) const;
    // Position (1-based) of a result column, 0 when absent.
    int posicao(const QString &nome) const;
};

// The source-row column catalogue: the expression every source uses for a
// column unless it has one of its own. Names are those the row processor reads.
namespace Catalogo {

// Every column the row processor reads from a source row, by the name the
// source's statement gives it (the catalogue's expressions below are keyed
// by the same names).
enum Coluna : int {
    ESFERA, ORGAO, DATA_LANCAMENTO, EVENTO, EVEN, GREVEN, CONTA, OPERACAO, VALOR, HISTORICO,
    COMPLEMENTO, VINCULO, TIPO_ORCAMENTO, ADM, FUNCAO, SUBFUNCAO, PROGRAMA, NOME_PROGRAMA, PROJATIV,
    NOME_PROJATIV, FONTE, FICHA, TIPO_ALTERACAO, LEI, DATA_LEI, DECRETO, DATA_DECRETO,
    NUMERO_DOCUMENTO, TIPO_DOCUMENTO, CPF_CNPJ, NOME_CREDOR, TIPO_EMPENHO, MODALIDADE_LICITACAO,
    TIPO_LICITACAO, NUMERO_LICITACAO, DATA_LICITACAO, OBJETO, APURACAO, PUBLICACAO, DATA_PUBLICACAO,
    VALOR_ADJUDICADO, TIPO_DOC_FISCAL, SERIE_NOTA, NUMERO_NOTA, DATA_NOTA, ICMS_NOTA, ICMS_RETIDO,
    SERIE_SELO, NUMERO_SELO, PERIODO_REFERENCIA, CFOP, ISS_NOTA, INSS_NOTA, VALIDADE_NOTA, BANCO,
    AGENCIA, CONTA_CORRENTE, TIPO_TRANSACAO, NUMERO_TRANSACAO, EMPRESA, CATEC, CODRE, NumColunas
};
// The name of a column ("ESFERA").
QString nome(Coluna c);
// The column of a name, without regard to case; NumColunas when none.
Coluna deNome(QStringView nome);

// The catalogue's column of that name (debit and credit forms). Raises Erro for
// a name the catalogue does not hold: the caller has to give its own expression.
Trecho coluna(const QString &nome);

// A select list: the named columns in order, each taken from `proprias` when
// it is there (matched by name, without regard to case), else from the
// catalogue.
QVector<Trecho> selecao(const QStringList &nomes, const QVector<Trecho> &proprias = {});

// The commitment's first invoice (alias N). The invoice columns of the
// catalogue read from it and take their value through MAX: a source that
// names one of them joins this and groups its rows by the journal row's
// commitment (A.PKEMP).
extern const Trecho JUNCAO_NOTA;

// Expressions shared by several sources but outside the general catalogue.
// The revenue budget type: "20" for revenue codes beginning with 12, "30" for
// those beginning with 2, else "10" (also without a revenue allocation).
extern const QString TIPO_ORCAMENTO_RECEITA;

} // namespace Catalogo
