// Budget execution (commitments, liquidations, payments), the other journal
// entries and, for the annual balance, the carry-over and the closing: the
// last six record-100 sources of every period but the LOA file.

#include "generator/Fontes.h"
#include "generator/MotorRegistro100.h"
#include "generator/SaidaGeracao.h"
#include "generator/Pendencias.h"
#include "data/BaseDados.h"
#include "data/ConjuntoCaracteres.h"
#include "data/CursoresAntecipados.h"
#include "data/LinhasConsulta.h"

#include <algorithm>
#include <functional>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <optional>

namespace {

// Columns of the commitment-based sources, in the order source 1 delivers them.
const QStringList COLUNAS_EMPENHO = {
    "EMPRESA", "ESFERA", "ORGAO", "DATA_LANCAMENTO", "EVENTO", "EVEN", "GREVEN", "CONTA", "OPERACAO",
    "HISTORICO", "COMPLEMENTO", "VINCULO", "TIPO_ORCAMENTO", "ADM", "FUNCAO", "SUBFUNCAO", "PROGRAMA",
    "NOME_PROGRAMA", "PROJATIV", "NOME_PROJATIV", "FONTE", "CATEC", "FICHA", "NUMERO_DOCUMENTO",
    "TIPO_DOCUMENTO", "CPF_CNPJ", "NOME_CREDOR", "TIPO_EMPENHO",
};
const QStringList COLUNAS_LICITACAO = {
    "MODALIDADE_LICITACAO", "TIPO_LICITACAO", "NUMERO_LICITACAO", "DATA_LICITACAO", "OBJETO", "APURACAO",
    "PUBLICACAO", "DATA_PUBLICACAO", "VALOR_ADJUDICADO",
};
const QStringList COLUNAS_NOTA = {
    "TIPO_DOC_FISCAL", "SERIE_NOTA", "NUMERO_NOTA", "DATA_NOTA", "ICMS_RETIDO", "ICMS_NOTA", "SERIE_SELO",
    "NUMERO_SELO", "PERIODO_REFERENCIA", "CFOP", "ISS_NOTA", "INSS_NOTA",
};

// Own expressions of source 1 that the carry-over and the closing share.
const Trecho HISTORICO_EMPENHO{
    "HISTORICO", "CASE WHEN a.ie in ('32','33','34') THEN '15700' ELSE CAST(G.HISTO AS VARCHAR(5)) END AS HISTORICO"};
// The commitment's description, cut to 255 characters. Converting the text
// blob straight into the connection's character set costs more than the rest
// of the commitment source together, and so does cutting the blob: SUBSTRING
// of a blob writes a new blob. With the blob's own set (`conjunto`, that of
// DESPES.PRODU) known, a description of up to 8,000 bytes is read at once as
// a text of that set and cut as a text; only a longer one is cut as a blob
// first (8,000 bytes are at most 8,000 characters in any set, so the text
// holds them). Then the short text is converted. The column keeps the type and
// width of the plain form, and with them the order in which the database's
// sort gives rows of equal event and group. Without `conjunto`, the plain form.
Trecho complementoEmpenho(const QString &conjunto)
{
    if (conjunto.isEmpty())
        return {"COMPLEMENTO", "CAST((SELECT FIRST 1 SUBSTRING(DESPES.PRODU FROM 1 FOR 255) FROM DESPES "
                               "WHERE DESPES.PKEMP = A.PKEMP) AS VARCHAR(255)) AS COMPLEMENTO"};
    const QString texto = "CAST(CASE WHEN OCTET_LENGTH(DESPES.PRODU) <= 8000 THEN DESPES.PRODU "
                          "ELSE SUBSTRING(DESPES.PRODU FROM 1 FOR 255) END AS VARCHAR(8000) CHARACTER SET "
        + conjunto + ")";
    const QString descricao =
        "(SELECT FIRST 1 SUBSTRING(" + texto + " FROM 1 FOR 255) FROM DESPES WHERE DESPES.PKEMP = A.PKEMP)";
    return {"COMPLEMENTO", "CAST(CAST(" + descricao + " AS VARCHAR(255) CHARACTER SET " + conjunto
                               + ") AS VARCHAR(255)) AS COMPLEMENTO"};
}
const Trecho CATEC_EMPENHO{"CATEC", "SUBSTRING(G.BALCO_TCE FROM 2 FOR 10) AS CATEC"};
const Trecho NUMERO_DOCUMENTO_EMPENHO{"NUMERO_DOCUMENTO", "G.NEMPG AS NUMERO_DOCUMENTO"};
const Trecho TIPO_DOCUMENTO_EMPENHO{
    "TIPO_DOCUMENTO", "CASE WHEN G.TPEM = 'AN' THEN '04' ELSE '03' END AS TIPO_DOCUMENTO"};

// Joins of the sources 1 and 2 (source 1 adds the bid).
QVector<Trecho> juncoesEmpenho()
{
    return {
        Juncao("LEFT JOIN DESDIS B ON B.FICHA = A.FICHA_DES"),
        Juncao("LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG"),
        Juncao("LEFT JOIN TABPROJATIV D ON D.PROJATIV = COALESCE(A.CDPROJATIV,B.PROJATIV)"),
        Juncao("LEFT JOIN TABPROGRAMA F ON F.programa = COALESCE(A.CDPROGRAMA,B.PROGRAMA)"),
        Juncao("LEFT JOIN DESPES G ON G.PKEMP = A.PKEMP"),
        Juncao("LEFT JOIN DESFOR H ON H.CODIF = G.CODIF"),
    };
}
const Trecho JUNCAO_LICITACAO = Juncao("LEFT JOIN TCMPA_LICITACAO I ON I.NUMLIC = SUBSTRING(G.PROCLIC FROM 3 FOR 7)");

// Joins of the carry-over and the closing: the allocation is the commitment's
// own, the creditor the commitment's or else the journal row's.
QVector<Trecho> juncoesEncerramento()
{
    return {
        Juncao("LEFT JOIN DESPES G ON G.PKEMP = A.PKEMP"),
        Juncao("LEFT JOIN DESDIS B ON B.FICHA = G.FICHA"),
        Juncao("LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG"),
        Juncao("LEFT JOIN TABPROJATIV D ON D.PROJATIV = B.PROJATIV"),
        Juncao("LEFT JOIN TABPROGRAMA F ON F.programa = B.PROGRAMA"),
        Juncao("LEFT JOIN DESFOR H ON H.CODIF = COALESCE(G.CODIF, A.CODIF)"),
        JUNCAO_LICITACAO,
    };
}

// Every source of this file ends by the database's event and group.
const QString ORDEM = QStringLiteral("ORDER BY 6,7");

// History of the other journal entries, debit branch: tests tried in order.
const QVector<Caso> HISTORICO_CONTABIL_DEBITO = {
    {"A.EVENTO = '001'", "'11000'"},
    {"A.EVENTO = '023'", "'12000'"},
    {"A.IE = 0 AND A.EVENTO IS NULL", "'31000'"},
    {"A.IE = 1", "'31000'"},
    {"A.EVENTO = '237'", "'15300'"},
    {"A.EVENTO = '234-A'", "'3007'"},
    {"A.EVENTO = '3.1.275.1'", "'15400'"},
    {"A.EVENTO = '3.1.283.1'", "'15300'"},
    {"A.EVENTO = '3.1.286.1'", "'15400'"},
    {"A.EVENTO = '3.1.297.1'", "'15300'"},
    {"A.IE = 10", "'32300'"},
};

// The credit branch tries the "234-A" test before the entry kind 1 test and
// ends in the number 11000 (which the database hands back as text).
QVector<Caso> historicoContabilCredito()
{
    QVector<Caso> c = HISTORICO_CONTABIL_DEBITO;
    c.move(5, 3);
    return c;
}

const QVector<Mapa> EVENTO_RESTOS = {
    {{"3.4.1.3"}, "5579"},
    {{"3.4.1.2"}, "5785"},
    {{"3.4.1.10"}, "5783"},
    {{"3.4.1.11"}, "5784"},
};

const QVector<Mapa> EVENTO_ENCERRAMENTO = {
    {{"4.0.0.4"}, "9004"},
    {{"3.4.4.1.1", "3.4.4.1.3"}, "6001"},
    {{"3.4.4.2.1", "3.4.4.3"}, "6002"},
    {{"4.0.0.0", "4.0.0.1"}, "6004"},
};

// Grouping keys shared by the commitment-based sources.
const QStringList CHAVES_CLASSIFICACAO = {
    "COALESCE(A.CDFUNCAO,B.FUNCAO)", "COALESCE(A.CDSUBFUNCAO,B.SUBFUNCAO)", "COALESCE(A.CDPROGRAMA,B.PROGRAMA)",
    "COALESCE(A.CDPROJATIV,B.PROJATIV)", "F.NOME", "D.NOME",
};
const QStringList CHAVES_FONTE = {
    "coalesce(B.FONINDUSO, '0')", "cast(COALESCE(A.FONGRUPO,B.FONGRUPO, '1') as integer)",
    "COALESCE(A.FONCODIGO,B.FONCODIGO, '00')",
};
const QStringList CHAVES_LICITACAO = {
    "I.MODALIDADE", "I.TIPO_LICITACAO", "G.PROCLIC", "I.DATA_LICITACAO", "I.OBJETO", "I.TIPO_APURACAO",
    "I.TIPO_PUBLIC", "I.DATA_PUBLIC", "I.VALOR_ADJUDIC",
};

QString agrupa(const QStringList &chaves)
{
    return QStringLiteral("GROUP BY ") + chaves.join(QStringLiteral(", "));
}

} // namespace

