#pragma once

#include "BancoTeste.h"

#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"

#include <memory>

// The database of a window or form test: the fixture (with optional extra
// SQL), a scripted message service and a data module already connected, as
// after the main window's show step. `erro` says why it could not be built.
struct BaseConectada {
    BancoTeste banco;
    MensagensRoteiro msg;
    std::unique_ptr<TDM> dm;
    QString erro;

    explicit BaseConectada(const QString &sql = {})
    {
        if (!banco.ok()) {
            erro = banco.erro();
            return;
        }
        try {
            if (!sql.isEmpty())
                banco.executa(sql);
            dm = std::make_unique<TDM>(banco.ambiente(), msg);
            dm->Conexao.abre();
        } catch (const Erro &e) {
            erro = e.mensagem();
        }
    }
    bool ok() const { return erro.isEmpty(); }
};
