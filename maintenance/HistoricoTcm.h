#pragma once

#include <QString>

class ServicoMensagens;
class TDM;

// The court's history codes as the forms check them: a code is accepted
// only when TCMPA_HISTO.XML holds it; otherwise the user is told, in
// Portuguese, and the code is not taken.
// True for `codigo` blank (nothing to check) or held by the table.
bool AceitaHistoricoTcm(TDM &dm, ServicoMensagens &msg, const QString &codigo);
