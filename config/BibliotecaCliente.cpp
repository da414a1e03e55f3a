/*
 * Chooses the Firebird client library, the environment's own setting or else the platform default,
 * and tests whether a library loads by opening it and closing it again.
 */
#include "config/ConfiguracaoInterna.h"

#include "platform/BibliotecaDinamica.h"

namespace configuracao {

QString bibliotecaPadrao(const Ambiente &amb)
{
    if (!amb.bibliotecaCliente.trimmed().isEmpty())
        return amb.bibliotecaCliente;
    return BibliotecaDinamica::clienteFirebirdPadrao();
}

bool bibliotecaCarrega(const QString &biblioteca)
{
    if (biblioteca.trimmed().isEmpty())
        return false;
    void *h = BibliotecaDinamica::abre(biblioteca);
    if (!h)
        return false;
    BibliotecaDinamica::fecha(h);
    return true;
}

} // namespace configuracao
