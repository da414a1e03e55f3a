/*
 * Asks the attachment for a single database information item and decodes the reply buffer byte by
 * byte; a failed call, or a reply without the item, gives nullopt instead of a guess.
 */
#include "data/GravacaoForcada.h"

#include "data/ConexaoBanco.h"

#include <firebird/Interface.h>
#include <ibase.h>

std::optional<bool> GravacaoForcada(const ConexaoBanco &conexao)
{
    Firebird::IAttachment *anexo = conexao.anexo();
    Firebird::IMaster *mestre = conexao.mestre();
    if (!anexo || !mestre)
        return std::nullopt;
    const unsigned char itens[] = {isc_info_forced_writes, isc_info_end};
    unsigned char resposta[32] = {};
    Firebird::IStatus *status = mestre->getStatus();
    Firebird::CheckStatusWrapper w(status);
    anexo->getInfo(&w, sizeof itens, itens, sizeof resposta, resposta);
    // Read before dispose(), since the wrapper works on the status released there.
    const bool falhou = (w.getState() & Firebird::IStatus::STATE_ERRORS) != 0;
    status->dispose();
    if (falhou)
        return std::nullopt;
    // Clusters of item, length (two bytes, low first) and value (low first).
    for (unsigned i = 0; i + 3 <= sizeof resposta && resposta[i] != isc_info_end;) {
        const unsigned item = resposta[i];
        const unsigned n = resposta[i + 1] | (unsigned(resposta[i + 2]) << 8);
        i += 3;
        // A length reaching past the 32 bytes ends the walk, so the value is not read outside the
        // buffer.
        if (i + n > sizeof resposta)
            break;
        if (item == isc_info_forced_writes) {
            qint64 valor = 0;
            // Length bytes 4, 0 and value bytes 1, 0, 0, 0 give n = 4 and valor = 1: true.
            for (unsigned k = 0; k < n && k < 8; ++k)
                valor |= qint64(resposta[i + k]) << (8 * k);
            return valor != 0;
        }
        i += n;
    }
    return std::nullopt;
}
