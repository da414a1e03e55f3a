/*
 * Holds the fixed table of periods and builds the period and entity choices. Lookups by code or
 * kind and the period texts all read that one table, so a row added there reaches them together.
 * Entities are queried from the database on each call, and their texts are made from that same
 * list.
 */
#include "generator/Periodos.h"

#include "data/BaseDados.h"

const QList<PeriodoGeracao> &Periodos()
{
    // Built once, on the first call, and constant afterwards, so the pointers BuscaPeriodo returns
    // into it stay valid. The sequence chain runs 901, 401, 402, 403; 999 stands outside it.
    static const QList<PeriodoGeracao> tabela{
        {QStringLiteral("401"), TipoPeriodo::Quadrimestre, QStringLiteral("401 - 1º QUADRIMESTRE"),
         QStringLiteral("01.01."), QStringLiteral("30.04."), QStringLiteral("1QUADRIMESTRE.TXT"),
         QStringLiteral("901"), 9},
        {QStringLiteral("402"), TipoPeriodo::Quadrimestre, QStringLiteral("402 - 2º QUADRIMESTRE"),
         QStringLiteral("01.05."), QStringLiteral("31.08."), QStringLiteral("2QUADRIMESTRE.TXT"),
         QStringLiteral("401"), 9},
        {QStringLiteral("403"), TipoPeriodo::Quadrimestre, QStringLiteral("403 - 3º QUADRIMESTRE"),
         QStringLiteral("01.09."), QStringLiteral("31.12."), QStringLiteral("3QUADRIMESTRE.TXT"),
         QStringLiteral("402"), 9},
        {QStringLiteral("901"), TipoPeriodo::Loa, QStringLiteral("901 - LOA"), QString(), QString(),
         QStringLiteral("LOA.TXT"), QString(), 5},
        {QStringLiteral("999"), TipoPeriodo::Balanco, QStringLiteral("999 - BALANÇO GERAL"), QStringLiteral("01.01."),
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

bool PeriodoDoTipo(QStringView codigo, TipoPeriodo tipo)
{
    const PeriodoGeracao *p = BuscaPeriodo(codigo);
    // An unknown code leaves p null, so the kind is read only after that test.
    return p && p->tipo == tipo;
}

QStringList TextosPeriodos()
{
    QStringList textos;
    for (const PeriodoGeracao &p : Periodos())
        textos << p.texto;
    return textos;
}

QString EntidadeGeracao::texto() const
{
    // Four digits is a minimum width: 7 gives "0007", while 12345 is kept whole.
    return QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0')) + QStringLiteral(" - ") + nome;
}

QList<EntidadeGeracao> EntidadesGeracao(TDM &dm)
{
    ConsultaLocal t(dm, QStringLiteral("CdsEntidades"),
                    QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA ASC"));
    QList<EntidadeGeracao> lista;
    // A single entity gets no consolidated entry, and an empty table gives an empty list.
    if (t.recordCount() >= 2)
        lista.append({0, QStringLiteral("CONSOLIDADO")});
    for (t.first(); !t.eof(); t.next())
        lista.append({int(t.asInteger(QStringLiteral("EMPRESA"))), t.asString(QStringLiteral("NOME"))});
    return lista;
}

QStringList ListaEntidades(TDM &dm)
{
    QStringList lista;
    for (const EntidadeGeracao &e : EntidadesGeracao(dm))
        lista << e.texto();
    return lista;
}
