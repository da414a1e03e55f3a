#include "generator/GeracaoPendente.h"

#include "config/Erro.h"
#include "data/BaseDados.h"
#include "data/ClienteFirebird.h"
#include "data/TransacaoBanco.h"
#include "generator/ArquivoSaida.h"
#include "platform/ArquivosNativos.h"

#include <QDir>
#include <QFileInfo>
#include <QVector>

namespace {

// Upper case matters: Firebird stores unquoted table names that way in RDB$RELATIONS, and
// tabelaExiste compares this text with them.
const QString Tabela = QStringLiteral("TCMPA_GERACAO_PENDENTE");

// The path is kept in UTF-8 whatever the database's character set.
const QString CriaTabela = QStringLiteral(
    "CREATE TABLE TCMPA_GERACAO_PENDENTE ("
    " QUAD VARCHAR(3) NOT NULL,"
    " UG VARCHAR(10) NOT NULL,"
    " SEQUENCIA INTEGER NOT NULL,"
    " ARQUIVO VARCHAR(4000) CHARACTER SET UTF8 NOT NULL,"
    " SOMA VARCHAR(8) NOT NULL,"
    " TAMANHO BIGINT NOT NULL,"
    " GRAVADA CHAR(1),"
    " CONSTRAINT PK_TCMPA_GERACAO_PENDENTE PRIMARY KEY (QUAD, UG))");

// The run's own transaction marks the record: once that commit is through,
// the record says that the sequence is stored.
const QString Coluna = QStringLiteral("GRAVADA");
const QString CriaColuna = QStringLiteral("ALTER TABLE TCMPA_GERACAO_PENDENTE ADD GRAVADA CHAR(1)");
const QString MarcaRegistro =
    QStringLiteral("UPDATE TCMPA_GERACAO_PENDENTE SET GRAVADA = 'S' WHERE QUAD = ? AND UG = ?");

// Matches the whole primary key, so it touches one row at most. Run without a commit, it also
// serves as the lock on the record.
const QString ApagaRegistro = QStringLiteral("DELETE FROM TCMPA_GERACAO_PENDENTE WHERE QUAD = ? AND UG = ?");

// How long settling waits for a record another process holds: a running end
// holds it until its commit, which takes a moment.
constexpr int EsperaSegundos = 1;

bool existe(TDM &dm, const QString &sql, const QVariantList &parametros)
{
    Dataset ds(QStringLiteral("TabelaPendentes"));
    ds.setConexao(&dm.Conexao);
    ds.setCommandText(sql);
    ds.setParams(parametros);
    ds.open();
    return !ds.eof();
}

bool tabelaExiste(TDM &dm)
{
    return existe(dm, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"), {Tabela});
}

bool colunaExiste(TDM &dm)
{
    return existe(dm,
                  QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? AND "
                                 "RDB$FIELD_NAME = ?"),
                  {Tabela, Coluna});
}

// Runs one statement of the table's set-up; `pronto` tells whether another
// workstation did it meanwhile.
void preparaComando(TDM &dm, const QString &sql, bool (*pronto)(TDM &))
{
    try {
        TransacaoBanco t(dm.Conexao, ParametrosTransacao::tpbEsperaLimitada(EsperaSegundos));
        t.executa(sql);
        t.commit();
    } catch (const ErroBanco &e) {
        if (pronto(dm))
            return;
        throw ErroBanco(QStringLiteral("Não foi possível criar ou atualizar a tabela %1 no banco de dados. Ela "
                                       "guarda o fim de cada geração, para que uma geração interrompida (queda de "
                                       "energia, programa encerrado, conexão perdida) seja concluída ou desfeita "
                                       "na próxima; o usuário do programa precisa poder criá-la e alterá-la."
                                       "\r\rDetalhe: %2")
                            .arg(Tabela, e.mensagem()));
    }
}

QVector<GeracaoPendente> lePendentes(TDM &dm)
{
    Dataset ds(QStringLiteral("GeracoesPendentes"));
    ds.setConexao(&dm.Conexao);
    ds.setCommandText(QStringLiteral("SELECT QUAD, UG, SEQUENCIA, ARQUIVO, SOMA, TAMANHO, GRAVADA "
                                     "FROM TCMPA_GERACAO_PENDENTE ORDER BY QUAD, UG"));
    ds.open();
    QVector<GeracaoPendente> r;
    for (ds.first(); !ds.eof(); ds.next())
        r.append({ds.asString(QStringLiteral("QUAD")).trimmed(), int(ds.asInteger(QStringLiteral("UG"))),
                  ds.asInteger(QStringLiteral("SEQUENCIA")), ds.asString(QStringLiteral("ARQUIVO")),
                  ds.asString(QStringLiteral("SOMA")).trimmed(), ds.asInteger(QStringLiteral("TAMANHO")),
                  ds.asString(QStringLiteral("GRAVADA")).trimmed() == QLatin1String("S")});
    return r;
}

enum class Situacao { Gravado, NaoGravado, Inacessivel };

// Whether the file on disk is the one recorded. Inacessivel: this
// workstation cannot tell (the folder is not there, the file cannot be
// read), so the record waits for one that can.
Situacao situacao(const GeracaoPendente &g)
{
    // Tested before the file itself: with a network folder offline, the file would merely look
    // missing, and a finished end would be undone.
    if (!QFileInfo(g.arquivo).absoluteDir().exists())
        return Situacao::Inacessivel;
    const TipoEntrada tipo = TipoDaEntrada(g.arquivo);
    if (tipo == TipoEntrada::Nenhuma)
        return Situacao::NaoGravado;
    QString soma;
    qint64 tamanho = 0;
    if (tipo == TipoEntrada::Regular && !ArquivoSaida::somaDoArquivo(g.arquivo, &soma, &tamanho))
        return Situacao::Inacessivel;
    // Both must agree. With 1200 bytes recorded, a file of 1180 is NaoGravado, and so is one of
    // 1200 bytes with another checksum.
    return soma == g.soma && tamanho == g.tamanho ? Situacao::Gravado : Situacao::NaoGravado;
}

// The new file never took the court's name (or is no longer there): the
// previous file stays, or comes back from its second name when the name
// holds something else. True when the previous file was put back.
bool mantemAnterior(const GeracaoPendente &g)
{
    const QString anterior = ArquivoSaida::nomeAnterior(g.arquivo);
    // Without a regular file under the second name there is nothing to put back, and the current
    // file is left alone.
    if (TipoDaEntrada(anterior) != TipoEntrada::Regular)
        return false;
    QString somaAnterior, somaAtual;
    qint64 tamAnterior = 0, tamAtual = 0;
    // A file that cannot be read counts as different, so a missing or damaged current file leads
    // to the replacement below.
    const bool mesmo = ArquivoSaida::somaDoArquivo(anterior, &somaAnterior, &tamAnterior)
        && ArquivoSaida::somaDoArquivo(g.arquivo, &somaAtual, &tamAtual) && somaAnterior == somaAtual
        && tamAnterior == tamAtual;
    // Equal contents make the second copy redundant; it is removed, and false is returned because
    // nothing was put back.
    if (mesmo) {
        RemoveEntrada(anterior);
        return false;
    }
    return SubstituiArquivo(anterior, g.arquivo, nullptr);
}

// Ends without punctuation because RetomaPendentes appends the outcome to it.
QString descricao(const GeracaoPendente &g)
{
    return QStringLiteral("A geração do período %1 da entidade %2 (arquivo %3) foi interrompida no fim")
        .arg(g.periodo, QString::number(g.entidade), QDir::toNativeSeparators(g.arquivo));
}

// The run's commit went through (the record is marked) but the run did not
// learn it, or ended before dropping the record: the sequence is stored, the
// file was in place before that commit. The previous file's second name and
// any temporary file go.
QString concluiGravada(const GeracaoPendente &g, Situacao s)
{
    const QString pasta = QFileInfo(g.arquivo).absolutePath();
    if (s != Situacao::Gravado)
        return QStringLiteral(" depois de a sequência %1 ser gravada, mas o arquivo que está no disco não é o "
                              "daquela geração (foi trocado ou apagado depois). Gere o período novamente antes de "
                              "enviar o arquivo.")
            .arg(g.sequencia);
    RemoveEntrada(ArquivoSaida::nomeAnterior(g.arquivo));
    RemoveAbandonados(pasta, ArquivoSaida::padraoTemporarios());
    return QStringLiteral(", sem que o programa soubesse se a sequência tinha sido gravada. Ela tinha sido: a "
                          "geração está concluída, o arquivo é o novo e a sequência %1 está gravada.")
        .arg(g.sequencia);
}

// A table made by an earlier version of the program has no mark.
void atualizaTabela(TDM &dm)
{
    if (!colunaExiste(dm))
        preparaComando(dm, CriaColuna, colunaExiste);
}

} // namespace

