#pragma once

#include <QChar>
#include <QDir>
#include <QString>
#include <functional>

// Where this process lives: the folder that plays "the program's own folder"
// (the executable's folder, or --config DIR), the per-user folder base
// (APPDATA) and the separator used for workstation folders.
struct Ambiente {
    QString pastaPrograma;          // ends without separator or with one; both accepted
    QString appData;                // value of APPDATA, empty when not set
    QChar separador = QDir::separator(); // workstation folder separator: the system's own
    // Library of the Firebird client checked before the accounting connection
    // opens (plays the part of "dbxfb.dll"). Empty = the platform's default.
    QString bibliotecaCliente;
    // Creates a workstation folder (with its missing parents when `comPais`)
    // and tells whether the folder exists afterwards. Empty = the real file
    // system. Tests of Windows-style paths set it to watch the folders asked for.
    std::function<bool(const QString &pasta, bool comPais)> criaPasta;
};

// LocalizaIni(file name, force copy) -> folder (with a trailing separator) from
// which the configuration file is to be read.
QString LocalizaIni(const Ambiente &amb, const QString &arquivo, bool forcaCopia);

// RetornaCaminho(key) -> path. May create folders; raises ErroArquivo with
// "Não é possível criar o diretório: " + folder, or ErroConversao for a year
// that is not a number.
QString RetornaCaminho(const Ambiente &amb, const QString &chave);

// Settings of ZORB.INI, section "ZORB", read afresh on every call.
QString LeConfiguracao(const Ambiente &amb, const QString &chave, const QString &padrao = {});
