/*
 * Binds a dataset to the bids table, giving it a query, an update target and a field list, and
 * tells whether a bid number is already taken. That check runs a query of its own, so it does not
 * touch the dataset set up for editing.
 */
#include "data/TabelasLicitacao.h"

#include "data/BaseDados.h"

namespace TabelasLicitacao {

void configuraLicitacao(Dataset &ds, ConexaoBanco &cx)
{
    ds.setConexao(&cx);
    ds.setCommandText(QStringLiteral("SELECT * FROM TCMPA_LICITACAO ORDER BY CODIGO DESC"));
    ds.setNomesEntreAspas(true);
    ds.setTabelaAtualizacao(QStringLiteral("TCMPA_LICITACAO"));
    ds.setCamposDeclarados({
        {QStringLiteral("CODIGO"), QMetaType::LongLong, 0, true},
        {QStringLiteral("NUMLIC"), QMetaType::QString, 7},
        {QStringLiteral("MODALIDADE"), QMetaType::QString, 60},
        {QStringLiteral("TIPO_LICITACAO"), QMetaType::QString, 30},
        {QStringLiteral("TIPO_APURACAO"), QMetaType::QString, 30},
        {QStringLiteral("DATA_LICITACAO"), QMetaType::QDate},
        {QStringLiteral("TIPO_PUBLIC"), QMetaType::QString, 100},
        {QStringLiteral("DATA_PUBLIC"), QMetaType::QDate},
        {QStringLiteral("VALOR_ADJUDIC"), QMetaType::QString, 0, false, true},
        {QStringLiteral("OBJETO"), QMetaType::QString, 100},
    });
    ds.setCamposGerados({QStringLiteral("CODIGO")});
}

bool numeroJaExiste(TDM &dm, const QString &numlic, qlonglong codigo)
{
    // Leaving out the bid's own key lets it be saved again under an unchanged number: bid 12 does
    // not collide with itself. A new bid, still with CODIGO 0, is compared with every stored bid
    // whose key is not 0.
    const ConsultaLocal outra(dm, QStringLiteral("CdsLicitacaoNumero"),
        QStringLiteral("SELECT * FROM TCMPA_LICITACAO WHERE NUMLIC = ? AND CODIGO <> ? "), {numlic, codigo});
    return !outra.isEmpty();
}

} // namespace TabelasLicitacao
