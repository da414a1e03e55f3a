#pragma once

class TDM;
class ServicoMensagens;

// The checks every part of the program makes before it touches the
// accounting database: the desktop's show step and the headless commands
// share them, so they refuse the same databases with the same messages.

// Lowest script number of the accounting database this module accepts.
constexpr int ScriptMinimo = 3654;

// Who opens the database, for the wording of a failed connection: the
// desktop module ends and says so; a headless command ends with its exit
// status and names only the failure and its reason.
enum class QuemAbre { Modulo, Comando };

// Opens the accounting connection. On failure shows "Erro ao Conectar com a
// Base de Dados!" (for the desktop with "O Módulo será Finalizado!!") and the
// reason, and returns false: the caller must end. A failure that ends the
// application has told the user already: false, nothing more shown.
bool ConectaBase(TDM &dm, ServicoMensagens &msg, QuemAbre quem = QuemAbre::Modulo);

// Refuses a database whose script number is below ScriptMinimo (no row, a
// null or a text that is not a number included): shows "Script
// desatualizado!!!...", closes the connection and returns false. A failed
// query raises Erro.
bool VerificaScript(TDM &dm, ServicoMensagens &msg);
