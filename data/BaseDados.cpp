#include "data/BaseDados.h"

#include "config/Erro.h"
#include "data/Conexoes.h"
#include "data/TabelasEmpenho.h"
#include "data/TabelasLicitacao.h"
#include "data/TabelasParametros.h"

TDM::TDM(const Ambiente &ambiente, ServicoMensagens &mensagens) : m_ambiente(ambiente), m_mensagens(mensagens)
{
    ConfiguraConexoes(*this);

    // General tables on the accounting database; the caller sets their text.
    for (Dataset *ds : {&CdsAux, &CdsAux2, &CdsGeral, &CdsRet, &QrCliente, &CdsCliente, &CdsHisto, &QRBalcoRec})
        ds->setConexao(&Conexao);
    for (Dataset *ds : {&CdsAux2, &CdsGeral, &CdsRet, &CdsHisto, &QRBalcoRec, &CdsCorrelacao, &CdsEv})
        ds->setNomesEntreAspas(true);

    QrCliente.setCommandText(QStringLiteral("SELECT * FROM CADCLI"));
    CdsCliente.setCommandText(QStringLiteral("SELECT * FROM CADCLI"));

    CdsHisto.setCommandText(QStringLiteral("SELECT * FROM DESHIS"));
    CdsHisto.setCamposDeclarados({
        {QStringLiteral("HISTO"), QMetaType::LongLong, 0, true},
        {QStringLiteral("PRODU"), QMetaType::QString, 254},
        {QStringLiteral("MUSO"), QMetaType::QString, 4},
        {QStringLiteral("MODAL"), QMetaType::LongLong},
    });

    // Lookup caches of the mapping, on the two TABDEF databases.
    CdsCorrelacao.setConexao(&cxPCASP);
    CdsEv.setConexao(&CxTce);
    // CdsXML is a memory table: no connection.

    TabelasLicitacao::configuraLicitacao(CdsLicitacao, Conexao);
    TabelasEmpenho::configuraDespes(CdsDespes, Conexao);
    TabelasParametros::configuraEntidade(CdsEntidade, Conexao);
    TabelasParametros::configuraUnidOrc(CdsUnidOrc, Conexao);
}

TDM::~TDM()
{
    // Datasets first: they may hold results of the connections below.
    for (Dataset *ds : {&CdsAux, &CdsAux2, &CdsGeral, &CdsRet, &QrCliente, &CdsCliente, &CdsHisto, &CdsXML, &CdsEv,
                        &CdsCorrelacao, &QRBalcoRec, &CdsLicitacao, &CdsDespes})
        ds->close();
    CdsEntidade.close();
    CdsUnidOrc.close();
}

void TDM::consulta(Dataset &ds, const QString &sql, const QVariantList &parametros)
{
    ds.close();
    ds.setCommandText(sql);
    ds.setParams(parametros);
    ds.open();
}

int TDM::executaSQL(const QString &sql, const QVariantList &parametros)
{
    if (!Conexao.conectada())
        Conexao.abre();
    return Conexao.executa(sql, parametros);
}

bool TDM::salva(Dataset &ds)
{
    ConexaoBanco &cx = ds.conexao() ? *ds.conexao() : Conexao;
    if (!cx.conectada())
        cx.abre();
    if (!cx.emTransacao())
        cx.iniciaTransacao();
    int falhas = 0;
    try {
        ds.post();
        if (ds.changeCount() > 0)
            falhas = ds.applyUpdates();
    } catch (...) {
        cx.rollback();
        throw;
    }
    if (falhas != 0) {
        cx.rollback();
        return false;
    }
    cx.commit();
    return true;
}

void TDM::cancela(Dataset &ds)
{
    ds.cancel();
    ConexaoBanco &cx = ds.conexao() ? *ds.conexao() : Conexao;
    // Roll back before reading again, so the table shows what is committed.
    if (cx.emTransacao())
        cx.rollback();
    ds.close();
    ds.open();
}
