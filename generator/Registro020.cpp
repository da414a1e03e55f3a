// Record 020: the sources of funds of the exercise's allocation lines.
#include "generator/Registros.h"

#include "generator/DescricaoExecucao.h"
#include "generator/SaidaGeracao.h"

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

void Registro_020(const DescricaoExecucao &d, TDM &dm, SaidaGeracao &saida)
{
    saida.abreBloco(Titulo020);

    QString sql = Sql020;
    QVariantList valores;
    if (!d.todasEntidades()) {
        sql += QStringLiteral(" and A.EMPRESA = ? ");
        valores << d.entidade();
    }

    ConsultaLocal ds(dm, QStringLiteral("CdsFontes020"), sql, valores);
    const int linhas = ds.recordCount();
    saida.zeraP2(linhas);

    LinhaRegistro l(LayoutRegistro::r020());
    for (ds.first(); !ds.eof(); ds.next()) {
        const int linha = saida.proximaLinha();
        l.limpa();
        l.valor(2, QString::number(linha));
        l.valor(4, ds.asString(QStringLiteral("esfera")));
        const QString codtcm = ds.asString(QStringLiteral("codtcm"));
        l.valor(5, codtcm);
        if (ValorAusente(codtcm)) {
            const QString entidade = QString::number(ds.asInteger(QStringLiteral("EMPRESA")));
            saida.Log(Titulo020, QStringLiteral("Código do TCM para a Unidade Gestora não definido!!!"),
                QStringLiteral("Informe o código do TCM da entidade ") + entidade + QStringLiteral(" em ")
                    + CaminhoFormulario(FormularioCorrecao::Entidades)
                    + QStringLiteral(" (Alterar, F2 escolhe o órgão)."),
                linha, {RegraPendencia::CodigoEntidade, entidade});
        }
        // Source with at least four digits, then the allocation number with at
        // least six; a seven-digit number loses its last digit to the width.
        const qlonglong fonte = ds.asInteger(QStringLiteral("fonte"));
        const qlonglong ficha = ds.asInteger(QStringLiteral("FICHA"));
        l.valor(6, QStringLiteral("%1").arg(fonte, 4, 10, QLatin1Char('0'))
                       + QStringLiteral("%1").arg(ficha, 6, 10, QLatin1Char('0')));
        l.valor(7, ds.asString(QStringLiteral("descricao")));
        saida.Grava(l);
        saida.avancaP2();
    }

    // Lines the join with FONCODIGO left out: the file stays as the court's
    // layout reads it, and each one is logged (and listed under "Pendências").
    RegistraFichasSemFonteCadastrada(dm, d.entidade(), Titulo020, saida);
    // A stored court code the organ list lacks: once per entity.
    RegistraEntidadesComOrgaoDesconhecido(dm, d.codigoPeriodo(), d.entidade(), saida);
    saida.fechaBloco(linhas);
}
