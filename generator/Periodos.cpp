#include "generator/Periodos.h"

#include "data/BaseDados.h"

const QList<PeriodoGeracao> &Periodos()
{
    static const QList<PeriodoGeracao> tabela{
        {QStringLiteral("401"), QStringLiteral("401 - 1º QUADRIMESTRE"), QStringLiteral("01.01."),
         QStringLiteral("30.04."), QStringLiteral("1QUADRIMESTRE.TXT"), QStringLiteral("901"), 9},
        {QStringLiteral("402"), QStringLiteral("402 - 2º QUADRIMESTRE"), QStringLiteral("01.05."),
         QStringLiteral("31.08."), QStringLiteral("2QUADRIMESTRE.TXT"), QStringLiteral("401"), 9},
        {QStringLiteral("403"), QStringLiteral("403 - 3º QUADRIMESTRE"), QStringLiteral("01.09."),
         QStringLiteral("31.12."), QStringLiteral("3QUADRIMESTRE.TXT"), QStringLiteral("402"), 9},
        {QStringLiteral("901"), QStringLiteral("901 - LOA"), QString(), QString(),
         QStringLiteral("LOA.TXT"), QString(), 5},
        {QStringLiteral("999"), QStringLiteral("999 - BALANÇO GERAL"), QStringLiteral("01.01."),
         QStringLiteral("31.12."), QStringLiteral("BALANCOGERAL.TXT"), QString(), 9},
    };
    return tabela;
}

const PeriodoGeracao *BuscaPeriodo(QStringView codigo)
{
    for (const PeriodoGeracao &p : Periodos())
        if (p.codigo == codigo)
            return &p;
    return nullptr;
}

QStringList TextosPeriodos()
{
    QStringList textos;
    for (const PeriodoGeracao &p : Periodos())
        textos << p.texto;
    return textos;
}

QStringList ListaEntidades(TDM &dm)
{
    dm.consulta(dm.CdsAux, QStringLiteral("SELECT * FROM TABEMPRESA ORDER BY EMPRESA ASC"));
    QStringList lista;
    if (dm.CdsAux.recordCount() >= 2)
        lista << QStringLiteral("0000 - CONSOLIDADO");
    for (dm.CdsAux.first(); !dm.CdsAux.eof(); dm.CdsAux.next())
        lista << QStringLiteral("%1").arg(dm.CdsAux.asInteger(QStringLiteral("EMPRESA")), 4, 10, QLatin1Char('0'))
                     + QStringLiteral(" - ") + dm.CdsAux.asString(QStringLiteral("NOME"));
    return lista;
}
