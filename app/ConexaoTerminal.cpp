/*
 * Opens the connection and turns an ordinary failure into a shown message and false;
 * FimDaAplicacao is rethrown ahead of the Erro handler, with nothing shown here.
 */
#include "app/ConexaoTerminal.h"

#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"

bool ConectaTerminal(TDM &dm, ServicoMensagens &mensagens)
{
    try {
        dm.Conexao.abre();
    } catch (const FimDaAplicacao &) {
        throw;
    } catch (const Erro &e) {
        mensagens.mostra(QStringLiteral("Erro ao Conectar com a Base de Dados!\r") + e.mensagem(),
                         QStringLiteral("Erro"), Icone::Erro);
        return false;
    }
    return true;
}
