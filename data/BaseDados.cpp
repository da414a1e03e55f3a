#include "data/BaseDados.h"

#include "config/Erro.h"
#include "data/ConexaoPerdida.h"
#include "data/Conexoes.h"
#include "data/TabelasEmpenho.h"
#include "data/TabelasLicitacao.h"
#include "data/TabelasParametros.h"
#include "data/TransacaoBanco.h"

#include <optional>

TDM::TDM(const Ambiente &ambiente, ServicoMensagens &mensagens) : m_ambiente(ambiente), m_mensagens(mensagens)
{
    ConfiguraConexoes(*this);

    // General tables on the accounting database; the caller sets their text.
    for (Dataset *ds : {&QrCliente, &CdsCliente, &CdsHisto, &QRBalcoRec})
        ds->setConexao(&Conexao);
    for (Dataset *ds : {&CdsHisto, &QRBalcoRec, &CdsCorrelacao, &CdsEv})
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
    for (Dataset *ds : {&QrCliente, &CdsCliente, &CdsHisto, &CdsXML, &CdsEv, &CdsCorrelacao, &QRBalcoRec,
                        &CdsLicitacao, &CdsDespes})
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

ConsultaLocal::ConsultaLocal(TDM &dm, const QString &nome) : Dataset(nome)
{
    setConexao(&dm.Conexao);
}

ConsultaLocal::ConsultaLocal(TDM &dm, const QString &nome, const QString &sql, const QVariantList &parametros)
    : ConsultaLocal(dm, nome)
{
    dm.consulta(*this, sql, parametros);
}

int TDM::executaSQL(const QString &sql, const QVariantList &parametros)
{
    if (!Conexao.conectada())
        Conexao.abre();
    return Conexao.executa(sql, parametros);
}

namespace {

const QString TextoPerdidaNaGravacao = QStringLiteral(
    "A conexão com o banco de dados foi perdida durante a gravação (servidor reiniciado, conexão encerrada ou "
    "rede interrompida) e nada foi gravado: as alterações continuam no formulário; confirme novamente. Não é "
    "preciso fechar o programa.");
const QString TextoPerdidaNaConfirmacao = QStringLiteral(
    "A conexão com o banco de dados foi perdida no momento da confirmação (servidor reiniciado, conexão "
    "encerrada ou rede interrompida): não é possível saber se as alterações foram gravadas. Feche o formulário, "
    "abra-o novamente e confira os dados.");

ErroBanco explicaPerdida(const QString &texto, const ErroBanco &e)
{
    return ErroBanco(texto + QStringLiteral("\r\rDetalhe: ") + e.mensagem(), e.codigos());
}

} // namespace

bool TDM::salva(Dataset &ds)
{
    ConexaoBanco &cx = ds.conexao() ? *ds.conexao() : Conexao;
    if (!cx.conectada())
        cx.abre();
    int falhas = 0;
    // Held for the whole save: whatever leaves this function uncommitted
    // (a row not written, an error) is rolled back as it goes.
    std::optional<TransacaoBanco> transacao;
    // Up to the commit, a connection the server dropped has taken the
    // transaction and everything written in it along: the rows are still in
    // the change log, so the connection is opened again and the save repeated.
    const auto grava = [&] {
        transacao.reset();
        transacao.emplace(cx, ParametrosTransacao::Isolamento::LeituraConfirmada);
        ds.post();
        ds.guardaAlteracoes();
        falhas = ds.changeCount() > 0 ? ds.applyUpdates(*transacao) : 0;
    };
    try {
        RepeteSePerdida(cx, grava);
    } catch (const ErroConexaoPerdida &) {
        throw;
    } catch (const ErroBanco &e) {
        if (ConexaoPerdida(e))
            throw explicaPerdida(TextoPerdidaNaGravacao, e);
        throw;
    }
    if (falhas != 0)
        return false;
    try {
        transacao->commit();
    } catch (const ErroBanco &e) {
        // Rolled back (or, with the connection gone, not known to be kept):
        // the changes are pending again, for the user to save once more.
        ds.restauraAlteracoes();
        if (ConexaoPerdida(e))
            throw explicaPerdida(TextoPerdidaNaConfirmacao, e);
        throw;
    }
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
