// Record 000: the identification of the file.
#include "generator/Registros.h"

#include "generator/DescricaoExecucao.h"
#include "generator/SaidaGeracao.h"

#include "data/BaseDados.h"
#include "generator/LayoutRegistro.h"
#include "generator/Pendencias.h"

namespace {
// One constant serves both the block opened and the log entry raised below, so the two carry the
// same title.
const QString Titulo000 = QStringLiteral("000 - Identificação das Informações");
} // namespace

// Writes exactly one line; a missing municipality code is logged but does not stop it, so the line
// is still written.
void Registro_000(const DescricaoExecucao &d, TDM &dm, SaidaGeracao &saida)
{
    saida.zeraP2(1);
    saida.abreBloco(Titulo000);

    const int linha = saida.proximaLinha();
    LinhaRegistro l(LayoutRegistro::r000());
    l.valor(2, QString::number(linha));

    const ConsultaLocal cliente(dm, QStringLiteral("CdsCliente000"), QStringLiteral("SELECT * FROM CADCLI "));
    // With no CADCLI row the code stays empty, and no column is read from an empty result.
    const QString codMunic = cliente.recordCount() > 0 ? cliente.asString(QStringLiteral("cod_munic")) : QString();
    l.valor(4, QString::number(d.ano()));
    l.valor(5, codMunic);
    if (ValorAusente(codMunic))
        saida.Log(Titulo000, QStringLiteral("Codigo do Municipio não Encontrado"),
            QStringLiteral("Informe o código do município no TCM em ")
                + CaminhoFormulario(FormularioCorrecao::Municipio) + QLatin1Char('.'),
            1, {RegraPendencia::CodigoMunicipio, {}});

    // The kind of entity is the client's own, whatever entity the run is for.
    const ConsultaLocal empresa(dm, QStringLiteral("CdsEmpresa000"),
        QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = (SELECT CADCLI.EMPRESA FROM CADCLI) "));
    const QString tipo = empresa.recordCount() > 0 ? empresa.asString(QStringLiteral("TIPO")).trimmed() : QString();
    // Only a trimmed "2" gives "2"; a missing row, a blank or another value falls back to "1".
    l.valor(6, tipo == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1"));
    // A rectifying run puts 998 here in place of its period code.
    l.valor(9, d.retificadora() ? QStringLiteral("998") : d.codigoPeriodo());
    l.valor(10, saida.Hoje().toString(QStringLiteral("dd/MM/yyyy")));
    // Text beyond 20 characters is cut; shorter text passes unchanged.
    l.valor(11, d.declaracao().left(20));
    saida.Grava(l);

    saida.avancaP2();
    saida.fechaBloco(1);
}