void PreparaTabelaPendentes(TDM &dm)
{
    if (!dm.Conexao.conectada())
        dm.Conexao.abre();
    if (!tabelaExiste(dm))
        preparaComando(dm, CriaTabela, tabelaExiste);
    else
        atualizaTabela(dm);
}

void RegistraPendente(TDM &dm, TransacaoBanco &transacao, const GeracaoPendente &g)
{
    {
        TransacaoBanco t(dm.Conexao, ParametrosTransacao::tpbEsperaLimitada(EsperaSegundos));
        t.executa(ApagaRegistro, {g.periodo, g.entidade});
        t.executa(QStringLiteral("INSERT INTO TCMPA_GERACAO_PENDENTE (QUAD, UG, SEQUENCIA, ARQUIVO, SOMA, TAMANHO) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  {g.periodo, g.entidade, g.sequencia, g.arquivo, g.soma, g.tamanho});
        t.commit();
    }
    transacao.executa(MarcaRegistro, {g.periodo, g.entidade});
}

void DescartaPendente(TDM &dm, const QString &periodo, int entidade)
{
    try {
        TransacaoBanco t(dm.Conexao, ParametrosTransacao::tpbEsperaLimitada(EsperaSegundos));
        t.executa(ApagaRegistro, {periodo, entidade});
        t.commit();
    } catch (const Erro &) {
        // Left for the next run, which finds the previous file in place and
        // drops the record.
    }
}

QStringList RetomaPendentes(TDM &dm)
{
    if (!dm.Conexao.conectada())
        dm.Conexao.abre();
    if (!tabelaExiste(dm))
        return {};
    atualizaTabela(dm);
    QStringList avisos;
    for (const GeracaoPendente &g : lePendentes(dm)) {
        // A running end of that period holds its row of TCMPA_PARAM from its
        // start and the record from just after recording it: either refuses.
        TransacaoBanco t(dm.Conexao, ParametrosTransacao::tpbEsperaLimitada(EsperaSegundos));
        try {
            t.executa(QStringLiteral("UPDATE OR INSERT INTO TCMPA_PARAM (QUAD, UG) VALUES (?, ?) MATCHING (QUAD, UG)"),
                      {g.periodo, g.entidade});
            t.executa(ApagaRegistro, {g.periodo, g.entidade});
        } catch (const ErroBloqueio &) {
            continue;
        } catch (const ErroChaveDuplicada &) {
            continue;
        }
        const Situacao s = situacao(g);
        if (s == Situacao::Inacessivel) {
            t.rollback();
            avisos << descricao(g)
                    + QStringLiteral(", mas o arquivo não pode ser lido nesta estação. Gere o período na estação "
                                     "onde a geração foi feita: ela será concluída ou desfeita antes.");
            continue;
        }
        if (g.gravada) {
            t.commit();
            avisos << descricao(g) + concluiGravada(g, s);
            continue;
        }
        if (s == Situacao::Gravado) {
            t.executa(QStringLiteral("UPDATE OR INSERT INTO TCMPA_PARAM (QUAD, UG, SEQUENCIA) VALUES (?, ?, ?) "
                                     "MATCHING (QUAD, UG)"),
                      {g.periodo, g.entidade, g.sequencia});
            t.commit();
            RemoveEntrada(ArquivoSaida::nomeAnterior(g.arquivo));
            avisos << descricao(g)
                    + QStringLiteral(" depois de o arquivo novo ser gravado no lugar do anterior e antes de a "
                                     "sequência ser gravada. A geração foi concluída agora: o arquivo é o novo e a "
                                     "sequência %1 foi gravada.")
                          .arg(g.sequencia);
            continue;
        }
        t.commit();
        const bool devolvido = mantemAnterior(g);
        const QFileInfo info(g.arquivo);
        RemoveAbandonados(info.absolutePath(), ArquivoSaida::padraoTemporarios());
        avisos << descricao(g)
                + (devolvido ? QStringLiteral(" antes de o arquivo novo ficar no lugar do anterior. A geração foi "
                                              "desfeita: o arquivo anterior foi devolvido ao seu lugar e a sequência "
                                              "gravada do período continua como estava. Gere o período novamente.")
                             : QStringLiteral(" antes de o arquivo novo ficar no lugar do anterior. A geração foi "
                                              "desfeita: o arquivo anterior (se havia um) e a sequência gravada do "
                                              "período continuam como estavam. Gere o período novamente."));
    }
    return avisos;
}
