// Budget changes during the exercise and revenue collected: the first three
// record-100 sources of every period but the LOA file.

#include "generator/Fontes.h"
#include "generator/MotorRegistro100.h"

namespace {

// Kind of budget change, tried in this order. G is the budget change, B the
// expense allocation (DOTAC: its initial appropriation). No match gives null.
const QVector<Caso> TIPO_ALTERACAO = {
    {"B.CREDITO = 'EX'", "'11'"},
    {"G.IE = 1 AND B.DOTAC <> 0", "'03'"},
    {"G.IE = 1 AND B.DOTAC = 0", "'07'"},
    {"G.IE = 2 AND B.DOTAC <> 0", "'02'"},
    {"G.IE = 2 AND B.DOTAC = 0", "'06'"},
    {"G.IE = 3 AND B.DOTAC <> 0", "'01'"},
    {"G.IE = 3 AND B.DOTAC = 0", "'05'"},
    {"G.IE = 4 AND B.DOTAC <> 0", "'04'"},
    {"G.IE = 4 AND B.DOTAC = 0", "'08'"},
    {"G.IE > 5", "'12'"},
};

// Revenue collected: history by the revenue allocation.
const QVector<Caso> HISTORICO_ARRECADACAO = {
    {"B.EXTRA = 'S'", "'24000'"},
    {"B.CODRE LIKE '1931%'", "'14000'"},
    {"B.CODRE LIKE '1932%'", "'15000'"},
};

} // namespace

// Builds the source for changes to the expense budget: the column list, then joins, event
// condition, grouping and order, all of which depend on the column positions or on the aliases A
// to H. LOA_Atual pairs the result with the period filter.
ComandoFonte FonteLoaAtualDespesa()
{
    ComandoFonte c;
    // The first list fixes the output order, and the grouping and order below refer to it by
    // position, so a column added or moved here shifts those numbers. The second list gives the
    // expressions particular to this source. COMPLEMENTO has two, for the debit and the credit
    // leg. TIPO_ALTERACAO takes the first match: G.IE = 2 with B.DOTAC = 0 gives '06', but
    // B.CREDITO = 'EX' gives '11' whatever G holds.
    c.colunas = Catalogo::selecao(
        {"EMPRESA", "ESFERA", "ORGAO", "DATA_LANCAMENTO", "EVENTO", "EVEN", "GREVEN", "CONTA", "OPERACAO",
         "HISTORICO", "COMPLEMENTO", "VINCULO", "TIPO_ORCAMENTO", "ADM", "FUNCAO", "SUBFUNCAO", "PROGRAMA",
         "NOME_PROGRAMA", "PROJATIV", "NOME_PROJATIV", "FONTE", "FICHA", "CATEC", "TIPO_ALTERACAO", "LEI",
         "DATA_LEI", "DECRETO", "DATA_DECRETO", "VALOR"},
        {
            {"EVENTO", "A.EVENTO"},
            {"HISTORICO", "CAST('12000' AS VARCHAR(5)) AS HISTORICO"},
            {"COMPLEMENTO", "CAST('ALTERAÇÃO DO ORÇAMENTO' AS VARCHAR(30)) AS COMPLEMENTO",
             "CAST('DESPESA PREVISTA' AS VARCHAR(30)) AS COMPLEMENTO"},
            {"CATEC", "COALESCE(A.CDCATEC, B.CATEC) AS CATEC"},
            {"TIPO_ALTERACAO", ExpressaoCaso(TIPO_ALTERACAO, {}, "TIPO_ALTERACAO")},
            {"LEI", "H.LEI"},
            {"DATA_LEI", "H.DTLEI AS DATA_LEI"},
            {"DECRETO", "G.DECRETO"},
            {"DATA_DECRETO", "G.DTLAN AS DATA_DECRETO"},
        });
    // B comes before D and F, and G before H, because the later joins read the earlier aliases.
    // Project and program come from the journal row first and from the allocation only when the
    // row has null. LEFT keeps a journal row whose lookup finds nothing, with nulls in those
    // columns. A lookup matching two rows would count the amount twice in the sum.
    c.juncoes = {
        Juncao("LEFT JOIN DESDIS B ON B.FICHA = A.FICHA_DES"),
        Juncao("LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG"),
        Juncao("LEFT JOIN TABPROJATIV D ON D.PROJATIV = COALESCE(A.CDPROJATIV,B.PROJATIV)"),
        Juncao("LEFT JOIN TABPROGRAMA F ON F.programa = COALESCE(A.CDPROGRAMA,B.PROGRAMA)"),
        Juncao("LEFT JOIN DESALD G ON G.NLANC = A.DESALD"),
        Juncao("LEFT JOIN CADDECRETO H ON H.DECRETO = G.DECRETO"),
    };
    c.condicao = "WHERE A.EVENTO IN ('223','224','225','226','227','228')";
    // Positions 1 to 28 are every column but VALOR, the 29th, which is the one summed. The number
    // must follow the length of the list above.
    c.agrupamento = AgrupaPosicoes(28);
    // Every debit row before every credit row, then by the database's event and group.
    c.ordem = "ORDER BY 9 DESC, 6,7 ASC";
    return c;
}

