/*
 * Builds the SQL text of the sources that read CONDIA_TCE. Catalogo::selecao() turns a source's
 * list of names into expressions, taking the source's own where given and the shared catalogue's
 * otherwise. ComandoFonte then writes the SELECT twice, once for debits and once for credits, and
 * joins the two with UNION ALL. Since grouping goes by column position, the order of the list is
 * part of the query's meaning. A separate table ties the Coluna values to the column names.
 */
#include "generator/ComandoFonte.h"

#include "config/Erro.h"

#include <QHash>

namespace {

// Each branch keeps the rows with an amount on its side. A row with both amounts appears in both
// branches; a null amount fails the comparison and drops out.
const QString DEBITO_NAO_ZERO = QStringLiteral("A.DEBIT <> 0");
const QString CREDITO_NAO_ZERO = QStringLiteral("A.CREDI <> 0");

// The commitment type: "1" ordinary, "2" estimative, "3" global. The type of
// the first commitment whose PKEMPA is the journal row's commitment counts as
// the row's own too, and the lowest of the two wins (anything else gives "1").
// That commitment is looked up once, and only when the row's own commitment is
// not ordinary (most are), instead of once for every type tried.
const QString TIPO_EMPENHO = QStringLiteral(
    "CASE WHEN G.tpem = 'OR' THEN '1' ELSE CASE MINVALUE("
    "CASE G.TPEM WHEN 'ES' THEN 2 WHEN 'GL' THEN 3 ELSE 9 END, "
    "CASE (SELECT FIRST 1 DESPES.TPEM FROM DESPES WHERE DESPES.PKEMPA = A.PKEMP) "
    "WHEN 'OR' THEN 1 WHEN 'ES' THEN 2 WHEN 'GL' THEN 3 ELSE 9 END) "
    "WHEN 2 THEN '2' WHEN 3 THEN '3' ELSE '1' END END AS TIPO_EMPENHO");

// A column of the commitment's first invoice, read from the invoice row that
// Catalogo::JUNCAO_NOTA joins. Every row of a group has the same commitment,
// hence the same invoice: MAX only takes its value through the grouping.
QString daNota(const QString &expressao, const QString &alias)
{
    return QStringLiteral("MAX(%1) as %2").arg(expressao, alias);
}

// An entry is a name and its expression; a second expression, given for OPERACAO and VALOR, is the
// credit branch's. Names must be upper case because coluna() looks them up that way. Aliases other
// than A belong to tables that the source's juncoes must bring in.
QVector<Trecho> montaCatalogo()
{
    // FONTE is joined from three parts with defaults: when the columns it reads are all null it
    // becomes '0', 1 and '00', that is "0100".
    return {
        // Entry head
        {"EMPRESA", "A.UG AS EMPRESA"},
        {"ESFERA", "CASE WHEN C.TIPO = '2' THEN '2' ELSE '1' END AS ESFERA"},
        {"ORGAO", "CAST(C.CODAUDESP AS VARCHAR(10)) AS ORGAO"},
        {"DATA_LANCAMENTO", "A.DATAE AS DATA_LANCAMENTO"},
        {"EVEN", "A.EVENTO AS EVEN"},
        {"GREVEN", "A.GRUPO AS GREVEN"},
        {"CONTA", "A.BALCO AS CONTA"},
        {"OPERACAO", "CAST('D' AS VARCHAR(1)) AS OPERACAO", "CAST('C' AS VARCHAR(1)) AS OPERACAO"},
        {"VINCULO", "CAST(NULL AS VARCHAR(10)) AS VINCULO"},
        {"VALOR", "SUM(A.DEBIT) AS VALOR", "SUM(A.CREDI) AS VALOR"},
        // Budget classification
        {"TIPO_ORCAMENTO", "B.ESFERA AS TIPO_ORCAMENTO"},
        {"ADM", "CASE WHEN C.adm = 'D' THEN '1' WHEN C.ADM = 'I' THEN '2' ELSE '9' END ADM"},
        {"FUNCAO", "COALESCE(A.CDFUNCAO,B.FUNCAO) AS FUNCAO"},
        {"SUBFUNCAO", "COALESCE(A.CDSUBFUNCAO,B.SUBFUNCAO) AS SUBFUNCAO"},
        {"PROGRAMA", "COALESCE(A.CDPROGRAMA, B.PROGRAMA) AS PROGRAMA"},
        {"PROJATIV", "COALESCE(A.CDPROJATIV,B.PROJATIV) AS PROJATIV"},
        {"NOME_PROGRAMA", "SUBSTRING(F.NOME FROM 1 FOR 100) AS NOME_PROGRAMA"},
        {"NOME_PROJATIV", "SUBSTRING(D.NOME FROM 1 FOR 100) AS NOME_PROJATIV"},
        {"FONTE", "coalesce(B.FONINDUSO, '0')||cast(COALESCE(A.FONGRUPO,B.FONGRUPO, '1') as integer)"
                  "||COALESCE(A.FONCODIGO,B.FONCODIGO, '00') AS FONTE"},
        {"FICHA", "B.FICHA AS FICHA"},
        // Creditor of the commitment
        {"CPF_CNPJ", "H.INSMF AS CPF_CNPJ"},
        {"NOME_CREDOR", "H.NOME AS NOME_CREDOR"},
        {"TIPO_EMPENHO", TIPO_EMPENHO},
        // Bid, through the commitment's process number
        {"MODALIDADE_LICITACAO", "substrinG(I.modalidade FROM 1 FOR 2) AS MODALIDADE_LICITACAO"},
        {"TIPO_LICITACAO", "substring(i.tipo_licitacao from 1 for 1) as TIPO_LICITACAO"},
        {"NUMERO_LICITACAO", "G.PROCLIC AS NUMERO_LICITACAO"},
        {"DATA_LICITACAO", "I.data_licitacao AS DATA_LICITACAO"},
        {"OBJETO", "I.objeto AS OBJETO"},
        {"APURACAO", "SUBSTRING(I.tipo_apuracao FROM 1 FOR 1) as APURACAO"},
        {"PUBLICACAO", "SUBSTRING(I.tipo_public FROM 1 FOR 1) AS PUBLICACAO"},
        {"DATA_PUBLICACAO", "I.data_public AS DATA_PUBLICACAO"},
        {"VALOR_ADJUDICADO", "I.valor_adjudic AS VALOR_ADJUDICADO"},
        // Invoice: the first NOTA row of the commitment (Catalogo::JUNCAO_NOTA)
        {"TIPO_DOC_FISCAL", "CASE WHEN MAX(N.NOTA) IS NOT NULL THEN '01' else null END  AS TIPO_DOC_FISCAL"},
        {"SERIE_NOTA", daNota("N.serie", "serie_nota")},
        {"NUMERO_NOTA", daNota("N.nota", "numero_nota")},
        {"DATA_NOTA", daNota("N.dtlan", "data_nota")},
        {"ICMS_RETIDO", daNota("N.icms_retido", "icms_retido")},
        {"ICMS_NOTA", daNota("N.icms_destacado", "icms_nota")},
        {"SERIE_SELO", daNota("N.serie_selo", "serie_selo")},
        {"NUMERO_SELO", daNota("N.numero_selo", "numero_selo")},
        {"PERIODO_REFERENCIA", daNota("extract(month from N.dtlan)||extract(year from N.dtlan)",
                                      "periodo_referencia")},
        {"CFOP", daNota("N.codigo_cfop", "cfop")},
        {"ISS_NOTA", daNota("N.iss_destacado", "iss_nota")},
        {"INSS_NOTA", daNota("N.inss_destacado", "inss_nota")},
        {"VALIDADE_NOTA", daNota("N.validade_nota", "validade_nota")},
        // Bank account of a payment
        {"AGENCIA", "L.AGENCIA"},
        {"BANCO", "L.BANCO"},
        {"CONTA_CORRENTE", "L.CONTA AS CONTA_CORRENTE"},
        {"TIPO_TRANSACAO", "'1' AS TIPO_TRANSACAO"},
        {"NUMERO_TRANSACAO", "A.NDOC AS NUMERO_TRANSACAO"},
    };
}

const QHash<QString, Trecho> &catalogo()
{
    // Built on the first call, when TIPO_EMPENHO already has its text unless that call comes from
    // another file's static initialiser.
    static const QHash<QString, Trecho> tabela = [] {
        QHash<QString, Trecho> h;
        for (const Trecho &t : montaCatalogo())
            h.insert(t.nome, t);
        return h;
    }();
    return tabela;
}

} // namespace

