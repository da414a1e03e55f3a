#pragma once

#include <QString>
#include <QStringList>

// tcmpa [--config DIR] [command [arguments...]]
//   (no command) or "desktop"   the desktop program; "desktop design" shows
//                               the package information first
//   "generate" [arguments...]   the headless generation command
//   "check" [arguments...]      checks a period file (headless)
//   "pending" [arguments...]    lists the pending parameters of a period (headless)
// --config DIR, given before any command, plays the program's own folder.
struct LinhaDeComando {
    enum class Modo { Desktop, Gerar, Verificar, Pendencias, Ajuda, Invalido };
    Modo modo = Modo::Desktop;
    QString pastaConfig;          // empty = the executable's folder
    QStringList argumentos;       // after the command ("generate" and "check" ones)
    bool mostraPacotes = false;   // second argument exactly "design"
    QString erro;                 // for Invalido: what was wrong
    bool opcaoInvalida = false;   // Invalido, and one of the options may be Qt's own (read later by the desktop)
    QString ajuda;                // usage text
};

// `argumentos` is the full argument list, the program's name first.
LinhaDeComando InterpretaLinhaDeComando(const QStringList &argumentos);
