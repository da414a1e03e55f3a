#pragma once

class TDM;
class ServicoMensagens;

// Opens the accounting database for a headless command. False when it cannot,
// with "Erro ao Conectar com a Base de Dados!" and the reason shown through
// `mensagens`; an error that ends the application passes on to the caller.
bool ConectaTerminal(TDM &dm, ServicoMensagens &mensagens);