// The first test that holds wins, so the order of casos matters. Tests and results go in as SQL,
// without quoting. An empty senao leaves out the ELSE, and a row that matches nothing then gives
// NULL.
QString ExpressaoCaso(const QVector<Caso> &casos, const QString &senao, const QString &alias)
{
    QString s = QStringLiteral("CASE");
    for (const Caso &c : casos)
        s += QStringLiteral(" WHEN ") + c.teste + QStringLiteral(" THEN ") + c.resultado;
    if (!senao.isEmpty())
        s += QStringLiteral(" ELSE ") + senao;
    return s + QStringLiteral(" END AS ") + alias;
}

// For column T, {ES} to 2, {GL, OR} to 3 and 9 for the rest give CASE WHEN T = 'ES' THEN '2' WHEN
// T IN ('GL','OR') THEN '3' ELSE '9' END. Values are quoted as they stand, so they must hold no
// apostrophe, and each entry needs at least one value, since IN () is not valid SQL.
QString ExpressaoMapa(const QString &coluna, const QVector<Mapa> &mapa, const QString &outro,
                      const QString &alias)
{
    QVector<Caso> casos;
    for (const Mapa &m : mapa) {
        QStringList literais;
        for (const QString &v : m.valores)
            literais << QLatin1Char('\'') + v + QLatin1Char('\'');
        const QString teste = literais.size() == 1 ? coluna + QStringLiteral(" = ") + literais.first()
                                                   : coluna + QStringLiteral(" IN (") + literais.join(QLatin1Char(',')) + QLatin1Char(')');
        casos.append({teste, QLatin1Char('\'') + m.resultado + QLatin1Char('\'')});
    }
    return ExpressaoCaso(casos, QLatin1Char('\'') + outro + QLatin1Char('\''), alias);
}