ComandoFonte FonteEmpenho(const QString &conjuntoDescricao)
{
    ComandoFonte c;
    c.colunas = Catalogo::selecao(
        COLUNAS_EMPENHO + COLUNAS_LICITACAO + QStringList{"VALOR"},
        {
            // A row without a commitment fails the test and counts as an annulment.
            {"EVENTO", "CASE WHEN G.TPEM <> 'AN' THEN '3001' ELSE '3003' END AS EVENTO"},
            HISTORICO_EMPENHO,
            complementoEmpenho(conjuntoDescricao),
            CATEC_EMPENHO,
            NUMERO_DOCUMENTO_EMPENHO,
            TIPO_DOCUMENTO_EMPENHO,
        });
    c.juncoes = juncoesEmpenho() << JUNCAO_LICITACAO;
    c.condicao = "WHERE (A.EVENTO IN ('229','230'))";
    c.agrupamento = agrupa(QStringList{"C.TIPO", "C.CODAUDESP", "A.DATAE", "A.EVENTO", "A.GRUPO", "A.BALCO", "G.HISTO",
                                       "A.PKEMP", "B.ESFERA", "C.ADM", "A.IE"}
                           + CHAVES_CLASSIFICACAO + CHAVES_FONTE
                           + QStringList{"B.FICHA", "G.NEMPG", "G.TPEM", "H.INSMF", "H.NOME"} + CHAVES_LICITACAO
                           + QStringList{"A.UG", "SUBSTRING(G.BALCO_TCE FROM 2 FOR 10)"});
    c.ordem = ORDEM;
    return c;
}

