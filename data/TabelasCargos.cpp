/*
 * Sets the SELECT and the update table of datasets over signatories and relations, and runs direct
 * lookups and a delete on the same tables. The configura functions only prepare a dataset; opening
 * it stays with the caller. The lookups first open the TDM's connection when it is closed, then
 * bind their values as parameters. The codes in TiposBalancete are the ones configuraRelacoes
 * turns into captions, so the two must change together.
 */
#include "data/TabelasCargos.h"

#include "config/Erro.h"
#include "data/BaseDados.h"

#include <limits>

namespace TabelasCargos {

void configuraCargos(Dataset &ds, ConexaoBanco &cx)
{
    ds.setConexao(&cx);
    ds.setCommandText(QStringLiteral("SELECT * FROM TCMPA_CARGOS ORDER BY CODIGO"));
    ds.setTabelaAtualizacao(QStringLiteral("TCMPA_CARGOS"));
    // The insert trigger replaces the 0 sent for CODIGO; RETURNING brings the
    // stored key back into the row.
    ds.setCamposGerados({QStringLiteral("CODIGO")});
}

void configuraListaCargos(Dataset &ds, ConexaoBanco &cx)
{
    ds.setConexao(&cx);
    // Only TIPO 2 reads as CONTADOR; a null or any other value falls to ORDENADOR.
    ds.setCommandText(QStringLiteral("SELECT A.CODIGO, A.NOME, CASE\r\nWHEN A.TIPO = 2 THEN 'CONTADOR'\r\n"
                                     "ELSE 'ORDENADOR' END AS CARGO\r\nFROM TCMPA_CARGOS A\r\nORDER BY 1"));
    ds.setTabelaAtualizacao(QStringLiteral("TCMPA_RELCARGO"));
}

void configuraRelacoes(Dataset &ds, ConexaoBanco &cx)
{
    ds.setConexao(&cx);
    // The left joins keep a relation whose entity or signatory row is absent, with a null name. A
    // quadr outside the five codes gives a null TIPO, since that CASE has no ELSE.
    ds.setCommandText(QStringLiteral(
        "select a.*,\r\nb.nome as nomeempresa,\r\nc.nome as nomecargo,\r\ncase\r\nwhen c.tipo = 2 then 'CONTADOR'\r\n"
        "else 'ORDENADOR' end as cargo,\r\ncase when a.quadr = '901' then 'LOA'\r\n"
        "when a.quadr = '401' then '1º QUADRIMESTRE'\r\nwhen a.quadr = '402' then '2º QUADRIMESTRE'\r\n"
        "when a.quadr = '403' then '3º QUADRIMESTRE'\r\nwhen a.quadr = '999' then 'BALANÇO GERAL'\r\n"
        "END AS TIPO\r\nfrom tcmpa_relcargo a\r\nleft join tabempresa b on b.empresa = a.empresa\r\n"
        "left join tcmpa_cargos c on c.codigo = a.codigo"));
    ds.setTabelaAtualizacao(QStringLiteral("TCMPA_RELCARGO"));
}

void configuraInsercaoRelacoes(Dataset &ds, ConexaoBanco &cx)
{
    ds.setConexao(&cx);
    ds.setCommandText(QStringLiteral("SELECT * FROM TCMPA_RELCARGO"));
    ds.setTabelaAtualizacao(QStringLiteral("TCMPA_RELCARGO"));
}

const QList<TipoBalancete> &TiposBalancete()
{
    // Built on the first call and shared by reference afterwards. For code 402 and the year 2024,
    // inicio gives 1 May 2024 and fim gives 31 August 2024.
    static const QList<TipoBalancete> tipos = {
        {QStringLiteral("LOA"), 901, 1, 1, 1, 1},
        {QStringLiteral("1º QUADRIMESTRE"), 401, 1, 1, 4, 30},
        {QStringLiteral("2º QUADRIMESTRE"), 402, 5, 1, 8, 31},
        {QStringLiteral("3º QUADRIMESTRE"), 403, 9, 1, 12, 31},
        {QStringLiteral("BALANÇO GERAL"), 999, 1, 1, 12, 31},
    };
    return tipos;
}

bool numeroEntidade(const QString &texto, int *numero)
{
    // Digits only, within the range of the INTEGER column EMPRESA.
    const QString t = texto.trimmed();
    // Ten characters are enough for 2147483647, and the cap keeps the conversion below from
    // overflowing a qlonglong. 2147483648 also has ten digits, so it is the range test after the
    // conversion that refuses it.
    if (t.isEmpty() || t.size() > 10)
        return false;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    const qlonglong n = t.toLongLong();
    if (n > std::numeric_limits<int>::max())
        return false;
    if (numero)
        *numero = int(n);
    return true;
}

bool entidadeCadastrada(TDM &dm, const QString &texto)
{
    int empresa = 0;
    if (!numeroEntidade(texto, &empresa))
        return false;
    if (!dm.Conexao.conectada())
        dm.Conexao.abre();
    const ConsultaLocal entidade(dm, QStringLiteral("CdsEntidadeCargo"),
                                 QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = ?"), {empresa});
    return !entidade.isEmpty();
}

namespace {
// The placeholders fix the binding order for both relacaoExiste and excluiRelacao; reordering them
// means reordering both parameter lists.
const QString CondicaoRelacao =
    QStringLiteral("codigo = ? and quadr = ? and empresa = ? and datainicio = ? and datafim = ?");
} // namespace

bool relacaoExiste(TDM &dm, qlonglong codigo, int quadr, qlonglong empresa, const QDate &inicio, const QDate &fim)
{
    if (!dm.Conexao.conectada())
        dm.Conexao.abre();
    return !dm.Conexao
                .consulta(QStringLiteral("select 1 from tcmpa_relcargo where ") + CondicaoRelacao + QStringLiteral(" rows 1"),
                          {codigo, quadr, empresa, inicio, fim})
                .isEmpty();
}

int excluiRelacao(TDM &dm, qlonglong codigo, int quadr, qlonglong empresa, const QDate &inicio, const QDate &fim)
{
    return dm.executaSQL(QStringLiteral("delete from tcmpa_relcargo where ") + CondicaoRelacao + QStringLiteral(" rows 1"),
                         {codigo, quadr, empresa, inicio, fim});
}

QString outroComCpf(TDM &dm, const QString &cpf, qlonglong codigo)
{
    if (!dm.Conexao.conectada())
        dm.Conexao.abre();
    // Excluding the given CODIGO keeps a signatory from being found as its own duplicate; among
    // several others, the lowest CODIGO wins.
    const QVector<QVariantList> r = dm.Conexao.consulta(
        QStringLiteral("SELECT NOME FROM TCMPA_CARGOS WHERE CPF = ? AND CODIGO <> ? ORDER BY CODIGO ROWS 1"),
        {cpf, codigo});
    return r.isEmpty() ? QString() : r.first().value(0).toString().trimmed();
}

int relacoesDoCargo(TDM &dm, qlonglong codigo)
{
    if (!dm.Conexao.conectada())
        dm.Conexao.abre();
    return dm.Conexao.consulta(QStringLiteral("SELECT COUNT(*) FROM TCMPA_RELCARGO WHERE CODIGO = ?"), {codigo})
        .value(0).value(0).toInt();
}

} // namespace TabelasCargos