// For n = 3 gives GROUP BY 1,2,3. The first n columns must be plain ones, with any SUM or MAX
// after them, as SQL does not group by an aggregate; n must be at least 1.
QString AgrupaPosicoes(int n)
{
    QStringList p;
    for (int i = 1; i <= n; ++i)
        p << QString::number(i);
    return QStringLiteral("GROUP BY ") + p.join(QLatin1Char(','));
}

// The amount test and the filter are appended after condicao, so condicao must end where an AND
// can follow. filtro is added as it stands and must bring its own AND, or be empty.
QString ComandoFonte::ramo(bool credito, const QString &filtro) const
{
    QStringList lista;
    lista.reserve(colunas.size());
    for (const Trecho &c : colunas)
        lista << c.doRamo(credito);
    QStringList juntas;
    for (const Trecho &j : juncoes)
        juntas << j.doRamo(credito);

    QString s = QStringLiteral("SELECT ") + lista.join(QStringLiteral(", "))
        + QStringLiteral(" FROM CONDIA_TCE A ") + juntas.join(QLatin1Char(' '))
        + QLatin1Char(' ') + condicao
        + QStringLiteral(" AND ") + (credito ? CREDITO_NAO_ZERO : DEBITO_NAO_ZERO)
        + QLatin1Char(' ') + filtro;
    if (!agrupamento.isEmpty())
        s += QLatin1Char(' ') + agrupamento;
    return s;
}

QString ComandoFonte::monta(const QString &filtro) const
{
    // The branches differ only in what doRamo() returns and in the amount test. ordem is added
    // once, after the second branch, and so sorts the whole union.
    QString s = ramo(false, filtro) + QStringLiteral(" UNION ALL ") + ramo(true, filtro);
    if (!ordem.isEmpty())
        s += QLatin1Char(' ') + ordem;
    return s;
}

// The filter's text stands in both branches, so its values are bound twice, in the same order: [a,
// b] becomes [a, b, a, b]. A parameter mark in a column, join or condicao would shift them.
ComandoSql ComandoFonte::monta(const ComandoSql &filtro) const
{
    return {monta(filtro.texto), filtro.valores + filtro.valores};
}

