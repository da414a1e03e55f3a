#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class TDM;

// The kinds of period: what a file holds and which rules apply follow from
// the kind, never from the code.
enum class TipoPeriodo {
    Quadrimestre,   // four months of the exercise
    Loa,            // the initial budget law: no dates, budget tables only
    Balanco,        // the annual balance: the whole year, with the closing sources
};

// One period the generator writes a file for.
struct PeriodoGeracao {
    QString codigo;     // "401"
    TipoPeriodo tipo = TipoPeriodo::Quadrimestre;
    QString texto;      // entry of the period choice: "401 - 1º QUADRIMESTRE"
    QString inicio;     // first day as "dd.mm." (the year follows); empty for the LOA
    QString fim;        // last day as "dd.mm."; empty for the LOA
    QString arquivo;    // "1QUADRIMESTRE.TXT"
    QString anterior;   // period whose stored sequence this one continues; empty = starts at 0
    int partes = 9;     // blocks counted by the block bar
};

// The periods, in the order of the period choice.
const QList<PeriodoGeracao> &Periodos();
// The period of a code ("401"...), or nullptr.
const PeriodoGeracao *BuscaPeriodo(QStringView codigo);
// Whether `codigo` names a period of the kind `tipo` (false for an unknown code).
bool PeriodoDoTipo(QStringView codigo, TipoPeriodo tipo);
// The entries of the period choice.
QStringList TextosPeriodos();

// One entity a period file can be generated for.
struct EntidadeGeracao {
    int numero = 0;   // 0: all entities (the consolidated file)
    QString nome;
    QString texto() const;   // entry of the entity choice: "NNNN - NOME"
};

// The entity choice: "CONSOLIDADO" (0) first when there are two or more
// entities, then one per row of TABEMPRESA in number order. The generator
// window lists them and the generate command accepts only them. Queries
// into a dataset of its own; raises ErroBanco.
QList<EntidadeGeracao> EntidadesGeracao(TDM &dm);

// The entries of the entity choice (EntidadesGeracao as texts).
QStringList ListaEntidades(TDM &dm);
