#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TDM;
class ServicoMensagens;

// File version of the running program: major.minor.release.build, fixed at
// build time.
QString VersaoExe();

// Names the program to Qt (settings file, version) without a display name:
// Qt would append it to the caption of every window and message box, cutting
// their titles. The version is shown by the main window's caption alone.
void NomeiaAplicacao();

// Something shown to the user while a long step runs (the wait dialog in the
// desktop program, nothing in tests). It lives exactly as long as the step.
using FabricaAviso = std::function<std::unique_ptr<QObject>()>;

// What the show step of the main window reads from CADCLI.
struct DadosCliente {
    QString nome;       // CLNT1
    QString exercicio;  // MEXER
};

// When history 11000 is missing from DESHIS, imports the court's history
// texts from TCMPA_HISTO.XML in the TABDEF folder. Never ends the module:
// a missing file or a failed import is reported and start-up goes on.
void VerificaHistoricos(TDM &dm, ServicoMensagens &msg, const FabricaAviso &aviso = {});

// Replaces every history from 11000 up by the rows of the XML data packet
// (fields CODIGO and DESCRICAO), all in one transaction on Conexao: the
// delete and the inserts land together or not at all. Raises Erro (the
// database's message, or a conversion error naming the bad code).
void ImportaHistoricos(TDM &dm, const QString &arquivoXml);

// The whole show step of the main window: connect, read the client, check the
// script (the checks shared with the headless commands, app/VerificacoesIniciais),
// import the histories. Returns false when the module must end (the
// message has been shown).
bool PassoExibicao(TDM &dm, ServicoMensagens &msg, DadosCliente &cliente, const FabricaAviso &aviso = {});

// Caption of the main window: "ZORB 8.0 - MÓDULO TCM/PA", then, when the
// companion "TXGEN81.EXE" lies in the program folder, " - Atualizado dia " +
// its modification date and time (the time left out at exactly midnight),
// and " - Versão: " + version.
QString TituloJanelaPrincipal(const QString &pastaPrograma);
