#include "config/ConfiguracaoInterna.h"

#include "platform/BibliotecaDinamica.h"

#include <QFileInfo>

namespace configuracao {

namespace {

// Longer than any path the systems the program runs on accept (4,096 bytes
// on Linux, 32,767 characters on Windows), and than any file name (255).
constexpr qsizetype MaximoCaminho = 32767;
constexpr qsizetype MaximoNome = 255;

bool temSeparador(const QString &s)
{
    return s.contains(QLatin1Char('/')) || s.contains(QLatin1Char('\\'));
}

} // namespace

QString bibliotecaPadrao(const Ambiente &amb)
{
    if (!amb.bibliotecaCliente.trimmed().isEmpty())
        return amb.bibliotecaCliente;
    return BibliotecaDinamica::clienteFirebirdPadrao();
}

bool bibliotecaAceitavel(const QString &biblioteca)
{
    const QString b = biblioteca.trimmed();
    if (b.isEmpty() || b.size() > MaximoCaminho)
        return false;
    for (const QChar c : b)
        if (c.unicode() < 0x20)
            return false;
    // A bare name is searched the platform's way; a path must name a file
    // (a link to one counts), never a pipe, a device or a folder.
    if (!temSeparador(b))
        return b.size() <= MaximoNome;
    return QFileInfo(b).isFile();
}

bool bibliotecaCarrega(const QString &biblioteca)
{
    if (!bibliotecaAceitavel(biblioteca))
        return false;
    void *h = BibliotecaDinamica::abre(biblioteca);
    if (!h)
        return false;
    BibliotecaDinamica::fecha(h);
    return true;
}

QString nomeNaMensagem(const QString &texto)
{
    constexpr qsizetype Inicio = 120, Fim = 60;
    if (texto.size() <= Inicio + Fim + 20)
        return texto;
    return texto.left(Inicio) + QStringLiteral(" (…) ") + texto.right(Fim)
        + QStringLiteral(" (%1 caracteres)").arg(texto.size());
}

} // namespace configuracao