ComandoFonte FonteLiquidacao()
{
    ComandoFonte c;
    c.colunas = Catalogo::selecao(
        COLUNAS_EMPENHO + COLUNAS_NOTA + QStringList{"VALOR"},
        {
            {"EVENTO", "'5999' AS EVENTO"},
            {"HISTORICO", "CAST(G.HISTO AS VARCHAR(5)) AS HISTORICO"},
            {"COMPLEMENTO", "'LIQUIDAÇÃO DA DESPESA ' AS COMPLEMENTO"},
            CATEC_EMPENHO,
            NUMERO_DOCUMENTO_EMPENHO,
            {"TIPO_DOCUMENTO", "'09' AS TIPO_DOCUMENTO"},
        });
    c.juncoes = juncoesEmpenho() << Catalogo::JUNCAO_NOTA;
    c.condicao = "WHERE A.EVENTO IN ('231')";
    // The entry kind is not a key here.
    c.agrupamento = agrupa(QStringList{"C.TIPO", "C.CODAUDESP", "A.DATAE", "A.BALCO", "G.HISTO", "A.PKEMP", "B.ESFERA",
                                       "C.ADM"}
                           + CHAVES_CLASSIFICACAO + CHAVES_FONTE
                           + QStringList{"B.FICHA", "G.NEMPG", "G.TPEM", "H.INSMF", "H.NOME", "A.UG", "A.EVENTO",
                                         "A.GRUPO", "SUBSTRING(G.BALCO_TCE FROM 2 FOR 10)"});
    c.ordem = ORDEM;
    return c;
}

