#pragma once

class Erro;

#include "generator/Periodos.h"

#include <QString>

class TDM;

// Checks of the accounting database that a run makes before it writes
// anything, so that what would otherwise fail it at its very end (after the
// whole file) fails it at once, with a message naming what is missing.
// Raises ErroBanco.
void VerificaTabelaSequencia(TDM &dm);

// When a run failed on a value that is not a number, finds the source of
// funds the run reads (FONINDUSO, FONGRUPO, FONCODIGO of the allocation
// tables of the period) that is not made of digits and tells which column of
// which entry it is. Empty when nothing such is found (or the search itself
// fails: the run's own message stands).
QString DiagnosticaFonteInvalida(TDM &dm, TipoPeriodo tipo);

// True for a failed conversion to a number: the engine's (by its error
// code) or the program's own.
bool ErroDeConversao(const Erro &erro);
