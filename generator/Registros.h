#pragma once

// The record writers of the period file, in file order. Each writes its
// lines through the run's output, reading what the run describes from the
// database of `dm`; each is one progress block.

class TDM;
class Dataset;
class DescricaoExecucao;
class SaidaGeracao;

void Registro_000(const DescricaoExecucao &d, TDM &dm, SaidaGeracao &saida);   // identification
void Registro_010(const DescricaoExecucao &d, TDM &dm, SaidaGeracao &saida);   // authorising officers, accountants
void Registro_020(const DescricaoExecucao &d, TDM &dm, SaidaGeracao &saida);   // sources of funds
// The accounting entries. `assinantes` holds the signatories of the period
// (EMPRESA, TIPO, CPF), as the run loaded them.
void Registro_100(const DescricaoExecucao &d, TDM &dm, SaidaGeracao &saida, Dataset &assinantes);
void Registro_999(SaidaGeracao &saida);   // end of file
