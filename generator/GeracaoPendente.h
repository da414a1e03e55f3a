#pragma once

#include <QString>
#include <QStringList>

class TDM;
class TransacaoBanco;

// The end of a run in the database's own words: before the new period file
// takes the court's name, the run records what it is about to do (period,
// entity, new sequence, the file, its checksum and size) in a committed row
// of TCMPA_GERACAO_PENDENTE. The same transaction that stores the sequence
// marks the row (GRAVADA = 'S'), and the run drops it right after that
// commit, so the row outlives the run only when the process ended between
// the two (killed, power cut) or the commit's answer never came (connection
// lost): the mark then tells whether the database kept that commit. The
// run's transaction holds its period's row of TCMPA_PARAM from the run's
// start and the record from just after it is recorded, so another process
// never takes a running end for an interrupted one.
//
// An interrupted end is settled by looking at the record and the file on
// disk: marked → the sequence is stored and the file took its place before
// the commit, so the end is finished; not marked and the file is the one
// recorded (same checksum and size) → the sequence is stored now and the
// end is finished; not marked and it is not → the new file never took its
// place, the previous file is kept (put back from its second name when
// needed) and the stored sequence stays; either way the row goes and the
// user is told which.

// Creates the table when the database has none (first run of this version).
// Raises ErroBanco.
void PreparaTabelaPendentes(TDM &dm);

struct GeracaoPendente {
    QString periodo;
    int entidade = 0;
    qint64 sequencia = 0;
    QString arquivo;
    QString soma;
    qint64 tamanho = 0;
    bool gravada = false;   // the run's commit, which stores the sequence, went through
};

// Records the end about to happen, in a committed transaction of its own,
// then marks it inside `transacao` (the run's), which holds it from then on:
// when that transaction commits, the record says so. Raises ErroBanco.
void RegistraPendente(TDM &dm, TransacaoBanco &transacao, const GeracaoPendente &g);
// Drops the record after an end that went through, or a failed end that put
// everything back; never raises.
void DescartaPendente(TDM &dm, const QString &periodo, int entidade);

// Settles every interrupted end that no running process holds; one sentence
// per settled end, for the user.
QStringList RetomaPendentes(TDM &dm);
