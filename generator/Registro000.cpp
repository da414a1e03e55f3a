// Records 000 (identification of the file) and 999 (end of file).
#include "generator/Gerador.h"

#include "data/BaseDados.h"
#include "generator/LayoutRegistro.h"
#include "generator/Pendencias.h"

namespace {
const QString Titulo000 = QStringLiteral("000 - Identificação das Informações");
const QString Titulo999 = QStringLiteral("999 - Indicador de Fim de Arquivo");
} // namespace

void ExecucaoGeracao::Registro_000()
{
    zeraP2(1);
    CRIAR_ARQ(Titulo000);

    ++Sequencia;
    LinhaRegistro l(LayoutRegistro::r000());
    l.valor(2, QString::number(Sequencia));

    dm.consulta(dm.CdsAux, QStringLiteral("SELECT * FROM CADCLI "));
    const bool temCliente = dm.CdsAux.recordCount() > 0;
    const QString codMunic = temCliente ? dm.CdsAux.asString(QStringLiteral("cod_munic")) : QString();
    const DescricaoExecucao &d = descricao();
    l.valor(4, QString::number(d.ano()));
    l.valor(5, codMunic);
    if (ValorAusente(codMunic))
        Log(Titulo000, QStringLiteral("Codigo do Municipio não Encontrado"),
            QStringLiteral("Módulo TCM/PA > Configurações > Gerais"), 1, {RegraPendencia::CodigoMunicipio, {}});

    // The kind of entity is the client's own, whatever entity the run is for.
    dm.consulta(dm.CdsAux,
                QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = (SELECT CADCLI.EMPRESA FROM CADCLI) "));
    const QString tipo = dm.CdsAux.recordCount() > 0 ? dm.CdsAux.asString(QStringLiteral("TIPO")).trimmed()
                                                     : QString();
    l.valor(6, tipo == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1"));
    l.valor(9, d.retificadora() ? QStringLiteral("998") : d.codigoPeriodo());
    l.valor(10, Hoje().toString(QStringLiteral("dd/MM/yyyy")));
    l.valor(11, d.declaracao().left(20));
    Str = l.monta();
    Grava();

    avancaP2();
    Fecha_arq(1);
}

void ExecucaoGeracao::Registro_999()
{
    zeraP2(1);
    CRIAR_ARQ(Titulo999);

    ++Sequencia;
    LinhaRegistro l(LayoutRegistro::r999());
    l.valor(2, QString::number(Sequencia));
    Str = l.monta();
    Grava();

    avancaP2();
    Fecha_arq(1);
}
