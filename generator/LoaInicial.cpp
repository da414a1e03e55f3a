// The initial budget law (LOA file, period "901"): the forecast revenue and the
// appropriated expense of the opening journal entries, one record 100 per
// grouped journal leg, written straight to the file (no work table).

#include "generator/Fontes.h"
#include "generator/Funcoes.h"
#include "generator/DescricaoExecucao.h"
#include "generator/MotorRegistro100.h"
#include "generator/SaidaGeracao.h"
#include "generator/Layout100.h"
#include "data/BaseDados.h"

#include <QHash>

namespace {

const QString TITULO = QStringLiteral("100 - LOA Inicial");

// From 2015 on the opening entries carry the "0.I.000n" events.
bool eventosNovos(int ano)
{
    return ano > 2014;
}

// The source of funds of the initial budget: unlike the other sources the use
// indicator has no default, so a row without a budget line has no FONTE.
QString fonteLoa()
{
    return QStringLiteral("B.FONINDUSO||cast(COALESCE(A.FONGRUPO,B.FONGRUPO,'1') as integer)"
                          "||COALESCE(A.FONCODIGO,B.FONCODIGO, '00') AS FONTE");
}

ComandoFonte despesaLoa(int ano)
{
    ComandoFonte c;
    c.colunas = Catalogo::selecao(
        {"SEQCONTABIL", "EMPRESA", "EVENTO_TCE", "ESFERA", "ORGAO", "DATA_LANCAMENTO", "CONTA", "OPERACAO",
         "HISTORICO", "COMPLEMENTO", "TIPO_ORCAMENTO", "ADM", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "NOMEPROGRAMA",
         "CODPROJ", "NUMEROPROJ", "NOMEPROJATIV", "FONTE", "FICHA", "VALOR"},
        {
            // The journal sequence is the first key: only rows with the same
            // sequence number are summed.
            {"SEQCONTABIL", "A.SEQUENCIA AS SEQCONTABIL"},
            {"EVENTO_TCE", "A.EVENTO_TCE"},
            {"HISTORICO", "CAST('12000' AS VARCHAR(5)) AS HISTORICO"},
            {"COMPLEMENTO", "CAST('DESPESA PREVISTA' AS VARCHAR(30)) AS COMPLEMENTO"},
            {"NOMEPROGRAMA", "SUBSTRING(F.NOME FROM 1 FOR 100) AS NOMEPROGRAMA"},
            // First character, then characters 2 to 4 of the project/activity,
            // the journal row's own when it has one.
            {"CODPROJ", "CASE WHEN A.CDPROJATIV IS NOT NULL THEN SUBSTRING(A.CDPROJATIV FROM 1 FOR 1) "
                        "ELSE SUBSTRING(B.PROJATIV FROM 1 FOR 1) END AS CODPROJ"},
            {"NUMEROPROJ", "CASE WHEN A.CDPROJATIV IS NOT NULL THEN SUBSTRING(A.CDPROJATIV FROM 2 FOR 3) "
                           "ELSE SUBSTRING(B.PROJATIV FROM 2 FOR 3) END AS NUMEROPROJ"},
            {"NOMEPROJATIV", "SUBSTRING(D.NOME FROM 1 FOR 100) AS NOMEPROJATIV"},
            {"FONTE", fonteLoa()},
        });
    c.juncoes = {
        Juncao("LEFT JOIN DESORC B ON B.FICHA = A.FICHA_DES"),
        Juncao("LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG"),
        Juncao("LEFT JOIN TABPROJATIV D ON D.PROJATIV = COALESCE(A.CDPROJATIV,B.PROJATIV)"),
        Juncao("LEFT JOIN TABPROGRAMA F ON F.PROGRAMA = COALESCE(A.CDPROGRAMA,B.PROGRAMA)"),
    };
    c.condicao = QStringLiteral("WHERE A.EVENTO = '%1'").arg(eventosNovos(ano) ? "0.I.0004" : "023");
    c.agrupamento = AgrupaPosicoes(21);
    c.ordem = "ORDER BY 3 asc,8 desc";   // by court event, debits first
    return c;
}

ComandoFonte receitaLoa(int ano)
{
    ComandoFonte c;
    c.colunas = Catalogo::selecao(
        {"EMPRESA", "EVENTO_TCE", "ESFERA", "DATA_LANCAMENTO", "CONTA", "OPERACAO", "HISTORICO", "COMPLEMENTO",
         "TIPO_ORCAMENTO", "ADM", "FONTE", "FICHA", "EMPRESA", "ORGAO", "LEI", "DTLEI", "DECRETO", "DATADECRETO",
         "VALOR"},
        {
            {"EVENTO_TCE", "A.EVENTO_TCE"},
            {"HISTORICO", "CAST('11000' AS VARCHAR(5)) AS HISTORICO"},
            {"COMPLEMENTO", "CAST('RECEITA PREVISTA' AS VARCHAR(30)) AS COMPLEMENTO"},
            {"TIPO_ORCAMENTO", Catalogo::TIPO_ORCAMENTO_RECEITA},
            {"FONTE", fonteLoa()},
            {"FICHA", "B.FICHA"},
            {"ORGAO", "C.CODAUDESP AS ORGAO"},
            // The budget law and its opening decree; the lines do not carry them.
            {"LEI", "(SELECT PARAMORC.LEI FROM PARAMORC) AS LEI"},
            {"DTLEI", "(SELECT PARAMORC.DTLEI FROM PARAMORC) AS DTLEI"},
            {"DECRETO", "(SELECT PARAMORC.DECABERTURA FROM PARAMORC) AS DECRETO"},
            {"DATADECRETO", "(SELECT PARAMORC.DATAABERTURA FROM PARAMORC) AS DATADECRETO"},
        });
    c.juncoes = {
        Juncao("LEFT JOIN RECORC B ON B.FICHA = A.FICHA_REC"),
        Juncao("LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG"),
    };
    // The old revenue event is compared as text: a bare number would make the
    // database convert every journal event to a number and fail on the first
    // one that is not ("234-A", "3.1.275.1").
    c.condicao = QStringLiteral("WHERE A.EVENTO in (%1)")
                     .arg(eventosNovos(ano) ? "'0.I.0001','0.I.0002','0.I.0003'" : "'001'");
    // Same entity, court event, date, account, budget line and source of funds: one row.
    c.agrupamento = AgrupaPosicoes(14);
    c.ordem = "ORDER BY 12,2 asc,6 desc";   // by budget line, court event, debits first
    return c;
}

// History code of a revenue line from 2015 on, by the row's court event.
QString historicoReceita(const QString &eventoTce)
{
    static const QHash<QString, QString> mapa = {
        {"1100", "11000"}, {"1101", "11001"}, {"1102", "11002"}, {"1103", "11003"}, {"1104", "11004"},
    };
    return mapa.value(eventoTce.trimmed());
}

// The amount's text read as a number below zero ("-0.00" is not).
bool negativo(const QString &valor)
{
    const QString v = valor.trimmed();
    if (!v.startsWith(QLatin1Char('-')))
        return false;
    for (QChar ch : v)
        if (ch.isDigit() && ch != QLatin1Char('0'))
            return true;
    return false;
}

// Source of funds followed by the budget line with at least six digits.
QString fonteEFicha(const Dataset &r)
{
    const qlonglong ficha = r.isNull("FICHA") ? 0 : r.asInteger("FICHA");
    return r.asString("FONTE") + QStringLiteral("%1").arg(ficha, 6, 10, QLatin1Char('0'));
}

} // namespace