ComandoFonte FonteFinanceiro()
{
    ComandoFonte c;
    c.colunas = Catalogo::selecao(
        QStringList{"ESFERA", "EMPRESA", "ORGAO", "DATA_LANCAMENTO", "EVENTO", "EVEN", "GREVEN", "CONTA", "OPERACAO",
                    "HISTORICO", "COMPLEMENTO", "VINCULO", "TIPO_ORCAMENTO", "ADM", "FUNCAO", "SUBFUNCAO",
                    "PROGRAMA", "NOME_PROGRAMA", "PROJATIV", "NOME_PROJATIV", "FONTE", "FICHA",
                    "NUMERO_DOCUMENTO", "TIPO_DOCUMENTO", "CPF_CNPJ", "NOME_CREDOR", "TIPO_EMPENHO"}
            + COLUNAS_NOTA
            + QStringList{"VALIDADE_NOTA", "AGENCIA", "BANCO", "CONTA_CORRENTE", "TIPO_TRANSACAO",
                          "NUMERO_TRANSACAO", "VALOR"},
        {
            {"EVENTO", "'5999' AS EVENTO"},
            // The commitment's history for budget allocations (account 3211... or
            // not extra-budgetary), else the history of extra-budgetary payments.
            {"HISTORICO", "CASE WHEN (B.BALCO LIKE '3211%' OR B.EXTRA = 'N') THEN CAST(G.HISTO AS VARCHAR(5)) "
                          "ELSE CAST('25000' AS VARCHAR(5)) END AS HISTORICO"},
            {"COMPLEMENTO", "('PAGAMENTO DA DESPESA') AS COMPLEMENTO"},
            {"NUMERO_DOCUMENTO", "A.NDOC AS NUMERO_DOCUMENTO"},
            {"TIPO_DOCUMENTO", "'05' AS TIPO_DOCUMENTO"},
        });
    // Names of the allocation's programme and project, not the journal row's.
    c.juncoes = {
        Juncao("LEFT JOIN DESDIS B ON B.FICHA = A.FICHA_DES"),
        Juncao("LEFT JOIN DESPES G ON G.PKEMP = A.PKEMP"),
        // Credit legs of an entity without a TABEMPRESA row are not delivered.
        Juncao("LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG", "INNER JOIN TABEMPRESA C ON C.EMPRESA = A.UG"),
        Juncao("LEFT JOIN TABPROJATIV D ON D.PROJATIV = B.PROJATIV"),
        Juncao("LEFT JOIN TABPROGRAMA F ON F.programa = B.PROGRAMA"),
        Juncao("LEFT JOIN DESFOR H ON H.CODIF = G.CODIF"),
        Juncao("LEFT JOIN DESCON L ON L.CONTA = A.CONTA"),
        Catalogo::JUNCAO_NOTA,
    };
    c.condicao = "WHERE (A.EVENTO IN ('233','234','235','236'))";
    // The payment document and the bank account are keys here.
    c.agrupamento = agrupa(QStringList{"C.TIPO", "C.CODAUDESP", "A.DATAE", "A.BALCO", "G.HISTO", "A.PKEMP", "B.ESFERA",
                                       "C.ADM"}
                           + CHAVES_CLASSIFICACAO + CHAVES_FONTE
                           + QStringList{"B.FICHA", "G.NEMPG", "G.TPEM", "H.INSMF", "H.NOME", "L.AGENCIA", "L.BANCO",
                                         "L.CONTA", "B.BALCO", "B.EXTRA", "A.NDOC", "A.UG", "A.EVENTO", "A.GRUPO"});
    c.ordem = ORDEM;
    return c;
}

