#pragma once

#include <QString>

struct Ambiente;

// `tcmpa --config DIR check FILE [--entity N]`: the period file against the
// journal of the database of DIR. The period and the exercise come from the
// file's record 000, the entity from --entity (0, all, when absent). The
// record-100 sources are read as a run reads them, nothing written, and the
// reconciliation's rows are returned as text: every journal leg that reaches
// no line, the totals per event (journal, lines, listed, excluded by rule),
// and each event whose number of record-100 lines in the file differs from
// what the journal gives now. `problemas` is set when there is any of them.
// Raises Erro (the database could not be opened or read, a file without
// record 000).
QString ConciliaArquivoComDiario(const Ambiente &amb, const QString &arquivo, int entidade, bool &problemas);
