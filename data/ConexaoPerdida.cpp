#include "data/ConexaoPerdida.h"

#include "data/ClienteFirebird.h"
#include "data/ConexaoBanco.h"

#include <iberror.h>

namespace {

// Opens again a connection found gone; the failure says both what happened
// and why it could not be undone.
void reabrePerdida(ConexaoBanco &conexao)
{
    try {
        conexao.reabre();
    } catch (const ErroBanco &e) {
        throw ErroConexaoPerdida(
            QStringLiteral("A conexão com o banco de dados foi perdida (servidor reiniciado, conexão encerrada ou "
                           "rede interrompida) e não pôde ser refeita agora: verifique o servidor e tente "
                           "novamente; não é preciso fechar o programa.\r\r")
                + e.mensagem(),
            e.codigos());
    }
}

} // namespace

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
    reabrePerdida(conexao);
}

void RepeteSePerdida(ConexaoBanco &conexao, const std::function<void()> &passo)
{
    const bool repetivel = conexao.conectada() && !conexao.emTransacao();
    try {
        passo();
        return;
    } catch (const ErroBanco &e) {
        if (!repetivel || !ConexaoPerdida(e))
            throw;
    }
    reabrePerdida(conexao);
    passo();
}
