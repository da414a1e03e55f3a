// Records 000 (identification of the file) and 999 (end of file).
#include "generator/Gerador.h"

#include "data/BaseDados.h"
#include "generator/Funcoes.h"

namespace {
const QString Titulo000 = QStringLiteral("000 - Identificação das Informações");
const QString Titulo999 = QStringLiteral("999 - Indicador de Fim de Arquivo");
const QString VersaoLayout = QStringLiteral("BAL200801");
} // namespace

void TFrmGerador::Registro_000()
{
    zeraP2(1);
    CRIAR_ARQ(Titulo000);

    ++Sequencia;
    Str = QStringLiteral("000");
    FormataCampo(Str, QLatin1Char('I'), QString::number(Sequencia), 10);
    FormataCampo(Str, QLatin1Char('S'), u"", 1);

    dm.consulta(dm.CdsAux, QStringLiteral("SELECT * FROM CADCLI "));
    const bool temCliente = dm.CdsAux.recordCount() > 0;
    const QString mexer = temCliente ? dm.CdsAux.asString(QStringLiteral("mexer")) : QString();
    const QString codMunic = temCliente ? dm.CdsAux.asString(QStringLiteral("cod_munic")) : QString();
    FormataCampo(Str, QLatin1Char('I'), mexer, 4);
    FormataCampo(Str, QLatin1Char('I'), codMunic, 3);
    if (codMunic.trimmed().isEmpty())
        Log(Titulo000, QStringLiteral("Codigo do Municipio não Encontrado"),
            QStringLiteral("Módulo TCM/PA > Configurações > Gerais"), 1);

    // The kind of entity is the client's own, whatever entity the run is for.
    dm.consulta(dm.CdsAux,
                QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = (SELECT CADCLI.EMPRESA FROM CADCLI) "));
    const QString tipo = dm.CdsAux.recordCount() > 0 ? dm.CdsAux.asString(QStringLiteral("TIPO")).trimmed()
                                                     : QString();
    FormataCampo(Str, QLatin1Char('I'), tipo == QLatin1String("2") ? u"2" : u"1", 1);
    FormataCampo(Str, QLatin1Char('S'), u"", 1);
    FormataCampo(Str, QLatin1Char('S'), VersaoLayout, 9);
    FormataCampo(Str, QLatin1Char('I'), opcoes.retificadora ? QStringLiteral("998") : CodigoPeriodo(), 3);
    FormataCampo(Str, QLatin1Char('D'), Hoje().toString(QStringLiteral("dd/MM/yyyy")), 8);
    FormataCampo(Str, QLatin1Char('I'), opcoes.declaracao.left(20), 20);
    FormataCampo(Str, QLatin1Char('S'), u"", 1136);
    Str += QLatin1Char('*');
    Grava();

    avancaP2();
    Fecha_arq(1);
}

void TFrmGerador::Registro_999()
{
    zeraP2(1);
    CRIAR_ARQ(Titulo999);

    ++Sequencia;
    Str = QStringLiteral("999");
    FormataCampo(Str, QLatin1Char('I'), QString::number(Sequencia), 10);
    FormataCampo(Str, QLatin1Char('S'), u"", 1186);
    Str += QLatin1Char('*');
    Grava();

    avancaP2();
    Fecha_arq(1);
}
