#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

// The help and the argument errors of the headless commands, in Portuguese:
// QCommandLineParser's own ("Usage:", "Options:", "Unknown option 'x'.",
// "Missing value after '--csv'.") are English.
struct ComandoAjuda {
    QString uso;       // "tcmpa check [opções] ARQUIVO"
    QString descricao; // one line
    QList<QCommandLineOption> opcoes;
    QList<QPair<QString, QString>> argumentos = {}; // name, description
};

// -h, --help of every command.
QCommandLineOption OpcaoAjuda();

// The text printed for "--help": usage, description, options (with their
// values) and arguments, in aligned columns; no line break at the end.
QString TextoAjuda(const ComandoAjuda &comando);

// Why the parser refused `argumentos` (the command's, without its name): an
// unknown option, or an option given last without its value.
QString ErroArgumentos(const QStringList &desconhecidas, const ComandoAjuda &comando, const QStringList &argumentos);

// "Opção desconhecida: --x, -y.": the options the parser did not know, each
// as it was typed among `argumentos`.
QString ErroOpcoesDesconhecidas(const QStringList &desconhecidas, const QStringList &argumentos);