// Counts from 1, as SQL positions do; 0 means the source has no such column.
int ComandoFonte::posicao(const QString &nome) const
{
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

namespace Catalogo {

namespace {

// Indexed by the Coluna value, so the order must follow that enum exactly; a name left out would
// shift those after it and leave a null pointer at the end. Some names, such as EVENTO, HISTORICO
// and CODRE, have no catalogue expression, so a source using them must supply its own.
constexpr const char *kNomes[NumColunas] = {
    "ESFERA", "ORGAO", "DATA_LANCAMENTO", "EVENTO", "EVEN", "GREVEN", "CONTA", "OPERACAO", "VALOR",
    "HISTORICO", "COMPLEMENTO", "VINCULO", "TIPO_ORCAMENTO", "ADM", "FUNCAO", "SUBFUNCAO", "PROGRAMA",
    "NOME_PROGRAMA", "PROJATIV", "NOME_PROJATIV", "FONTE", "FICHA", "TIPO_ALTERACAO", "LEI", "DATA_LEI",
    "DECRETO", "DATA_DECRETO", "NUMERO_DOCUMENTO", "TIPO_DOCUMENTO", "CPF_CNPJ", "NOME_CREDOR",
    "TIPO_EMPENHO", "MODALIDADE_LICITACAO", "TIPO_LICITACAO", "NUMERO_LICITACAO", "DATA_LICITACAO",
    "OBJETO", "APURACAO", "PUBLICACAO", "DATA_PUBLICACAO", "VALOR_ADJUDICADO", "TIPO_DOC_FISCAL",
    "SERIE_NOTA", "NUMERO_NOTA", "DATA_NOTA", "ICMS_NOTA", "ICMS_RETIDO", "SERIE_SELO", "NUMERO_SELO",
    "PERIODO_REFERENCIA", "CFOP", "ISS_NOTA", "INSS_NOTA", "VALIDADE_NOTA", "BANCO", "AGENCIA",
    "CONTA_CORRENTE", "TIPO_TRANSACAO", "NUMERO_TRANSACAO", "EMPRESA", "CATEC", "CODRE",
};

} // namespace

QString nome(Coluna c)
{
    return c >= 0 && c < NumColunas ? QString::fromLatin1(kNomes[c]) : QString();
}

// An unknown name gives NumColunas, which nome() in turn maps to an empty text.
Coluna deNome(QStringView n)
{
    for (int c = 0; c < NumColunas; ++c)
        if (n.compare(QLatin1String(kNomes[c]), Qt::CaseInsensitive) == 0)
            return Coluna(c);
    return NumColunas;
}

// The first invoice of the row's commitment is the one a "FIRST 1" lookup by
// commitment finds; its row is fetched once by its key, and every invoice
// column reads from it, instead of one lookup per column.
const Trecho JUNCAO_NOTA = Juncao(QStringLiteral(
    "LEFT JOIN NOTA N ON N.RDB$DB_KEY = (SELECT FIRST 1 NOTA.RDB$DB_KEY FROM NOTA WHERE NOTA.PKEMP = A.PKEMP)"));

// A CODRE starting with 12 gives '20', one starting with 2 gives '30', and 1112 gives '10'.
const QString TIPO_ORCAMENTO_RECEITA = QStringLiteral(
    "CASE WHEN SUBSTRING(B.CODRE FROM 1 FOR 2) = '12' THEN '20' "
    "WHEN SUBSTRING(B.CODRE FROM 1 FOR 1) = '2' THEN '30' ELSE '10' END TIPO_ORCAMENTO");

// Throws on an unknown name, so a misspelt column stops here instead of reaching the database as
// bad SQL.
Trecho coluna(const QString &nome)
{
    const auto it = catalogo().constFind(nome.toUpper());
    if (it == catalogo().constEnd())
        throw Erro(QStringLiteral("A coluna ") + nome + QStringLiteral(" não tem expressão no catálogo das fontes."));
    return it.value();
}

// The result follows the order of nomes, whatever the order of proprias, because grouping goes by
// position.
QVector<Trecho> selecao(const QStringList &nomes, const QVector<Trecho> &proprias)
{
    QVector<Trecho> r;
    r.reserve(nomes.size());
    for (const QString &nome : nomes) {
        const Trecho *propria = nullptr;
        for (const Trecho &p : proprias)
            if (p.nome.compare(nome, Qt::CaseInsensitive) == 0) {
                propria = &p;
                break;
            }
        r.append(propria ? *propria : coluna(nome));
    }
    // An own expression whose name is not in the list is a slip of the source's author.
    for (const Trecho &p : proprias)
        if (!nomes.contains(p.nome, Qt::CaseInsensitive))
            throw Erro(QStringLiteral("A expressão própria ") + p.nome + QStringLiteral(" não está na lista de colunas da fonte."));
    return r;
}

} // namespace Catalogo
