#pragma once

#include <QString>
#include <QtGlobal>

class TDM;
class SaidaGeracao;

// The largest accounting sequence a run may reach: what field 6 of record
// 100 holds (10 digits) and what the columns that store it hold
// (TCMPA_PARAM.SEQUENCIA, an INTEGER in the accounting database, and the
// program's own TCMPA_GERACAO_PENDENTE.SEQUENCIA), read from the database's
// catalogue. The customer's schema is never changed: an INTEGER column
// limits the sequence to 2,147,483,647.
qint64 LimiteSequenciaContabil(TDM &dm);

// Raises Erro (a Portuguese message, nothing written yet) when the previous
// period's stored sequence cannot be continued: negative (a sequence an old
// version let wrap) or beyond the limit.
void ExigeSequenciaAnterior(qint64 anterior, qint64 limite, const QString &periodoAnterior);
