#pragma once

#include "config/Mensagens.h"

class QMessageBox;
class QWidget;

// The desktop's message service: one modal message box per message, over the
// active window. Icons and buttons follow the message; "\r" breaks the line.
class MensagensJanela : public ServicoMensagens {
public:
    using ServicoMensagens::mostra;
    Resposta mostra(const Mensagem &m, Resposta padrao) override;

    // Sets up the box for one message (exposed so the mapping can be checked
    // without running the box).
    static void configura(QMessageBox &caixa, const Mensagem &m, Resposta padrao);
    // The text as the box shows it: CR LF and CR become line breaks.
    static QString textoExibido(const QString &texto);
};
