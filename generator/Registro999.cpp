// Record 999: the end of the file.
#include "generator/Registros.h"

#include "generator/LayoutRegistro.h"
#include "generator/SaidaGeracao.h"

namespace {
const QString Titulo999 = QStringLiteral("999 - Indicador de Fim de Arquivo");
} // namespace

void Registro_999(SaidaGeracao &saida)
{
    saida.zeraP2(1);
    saida.abreBloco(Titulo999);

    // Counted before the line is built, so the number in field 2 includes this record itself:
    // after 41 earlier lines it is 42.
    const int linha = saida.proximaLinha();
    LinhaRegistro l(LayoutRegistro::r999());
    l.valor(2, QString::number(linha));
    saida.Grava(l);

    saida.avancaP2();
    saida.fechaBloco(1);
}