ComandoFonte FonteRegistrosContabeis()
{
    ComandoFonte c;
    c.colunas = Catalogo::selecao(
        {"ESFERA", "EMPRESA", "ORGAO", "DATA_LANCAMENTO", "EVENTO", "EVEN", "GREVEN", "CONTA", "TIPO_DOCUMENTO",
         "CPF_CNPJ", "OPERACAO", "HISTORICO", "CODRE", "CATEC", "COMPLEMENTO", "VINCULO", "VALOR"},
        {
            {"EVENTO", "'9999' AS EVENTO"},
            {"TIPO_DOCUMENTO", "A.FORN_TIPO AS TIPO_DOCUMENTO"},
            {"CPF_CNPJ", "A.FORN_IDENT AS CPF_CNPJ"},
            {"HISTORICO", ExpressaoCaso(HISTORICO_CONTABIL_DEBITO, "'32300'", "HISTORICO"),
             ExpressaoCaso(historicoContabilCredito(), "11000", "HISTORICO")},
            {"CODRE", "COALESCE(Z.CODRE, A.CODRE) AS CODRE"},
            {"CATEC", "COALESCE(Y.CATEC, A.CDCATEC) AS CATEC"},
            {"COMPLEMENTO", "(A.DISCRI) AS COMPLEMENTO"},
        });
    c.juncoes = {
        Juncao("LEFT JOIN RECDIS Z ON Z.FICHA = A.FICHA_REC"),
        Juncao("LEFT JOIN DESDIS Y ON Y.FICHA = A.FICHA_DES"),
        // Rows of an entity without a TABEMPRESA row are not delivered.
        Juncao("INNER JOIN TABEMPRESA C ON C.EMPRESA = A.UG"),
    };
    c.condicao = "WHERE (A.EVENTO IN ('001','023','237','3.1.275.1','3.1.283.1','3.1.286.1','3.1.297.1', '234-A') "
                 "OR (A.EVENTO IS NULL) OR (SUBSTRING(A.EVENTO FROM 1 FOR 1) = ' ') OR (A.IE = 10) OR (A.IE = 0))";
    // No commitment among the keys: like rows are summed into one.
    c.agrupamento = "GROUP BY C.TIPO, C.CODAUDESP, A.DATAE, A.balco,  A.DISCRI,A.IE, A.EVENTO, A.UG, A.FORN_TIPO, "
                    "A.FORN_IDENT, A.EVENTO, A.GRUPO, COALESCE(Z.CODRE, A.CODRE), COALESCE(Y.CATEC, A.CDCATEC)";
    c.ordem = ORDEM;
    return c;
}

