#pragma once

#include <QString>
#include <QStringList>

class TDM;
class TransacaoNativa;

// The end of a run in the database's own words: before the new period file
// takes the court's name, the run records what it is about to do (period,
// entity, new sequence, the file, its checksum and size) in a committed row
// of TCMPA_GERACAO_PENDENTE. The same transaction that stores the sequence
// deletes the row, so the row outlives the run only when the process ended
// between the two (killed, power cut). The run's transaction holds its
// period's row of TCMPA_PARAM from the run's start and the record from just
// after it is recorded, so another process never takes a running end for an
// interrupted one.
//
// An interrupted end is settled by looking at the file on disk: the file is
// the one recorded (same checksum and size) → the sequence is stored now and
// the end is finished; it is not → the new file never took its place, the
// previous file is kept (put back from its second name when needed) and the
// stored sequence stays; either way the row goes and the user is told which.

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
};

// Records the end about to happen, in a committed transaction of its own,
// then deletes it inside `transacao` (the run's), which holds it from then
// on: when that transaction commits, the record is gone with it. Raises ErroBanco.
void RegistraPendente(TDM &dm, TransacaoNativa &transacao, const GeracaoPendente &g);
// Drops the record after a failed end that put everything back; never raises.
void DescartaPendente(TDM &dm, const QString &periodo, int entidade);

// Settles every interrupted end that no running process holds; one sentence
// per settled end, for the user.
QStringList RetomaPendentes(TDM &dm);
