#pragma once

#include "generator/ComandoFonte.h"
#include "generator/DescricaoExecucao.h"

#include <QString>

// The record-100 source statements. Each builder returns the statement's
// pieces; `.monta(filtro)` gives the text that the source runs, with the run
// filter (FiltroDiario) after the amount test of each branch.

// The run's condition on the journal: its dates, and its entity when one is
// chosen, as placeholders with their values.
inline ComandoSql FiltroDiario(const DescricaoExecucao &d)
{
    return {d.condicaoDiario(), d.valoresDiario()};
}

// Budget changes and revenue collected (run by LOA_Atual and Arrecadacao_Receitas).
ComandoFonte FonteLoaAtualDespesa();    // "100 - LOA Atual - Despesa"
ComandoFonte FonteLoaAtualReceita();    // "100 - LOA Atual - Receita"
ComandoFonte FonteArrecadacao();        // "100 - Arrecadação de Receitas"

// Budget execution, carry-over and closing (run by Execucao_Orcamentaria).
// `conjuntoDescricao`: the character set of the commitment's description
// (DESPES.PRODU, see ConjuntoCaracteresColuna), read through it; empty = the
// plain form, which gives the same text more slowly.
ComandoFonte FonteEmpenho(const QString &conjuntoDescricao = {});  // 1 "100 - Empenho/Anulação"
ComandoFonte FonteLiquidacao();         // 2 "100 - Liquidação"
ComandoFonte FonteFinanceiro();         // 3 "100 - Financeiro"
ComandoFonte FonteRegistrosContabeis(); // 4 "100 - Registros Contabeis"
ComandoFonte FonteRestosPagar(const QString &conjuntoDescricao = {});  // 5 "100 - Apuração de Restos à Pagar"
ComandoFonte FonteEncerramento(const QString &conjuntoDescricao = {});  // 6 "100 - Encerramento das Contas"

inline QString SqlLoaAtualDespesa(const QString &filtro) { return FonteLoaAtualDespesa().monta(filtro); }
inline QString SqlLoaAtualReceita(const QString &filtro) { return FonteLoaAtualReceita().monta(filtro); }
inline QString SqlArrecadacao(const QString &filtro) { return FonteArrecadacao().monta(filtro); }
inline QString SqlEmpenho(const QString &filtro) { return FonteEmpenho().monta(filtro); }
inline QString SqlLiquidacao(const QString &filtro) { return FonteLiquidacao().monta(filtro); }
inline QString SqlFinanceiro(const QString &filtro) { return FonteFinanceiro().monta(filtro); }
inline QString SqlRegistrosContabeis(const QString &filtro) { return FonteRegistrosContabeis().monta(filtro); }
inline QString SqlRestosPagar(const QString &filtro) { return FonteRestosPagar().monta(filtro); }
inline QString SqlEncerramento(const QString &filtro) { return FonteEncerramento().monta(filtro); }

// The two statements of the initial budget (LOA file) for the entity number
// `entidade` (0 for all). The exercise year chooses the opening events: from
// 2015 on the "0.I.000n" events, before that the old codes.
ComandoSql SqlLoaInicialDespesa(int ano, int entidade);
ComandoSql SqlLoaInicialReceita(int ano, int entidade);
// The entity condition of both: empty for 0, else " AND A.UG = ? " with the number.
ComandoSql CondicaoEntidadeLoa(int entidade);
