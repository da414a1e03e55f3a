#include "data/ConexaoPerdida.h"

#include "data/ConexaoBanco.h"

#include <QSqlQuery>

namespace {

// The client's texts for a connection that is gone (attachment ended, server
// stopped, network read or write failed).
const char *const kSinais[] = {
    "connection shutdown",
    "connection lost to database",
    "Error reading data from the connection",
    "Error writing data to the connection",
    "Unable to complete network request",
    "database shutdown",
    "connection rejected by remote interface",
};

} // namespace

bool ConexaoPerdida(const QString &mensagem)
{
    for (const char *s : kSinais)
        if (mensagem.contains(QLatin1String(s), Qt::CaseInsensitive))
            return true;
    return false;
}

void ReabreSePerdida(ConexaoBanco &conexao)
{
    if (!conexao.conectada() || conexao.emTransacao())
        return;   // an open transaction belongs to a form in the middle of an edit
    {
        QSqlQuery q(conexao.db());
        if (q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")) && q.next())
            return;
    }
    conexao.fecha();
    conexao.abre();
}
