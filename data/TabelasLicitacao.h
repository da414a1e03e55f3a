#pragma once

#include <QString>

class ConexaoBanco;
class Dataset;
class TDM;

// Bids typed by hand (TCMPA_LICITACAO): the table of the bids form and the
// duplicate-number check. Every typed value reaches the database as a bound
// parameter.
namespace TabelasLicitacao {

// All bids, newest first. A new row is sent with CODIGO 0; the database's
// insert trigger gives the key, which the row takes once the save commits.
void configuraLicitacao(Dataset &ds, ConexaoBanco &cx);

// Whether a bid other than `codigo` already has the number `numlic` (read
// into a dataset of its own). Raises ErroBanco.
bool numeroJaExiste(TDM &dm, const QString &numlic, qlonglong codigo);

} // namespace TabelasLicitacao