ComandoFonte FonteRestosPagar(const QString &conjuntoDescricao)
{
    ComandoFonte c;
    QStringList nomes = COLUNAS_EMPENHO + COLUNAS_LICITACAO + QStringList{"VALOR"};
    nomes.removeOne("CATEC");
    c.colunas = Catalogo::selecao(nomes, {
                                             {"EVENTO", ExpressaoMapa("A.EVENTO", EVENTO_RESTOS, "9004", "EVENTO")},
                                             HISTORICO_EMPENHO,
                                             complementoEmpenho(conjuntoDescricao),
                                             NUMERO_DOCUMENTO_EMPENHO,
                                             TIPO_DOCUMENTO_EMPENHO,
                                         });
    c.juncoes = juncoesEncerramento();
    c.condicao = "WHERE (A.IE = 33)";
    c.agrupamento = agrupa(QStringList{"C.TIPO", "C.CODAUDESP", "A.DATAE", "A.EVENTO", "A.BALCO", "G.HISTO", "A.PKEMP",
                                       "B.ESFERA", "C.ADM", "A.IE"}
                           + CHAVES_CLASSIFICACAO + CHAVES_FONTE
                           + QStringList{"B.FICHA", "G.NEMPG", "G.TPEM", "H.INSMF", "H.NOME"} + CHAVES_LICITACAO
                           + QStringList{"A.UG", "A.EVENTO", "A.GRUPO"});
    c.ordem = ORDEM;
    return c;
}

ComandoFonte FonteEncerramento(const QString &conjuntoDescricao)
{
    ComandoFonte c;
    QStringList nomes = COLUNAS_EMPENHO + COLUNAS_LICITACAO + QStringList{"VALOR"};
    nomes.removeOne("CATEC");
    c.colunas = Catalogo::selecao(
        nomes, {
                   {"EVENTO", ExpressaoMapa("A.EVENTO", EVENTO_ENCERRAMENTO, "9004", "EVENTO")},
                   // The creditor's CPF or CNPJ, else the document on the journal row.
                   {"CPF_CNPJ", "COALESCE(H.INSMF, A.FORN_IDENT) AS CPF_CNPJ"},
                   HISTORICO_EMPENHO,
                   complementoEmpenho(conjuntoDescricao),
                   NUMERO_DOCUMENTO_EMPENHO,
                   TIPO_DOCUMENTO_EMPENHO,
               });
    c.juncoes = juncoesEncerramento();
    c.condicao = "WHERE (A.IE in (32,34))";
    c.agrupamento = agrupa(QStringList{"C.TIPO", "C.CODAUDESP", "A.DATAE", "A.EVENTO", "A.GRUPO", "A.BALCO", "G.HISTO",
                                       "A.PKEMP", "B.ESFERA", "C.ADM", "A.IE"}
                           + CHAVES_CLASSIFICACAO + CHAVES_FONTE
                           + QStringList{"B.FICHA", "G.NEMPG", "G.TPEM", "COALESCE(H.INSMF, A.FORN_IDENT)", "H.NOME"}
                           + CHAVES_LICITACAO + QStringList{"A.UG"});
    c.ordem = ORDEM;
    return c;
}

void MotorRegistro100::Executa_Fontes(const ListaFontes &fontes, const ComandoSql &depois)
{
    // The checks some source declares: their statements join the batch
    // right after that source's.
    std::optional<ConferenciaEmpenhos> conferencia;
    if (std::any_of(fontes.cbegin(), fontes.cend(), [](const FonteRegistro100 &f) { return f.confereEmpenhos; }))
        conferencia.emplace(dm, CodigoPeriodo(), descricao().entidade());
    if (m_adiante) {
        QVector<CursoresAntecipados::Consulta> lote;
        for (const FonteRegistro100 &f : fontes) {
            lote.append({f.sql.texto, f.sql.valores, true});
            if (f.confereEmpenhos)
                for (const ComandoSql &c : conferencia->comandos())
                    lote.append({c.texto, c.valores, false});
        }
        if (!depois.texto.isEmpty())
            lote.append({depois.texto, depois.valores, false});
        // A connection for each statement: all of them execute at once and
        // each source's rows are built as soon as it has executed.
        if (lote.size() <= m_adiante->conexoes())
            return Executa_FontesAdiantadas(fontes, lote, conferencia ? &*conferencia : nullptr,
                                            !depois.texto.isEmpty());
        m_adiante->agenda(lote);
    }
    for (const FonteRegistro100 &f : fontes) {
        Executa_Fonte(f, conferencia ? &*conferencia : nullptr);
        m_executadas.append(f);
    }
    m_somaAdiante = m_adiante && !depois.texto.isEmpty();
}

