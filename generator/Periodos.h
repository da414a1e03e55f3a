#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class TDM;

// One period the generator writes a file for.
struct PeriodoGeracao {
    QString codigo;     // "401"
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
// The entries of the period choice.
QStringList TextosPeriodos();

// Entries of the entity choice: "0000 - CONSOLIDADO" first when there are two
// or more entities, then one "NNNN - NOME" per row of TABEMPRESA in number
// order. Queries through CdsAux; raises ErroBanco.
QStringList ListaEntidades(TDM &dm);