// Same scheme for changes to the revenue forecast, with RECDIS as the allocation. It needs no
// decree, program or project joins, since none of its columns read them.
ComandoFonte FonteLoaAtualReceita()
{
    ComandoFonte c;
    c.colunas = Catalogo::selecao(
        {"ESFERA", "DATA_LANCAMENTO", "EVENTO", "EVEN", "GREVEN", "CONTA", "OPERACAO", "HISTORICO",
         "COMPLEMENTO", "TIPO_ORCAMENTO", "ADM", "FONTE", "FICHA", "CODRE", "EMPRESA", "ORGAO", "VALOR"},
        {
            {"EVENTO", "A.EVENTO"},
            {"HISTORICO", "CAST('11000' AS VARCHAR(5)) AS HISTORICO"},
            {"COMPLEMENTO", "CAST('ALTERAÇÃO DA RECEITA' AS VARCHAR(30)) AS COMPLEMENTO"},
            {"TIPO_ORCAMENTO", Catalogo::TIPO_ORCAMENTO_RECEITA},
            {"FICHA", "B.ficha"},
            {"CODRE", "COALESCE(A.CODRE, B.CODRE) AS CODRE"},
            {"ORGAO", "C.CODAUDESP as orgao"},
        });
    c.juncoes = {
        Juncao("LEFT JOIN RECDIS B ON B.FICHA = A.FICHA_REC"),
        Juncao("LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG"),
    };
    c.condicao = "WHERE A.EVENTO IN ('002','003')";
    // VALOR is column 17, so the 16 before it form the group.
    c.agrupamento = AgrupaPosicoes(16);
    return c;   // no order: rows as the database returns them
}

// Builds the source for revenue collected, one output row per journal leg, so unlike the two
// budget sources it sets no grouping.
ComandoFonte FonteArrecadacao()
{
    ComandoFonte c;
    // EVENTO is written as the constant '49999', while the condition below still tests the
    // journal's own A.EVENTO. HISTORICO tries B.EXTRA first: an extra-budget allocation with CODRE
    // 1931... gives '24000', not '14000', and a row matching no case gets '13000'.
    c.colunas = Catalogo::selecao(
        {"NUMERO_DOCUMENTO", "TIPO_DOCUMENTO", "ESFERA", "DATA_LANCAMENTO", "EVENTO", "EVEN", "GREVEN", "CONTA",
         "CODRE", "OPERACAO", "HISTORICO", "COMPLEMENTO", "TIPO_ORCAMENTO", "ADM", "FONTE", "FICHA", "EMPRESA",
         "ORGAO", "VALOR", "BANCO", "AGENCIA", "CONTA_CORRENTE", "CPF_CNPJ", "NOME_CREDOR"},
        {
            {"NUMERO_DOCUMENTO", "D.NLANC AS NUMERO_DOCUMENTO"},
            {"TIPO_DOCUMENTO", "CASE WHEN D.varec > 0 THEN '01' ELSE '02' END AS TIPO_DOCUMENTO"},
            {"EVENTO", "'49999' AS EVENTO"},
            {"CODRE", "COALESCE(b.CODRE, a.CODRE) AS CODRE"},
            {"HISTORICO", ExpressaoCaso(HISTORICO_ARRECADACAO, "'13000'", "HISTORICO")},
            {"COMPLEMENTO", "SUBSTRING(D.HISTO FROM 1 FOR 120) AS COMPLEMENTO"},
            {"TIPO_ORCAMENTO", Catalogo::TIPO_ORCAMENTO_RECEITA},
            {"FICHA", "B.ficha"},
            // The entity of the revenue allocation; sphere, administration and
            // court code still come from the journal row's entity (C).
            {"EMPRESA", "B.EMPRESA"},
            {"ORGAO", "C.CODAUDESP as orgao"},
            // Each journal leg is one row: no sum.
            {"VALOR", "A.DEBIT AS VALOR", "A.CREDI AS VALOR"},
            {"BANCO", "E.BANCO"},
            {"AGENCIA", "E.AGENCIA"},
            {"CONTA_CORRENTE", "D.CONTA AS CONTA_CORRENTE"},
            {"CPF_CNPJ", "F.INSMF AS CPF_CNPJ"},
            {"NOME_CREDOR", "F.NOME AS NOME_CREDOR"},
        });
    // E and F hang on the receipt D, so a journal row without one has null document, bank and
    // creditor columns, and TIPO_DOCUMENTO falls to the ELSE value '02'.
    c.juncoes = {
        Juncao("LEFT JOIN RECDIS B ON B.FICHA = A.FICHA_REC"),
        Juncao("LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG"),
        Juncao("LEFT JOIN RECEIT D ON D.NLANC = A.RECEIT"),
        Juncao("LEFT JOIN DESCON E ON E.CONTA = D.CONTA"),
        Juncao("LEFT JOIN DESFOR F ON F.CODIF = D.CODIF"),
    };
    // These events overlap neither those of the expense source nor '002' and '003' of the revenue
    // source, so no journal row enters two of the three.
    c.condicao = "WHERE A.EVENTO IN ('004','005','006','007','008', '009','010','011','012','013')";
    // Positions 6 and 7 are EVEN and GREVEN.
    c.ordem = "ORDER BY 6,7";
    return c;
}

MotorRegistro100::ListaFontes MotorRegistro100::LOA_Atual() const
{
    // One filter serves both sources, so expense and revenue changes are limited in the same way.
    const ComandoSql filtro = FiltroDiario(descricao());
    return {
        FonteRegistro100::de(QStringLiteral("100 - LOA Atual - Despesa"), FonteLoaAtualDespesa(), filtro),
        FonteRegistro100::de(QStringLiteral("100 - LOA Atual - Receita"), FonteLoaAtualReceita(), filtro),
    };
}

MotorRegistro100::ListaFontes MotorRegistro100::Arrecadacao_Receitas() const
{
    return {FonteRegistro100::de(QStringLiteral("100 - Arrecadação de Receitas"), FonteArrecadacao(),
                                 FiltroDiario(descricao()))};
}
