#include "data/ConexaoPerdida.h"

#include "data/ClienteFirebird.h"
#include "data/ConexaoBanco.h"

#include <iberror.h>

bool ConexaoPerdida(const ErroBanco &erro)
{
    // Attachment ended or server shut down; network read or write failed.
    return ClienteFirebird::temCodigo(erro, {isc_att_shutdown, isc_shutdown, isc_conn_lost, isc_lost_db_connection,
                                             isc_network_error, isc_net_read_err, isc_net_write_err,
                                             isc_bad_db_handle});
}

void ReabreSePerdida(ConexaoBanco &conexao)
{
    if (!conexao.conectada() || conexao.emTransacao())
        return;   // an open transaction belongs to a form in the middle of an edit
    try {
        conexao.consulta(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        return;
    } catch (const ErroBanco &) {
        // gone (or unusable): opened again below
    }
    conexao.fecha();
    conexao.abre();
}