std::unique_ptr<ComandoBanco> MotorRegistro100::tomaSomaDoDiario()
{
    if (m_soma)
        return std::move(m_soma);
    return std::exchange(m_somaAdiante, false) ? m_adiante->proximo() : nullptr;
}

void MotorRegistro100::Executa_Fonte(const FonteRegistro100 &fonte, ConferenciaEmpenhos *conferencia)
{
    saida.abreBloco(fonte.titulo);
    // The source's rows are read one at a time and never held together: a
    // source of any size takes the memory of a few rows (read ahead: of a
    // few blocks of them).
    qint64 lidas = 0;
    if (m_adiante) {
        const std::unique_ptr<LinhasConsulta> linhas = m_adiante->proximasLinhas();
        Processa_Fonte(*linhas);
        lidas = linhas->lidas();
    } else {
        Dataset ds(QStringLiteral("CdsFonte"));
        ds.setConexao(&dm.Conexao);
        ds.setSequencial(true);
        dm.consulta(ds, fonte.sql.texto, fonte.sql.valores);
        const std::unique_ptr<LinhasConsulta> linhas = LinhasDoDataset(ds);
        Processa_Fonte(*linhas);
        lidas = linhas->lidas();
    }
    if (fonte.confereEmpenhos && conferencia) {
        if (m_adiante)
            confereEmpenhos(*conferencia, [this] { return m_adiante->proximo(); });
        else
            confereEmpenhos(*conferencia, {});
    }
    saida.fechaBloco(int(lidas));
}

void MotorRegistro100::confereEmpenhos(ConferenciaEmpenhos &conferencia,
                                       const std::function<std::unique_ptr<ComandoBanco>()> &executada)
{
    for (int i = 0; i < conferencia.comandos().size(); ++i) {
        const ComandoSql &c = conferencia.comandos().at(i);
        Dataset ds(QStringLiteral("CdsConferencia"));
        ds.setConexao(&dm.Conexao);
        if (executada)
            ds.abreComCursor(executada(), c.texto);   // run ahead, while the sources were read
        else
            dm.consulta(ds, c.texto, c.valores);
        // The checks read the events' database, which a part's thread may
        // be reading into the mapping's lookups at this moment.
        std::lock_guard<std::mutex> cargas(m_cargas);
        conferencia.registra(i, ds, saida);
    }
}

MotorRegistro100::ListaFontes MotorRegistro100::Execucao_Orcamentaria() const
{
    const ComandoSql filtro = FiltroDiario(descricao());
    const QString conjunto = ConjuntoCaracteresColuna(dm.Conexao, QStringLiteral("DESPES"), QStringLiteral("PRODU"));
    ListaFontes fontes = {
        FonteRegistro100::de(QStringLiteral("100 - Empenho/Anulação"), FonteEmpenho(conjunto), filtro, true),
        FonteRegistro100::de(QStringLiteral("100 - Liquidação"), FonteLiquidacao(), filtro),
        FonteRegistro100::de(QStringLiteral("100 - Financeiro"), FonteFinanceiro(), filtro),
        FonteRegistro100::de(QStringLiteral("100 - Registros Contabeis"), FonteRegistrosContabeis(), filtro),
    };
    if (descricao().balanco())
        fontes += {
            FonteRegistro100::de(QStringLiteral("100 - Apuração de Restos à Pagar"), FonteRestosPagar(conjunto), filtro),
            FonteRegistro100::de(QStringLiteral("100 - Encerramento das Contas"), FonteEncerramento(conjunto), filtro),
        };
    return fontes;
}
