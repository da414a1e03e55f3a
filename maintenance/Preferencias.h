#pragma once

#include <QString>
#include <QVariant>

class QWidget;

// What the program remembers per user between runs, in one QSettings file
// (on Linux ~/.config/tcmpa/tcmpa.ini): the generator's output folder,
// period and entity, the folder of "Abrir Arquivo", and the size and place
// of the windows.
namespace Preferencias {

inline const QString PastaSaida = QStringLiteral("gerador/pasta");
inline const QString Periodo = QStringLiteral("gerador/periodo");
inline const QString Entidade = QStringLiteral("gerador/entidade");
inline const QString PastaArquivo = QStringLiteral("arquivo/pasta");

QVariant le(const QString &chave, const QVariant &padrao = {});
void grava(const QString &chave, const QVariant &valor);

// Tests: the settings live in `arquivo` (an INI file) instead of the user's.
void usaArquivo(const QString &arquivo);

// Gives `janela` its size and place of the last time (inside the screen),
// and keeps them when it hides or closes. `nome` tells the windows apart.
void lembraGeometria(QWidget *janela, const QString &nome);

} // namespace Preferencias
