/*
 * Looks a typed history code up in the list HistoricosDoTcm returns and tells the user itself why
 * a code is refused, so the caller needs just the boolean.
 */
#include "maintenance/HistoricoTcm.h"

#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "generator/Pendencias.h"

bool AceitaHistoricoTcm(TDM &dm, ServicoMensagens &msg, const QString &codigo)
{
    // The lookup uses a trimmed copy, so " 12 " passes when the table holds "12"; the caller's
    // text keeps its spaces.
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return true;
    try {
        if (HistoricosDoTcm(dm.ambiente()).contains(c))
            return true;
        msg.mostra(QStringLiteral("O código do histórico %1 não está na tabela de históricos do TCM "
                                  "(TCMPA_HISTO.XML).\rEscolha um código da tabela com F2.")
                       .arg(c),
                   QStringLiteral("Atenção"), Icone::Aviso);
    } catch (const Erro &e) {
        msg.mostra(QStringLiteral("Não foi possível conferir o código do histórico na tabela do TCM.\r\r")
                       + e.mensagem(),
                   QStringLiteral("Erro"), Icone::Erro);
    }
    return false;
}