ComandoSql CondicaoEntidadeLoa(int entidade)
{
    if (entidade == 0)
        return {};
    return {QStringLiteral(" AND A.UG = ? "), {entidade}};
}

ComandoSql SqlLoaInicialDespesa(int ano, int entidade)
{
    return despesaLoa(ano).monta(CondicaoEntidadeLoa(entidade));
}

ComandoSql SqlLoaInicialReceita(int ano, int entidade)
{
    return receitaLoa(ano).monta(CondicaoEntidadeLoa(entidade));
}

void MotorRegistro100::LOA_Inicial()
{
    saida.abreBloco(TITULO);
    const int ano = descricao().ano();
    const ComandoSql despesa = SqlLoaInicialDespesa(ano, descricao().entidade());
    const ComandoSql receita = SqlLoaInicialReceita(ano, descricao().entidade());

    ConsultaLocal linhasDespesa(dm, QStringLiteral("CdsLoaDespesa"), despesa.texto, despesa.valores);
    ConsultaLocal linhasReceita(dm, QStringLiteral("CdsLoaReceita"), receita.texto, receita.valores);

    const int total = linhasReceita.recordCount() + linhasDespesa.recordCount();
    saida.exigeSequenciaContabil(total);
    saida.zeraP2(total);

    Linha100 l;
    auto gravaLinha = [&](const Dataset &r, bool receita) {
        saida.contaLancamentos(1);
        l.limpa();
        l.valor(4, r.asString("ESFERA"));
        l.valor(5, r.asString("ORGAO"));
        l.valor(7, r.asString("DATA_LANCAMENTO"));
        const QString eventoTce = r.asString("EVENTO_TCE");
        if (eventosNovos(ano))
            l.valor(8, eventoTce);
        else
            l.valor(8, receita ? QStringLiteral("1001") : QStringLiteral("2001"));
        l.valor(9, r.asString("CONTA"));

        // A negative forecast goes to the other side; its amount loses the sign.
        const QString valor = r.asString("VALOR");
        QString operacao = r.asString("OPERACAO");
        if (negativo(valor))
            operacao = operacao == QLatin1String("D") ? QStringLiteral("C") : QStringLiteral("D");
        l.valor(10, operacao);
        l.sinalNoLado(13);

        QString historico;
        if (!receita)
            historico = eventosNovos(ano) ? QStringLiteral("20001") : r.asString("HISTORICO");
        else if (!eventosNovos(ano))
            historico = r.asString("HISTORICO");
        else {
            historico = historicoReceita(eventoTce);
            if (historico.isEmpty()) {
                // No history code is defined for other events: the line keeps
                // zeros there and the user is told.
                saida.Log(TITULO,
                    QStringLiteral("Histórico não definido para o evento ") + eventoTce.trimmed()
                        + QStringLiteral(" da receita prevista!!!"),
                    QStringLiteral("Confira o evento do TCM da conta de receita (tabela de eventos do TCE.FDB): "
                                   "a receita prevista usa os eventos 1100 a 1104."),
                    saida.sequencia());
            }
        }
        l.valor(11, historico);
        l.valor(12, r.asString("COMPLEMENTO"));
        l.valor(13, valor);
        l.valor(15, r.asString("TIPO_ORCAMENTO"));
        l.valor(16, r.asString("ADM"));
        if (!receita) {
            l.valor(17, r.asString("FUNCAO"));
            l.valor(18, r.asString("SUBFUNCAO"));
            l.valor(19, r.asString("PROGRAMA"));
            l.valor(20, r.asString("NOMEPROGRAMA"));
            l.formatado(21, FormataCampo(QLatin1Char('I'), r.asString("CODPROJ"), 1)
                                + FormataCampo(QLatin1Char('I'), r.asString("NUMEROPROJ"), 3));
            l.valor(23, r.asString("NOMEPROJATIV"));
        }
        l.valor(24, fonteEFicha(r));   // the other dates stay empty: zeros
        const std::optional<QString> entidade = TextoValor(r.value(QStringLiteral("EMPRESA")));
        l.valor(62, Retorna(QStringLiteral("1"), entidade));
        l.valor(63, Retorna(QStringLiteral("2"), entidade));

        l.numera(saida.sequencia(), saida.sequenciaContabil());
        saida.Grava(l);
        saida.avancaP2();
    };

    // Revenue lines first.
    for (linhasReceita.first(); !linhasReceita.eof(); linhasReceita.next())
        gravaLinha(linhasReceita, true);
    linhasReceita.close();
    for (linhasDespesa.first(); !linhasDespesa.eof(); linhasDespesa.next())
        gravaLinha(linhasDespesa, false);

    saida.fechaBloco(total);
}
