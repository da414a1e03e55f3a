#pragma once

#include "generator/ComandoFonte.h"

#include <QString>

// The record-100 source statements. Each builder returns the statement's
// pieces; `.monta(filtro)` gives the text that the source runs, with the run
// filter (Filtro of the run state) after the amount test of each branch.

// Budget changes and revenue collected (run by LOA_Atual and Arrecadacao_Receitas).
ComandoFonte FonteLoaAtualDespesa();    // "100 - LOA Atual - Despesa"
ComandoFonte FonteLoaAtualReceita();    // "100 - LOA Atual - Receita"
ComandoFonte FonteArrecadacao();        // "100 - Arrecadação de Receitas"

// Budget execution, carry-over and closing (run by Execucao_Orcamentaria).
ComandoFonte FonteEmpenho();            // 1 "100 - Empenho/Anulação"
ComandoFonte FonteLiquidacao();         // 2 "100 - Liquidação"
ComandoFonte FonteFinanceiro();         // 3 "100 - Financeiro"
ComandoFonte FonteRegistrosContabeis(); // 4 "100 - Registros Contabeis"
ComandoFonte FonteRestosPagar();        // 5 "100 - Apuração de Restos à Pagar"
ComandoFonte FonteEncerramento();       // 6 "100 - Encerramento das Contas"

inline QString SqlLoaAtualDespesa(const QString &filtro) { return FonteLoaAtualDespesa().monta(filtro); }
inline QString SqlLoaAtualReceita(const QString &filtro) { return FonteLoaAtualReceita().monta(filtro); }
inline QString SqlArrecadacao(const QString &filtro) { return FonteArrecadacao().monta(filtro); }
inline QString SqlEmpenho(const QString &filtro) { return FonteEmpenho().monta(filtro); }
inline QString SqlLiquidacao(const QString &filtro) { return FonteLiquidacao().monta(filtro); }
inline QString SqlFinanceiro(const QString &filtro) { return FonteFinanceiro().monta(filtro); }
inline QString SqlRegistrosContabeis(const QString &filtro) { return FonteRegistrosContabeis().monta(filtro); }
inline QString SqlRestosPagar(const QString &filtro) { return FonteRestosPagar().monta(filtro); }
inline QString SqlEncerramento(const QString &filtro) { return FonteEncerramento().monta(filtro); }

// The two statements of the initial budget (LOA file). `entidade` is the
// entity number ("0" for all); it must be digits only, else Erro is raised.
// The exercise year chooses the opening events: from 2015 on the "0.I.000n"
// events, before that the old codes.
QString SqlLoaInicialDespesa(int ano, const QString &entidade);
QString SqlLoaInicialReceita(int ano, const QString &entidade);
// The entity condition of both: empty for "0", else " AND A.UG = '<n>' ".
QString CondicaoEntidadeLoa(const QString &entidade);
