#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;
struct Ambiente;

// What the program remembers per user between runs, in one QSettings file
// (on Linux ~/.config/tcmpa/tcmpa.ini): the generator's output folder,
// period, entity and events and the folder of "Abrir Arquivo" (the folder,
// period and entity each per installation), and the size and place of the
// windows.
namespace Preferencias {

inline const QString PastaSaida = QStringLiteral("gerador/pasta");
inline const QString Periodo = QStringLiteral("gerador/periodo");
inline const QString Entidade = QStringLiteral("gerador/entidade");
inline const QString Eventos = QStringLiteral("gerador/eventos");   // "9000" or "tce"
inline const QString PastaArquivo = QStringLiteral("arquivo/pasta");

QVariant le(const QString &chave, const QVariant &padrao = {});
void grava(const QString &chave, const QVariant &valor);

// The same for what belongs to one installation (the folder that holds its
// ZORB.INI): two installations on one workstation (two municipalities, or
// a copy for tests) never start from each other's output folder.
QVariant leDaInstalacao(const Ambiente &amb, const QString &chave, const QVariant &padrao = {});
void gravaDaInstalacao(const Ambiente &amb, const QString &chave, const QVariant &valor);

// Where a file or folder dialog opens: the first of `lembradas` that is an
// existing folder, else the installation's folder of the exercise (where its
// files are), else "" (the dialog's own choice).
QString pastaInicial(const Ambiente &amb, const QStringList &lembradas);

// Tests: the settings live in `arquivo` (an INI file) instead of the user's.
void usaArquivo(const QString &arquivo);

// Gives `janela` its size and place of the last time (inside the screen),
// and keeps them when it hides or closes. `nome` tells the windows apart.
void lembraGeometria(QWidget *janela, const QString &nome);

} // namespace Preferencias
