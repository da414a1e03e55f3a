// Record 020: the sources of funds of the exercise's allocation lines.
#include "generator/Gerador.h"

#include "data/BaseDados.h"
#include "generator/LayoutRegistro.h"
#include "generator/Pendencias.h"

namespace {

const QString Titulo020 = QStringLiteral("020 - Fontes de Recurso");

// The source code is the integer value of the use indicator, the integer
// value of the group and the two-character code, one after the other.
const QString Sql020 = QStringLiteral(
    "select distinct a.foninduso, a.fongrupo, a.foncodigo, case when d.tipo = '2' then '2' else '1' end as esfera, "
    "D.codaudesp as codtcm, cast(coalesce(a.foninduso,'0') as integer)||cast(coalesce(a.fongrupo, '0') as "
    "integer)||coalesce(a.foncodigo, '00') as fonte, a.ficha, c.foncodigodesc as descricao, a.empresa from desdis a inner "
    "join foncodigo c on c.foncodigo = a.foncodigo inner join tabempresa d on d.empresa = a.empresa where "
    "a.extra = 'N'");

} // namespace

void ExecucaoGeracao::Registro_020()
{
    CRIAR_ARQ(Titulo020);

    QString sql = Sql020;
    QVariantList valores;
    if (!descricao().todasEntidades()) {
        sql += QStringLiteral(" and A.EMPRESA = ? ");
        valores << descricao().entidade();
    }

    Dataset &ds = dm.CdsGeral;
    dm.consulta(ds, sql, valores);
    const int linhas = ds.recordCount();
    zeraP2(linhas);

    LinhaRegistro l(LayoutRegistro::r020());
    for (ds.first(); !ds.eof(); ds.next()) {
        ++Sequencia;
        l.limpa();
        l.valor(2, QString::number(Sequencia));
        l.valor(4, ds.asString(QStringLiteral("esfera")));
        const QString codtcm = ds.asString(QStringLiteral("codtcm"));
        l.valor(5, codtcm);
        if (ValorAusente(codtcm))
            Log(Titulo020, QStringLiteral("Código do TCM para a Unidade Gestora não definido!!!"),
                QStringLiteral("Entre no Módulo TCM/PA > Configurações > Entidades"), Sequencia,
                {RegraPendencia::CodigoEntidade, QString::number(ds.asInteger(QStringLiteral("EMPRESA")))});
        // Source with at least four digits, then the allocation number with at
        // least six; a seven-digit number loses its last digit to the width.
        const qlonglong fonte = ds.asInteger(QStringLiteral("fonte"));
        const qlonglong ficha = ds.asInteger(QStringLiteral("FICHA"));
        l.valor(6, QStringLiteral("%1").arg(fonte, 4, 10, QLatin1Char('0'))
                       + QStringLiteral("%1").arg(ficha, 6, 10, QLatin1Char('0')));
        l.valor(7, ds.asString(QStringLiteral("descricao")));
        Str = l.monta();
        Grava();
        avancaP2();
    }

    Fecha_arq(linhas);
}
