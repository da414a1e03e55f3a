#include "generator/Gerador.h"

#include "config/Configuracao.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "data/ConexaoPerdida.h"
#include "data/TransacaoNativa.h"
#include "generator/ArquivoSaida.h"
#include "generator/ControleExecucao.h"
#include "generator/Pendencias.h"
#include "generator/Periodos.h"
#include "generator/Registro100.h"
#include "generator/VerificaBase.h"

#include <QDir>
#include <QFile>
#include <QTime>

namespace {

const QString TextoCancelado = QStringLiteral("Geração cancelada pelo usuário.");

// Where the user stands after a failed run: what the period file and the
// stored sequence are now.
const QString TextoNadaAlterado = QStringLiteral(
    "Nada foi alterado: o arquivo anterior (se havia um) e a sequência gravada do período continuam como "
    "estavam.");
const QString TextoSequenciaNaoGravada = QStringLiteral(
    "ATENÇÃO: o arquivo novo ficou no lugar do anterior, que não pôde ser restaurado, mas a sequência do "
    "período NÃO foi gravada. Gere o período novamente antes de enviar o arquivo.");
const QString TextoConexaoPerdida = QStringLiteral(
    "A conexão com o banco de dados foi perdida durante a geração (servidor reiniciado, conexão encerrada ou "
    "rede interrompida). Verifique o servidor e gere o arquivo novamente; não é preciso fechar o programa.");

// How long a run waits at its start for the row of its period and entity in
// TCMPA_PARAM, held by another run of the same period until that one ends.
constexpr int EsperaReservaSegundos = 3;

// The commit of the sequence failed and the previous file could not be put
// back: the one failure that leaves the file and the sequence apart.
class ErroSequenciaNaoGravada : public Erro {
    using Erro::Erro;
};

// Lines written between two chances for the window to handle input (besides
// the ones at every block and log entry).
constexpr int LinhasEntreEventos = 1000;

// MEXER of CADCLI, the exercise year: four digits, else ErroConversao.
int leExercicio(TDM &dm)
{
    dm.consulta(dm.CdsAux, QStringLiteral("select * from cadcli"));
    const QString mexer =
        dm.CdsAux.recordCount() > 0 ? dm.CdsAux.asString(QStringLiteral("MEXER")).trimmed() : QString();
    bool ok = false;
    const int ano = mexer.toInt(&ok);
    if (!ok || mexer.size() != 4 || ano < 1900)
        throw ErroConversao(QStringLiteral("Exercício inválido na tabela CADCLI (MEXER): \"") + mexer
                            + QStringLiteral("\"."));
    return ano;
}

// Keeps a text within the width of its log column.
QString corta(const QString &s, int largura)
{
    return s.size() > largura ? s.left(largura) : s;
}

} // namespace

ExecucaoGeracao::ExecucaoGeracao(TDM &d, ObservadorGeracao &o) : dm(d), m_obs(o) {}

ExecucaoGeracao::~ExecucaoGeracao() = default;

const DescricaoExecucao &ExecucaoGeracao::descricao() const
{
    if (!m_descricao)
        throw Erro(QStringLiteral("A geração ainda não tem período, entidade e exercício definidos."));
    return *m_descricao;
}

QDate ExecucaoGeracao::Hoje() const
{
    return m_hoje.isValid() ? m_hoje : QDate::currentDate();
}

QString ExecucaoGeracao::TituloAtual() const
{
    return m_tituloAtual;
}

void ExecucaoGeracao::Cancela()
{
    if (!m_emExecucao)
        return;
    if (m_controle)   // the run's worker thread: also stops its running statement
        m_controle->cancela();
    else
        m_cancelar = true;
}

void ExecucaoGeracao::verificaCancelamento()
{
    if (m_cancelar || (m_controle && m_controle->cancelar))
        throw Erro(TextoCancelado);
}

// --- progress protocol and error log

void ExecucaoGeracao::CRIAR_ARQ(const QString &arq)
{
    m_tituloAtual = arq;
    m_linhaAberta = true;
    m_obs.linhaAberta(arq);
    m_obs.processaEventos();
    if (aoAbrirBloco)
        aoAbrirBloco(*this, arq);
    verificaCancelamento();
}

void ExecucaoGeracao::Fecha_arq(int tamanho)
{
    EstadoLinha estado = Error == 0 ? Sucesso : ComErros;
    if (tamanho == 0)
        estado = SemRegistros;
    Error = 0;
    m_linhaAberta = false;
    m_obs.linhaFechada(m_tituloAtual, tamanho, Hoje(), estado);
    if (p1.feitos < p1.total)
        ++p1.feitos;
    m_obs.barraBlocos(p1.feitos, p1.total);
    m_obs.processaEventos();
    verificaCancelamento();
}

void ExecucaoGeracao::Log(const QString &ARQU, const QString &DESCRICAO, const QString &RESOLVER, int REGISTRO)
{
    Log(ARQU, DESCRICAO, RESOLVER, REGISTRO, Correcao{});
}

void ExecucaoGeracao::Log(const QString &ARQU, const QString &DESCRICAO, const QString &RESOLVER, int REGISTRO,
                          const Correcao &correcao)
{
    Error = 1;
    ErrorGeral = 1;
    m_obs.processaEventos();
    EntradaLog e;
    e.ARQUIVO = corta(ARQU, 50);
    e.REGISTRO = REGISTRO;
    e.DESCRICAO = corta(DESCRICAO, 5000);
    e.RESOLVER = corta(RESOLVER, 5000);
    e.DATA = Hoje();
    e.HORA = QTime::currentTime();
    e.correcao = correcao;
    m_log.append(e);
    m_obs.logAdicionado(e);
    m_obs.processaEventos();
    verificaCancelamento();
}

void ExecucaoGeracao::zeraP2(int total)
{
    p2.feitos = 0;
    p2.total = total;
    m_obs.barraLinhas(p2.feitos, p2.total);
}

void ExecucaoGeracao::avancaP2()
{
    if (p2.total <= 0 || p2.feitos < p2.total)   // no total: a count of the rows read
        ++p2.feitos;
    m_obs.barraLinhas(p2.feitos, p2.total);
}

// --- output file

void ExecucaoGeracao::Grava(const QString &linha)
{
    verificaCancelamento();
    if (!Arquivo)
        throw ErroArquivo(QStringLiteral("Arquivo de saída não está aberto para gravação."));
    Arquivo->escreveLinha(linha);
    if (++m_linhasSemEventos >= LinhasEntreEventos) {
        m_linhasSemEventos = 0;
        m_obs.processaEventos();
    }
}

void ExecucaoGeracao::AbreArquivo(const QString &arquivo)
{
    Arquivo.reset();
    auto novo = std::make_unique<ArquivoSaida>(arquivo);
    novo->abre();
    Arquivo = std::move(novo);
    m_linhasSemEventos = 0;
}

void ExecucaoGeracao::ConcluiArquivo()
{
    if (!Arquivo)
        throw ErroArquivo(QStringLiteral("Arquivo de saída não está aberto para gravação."));
    Arquivo->conclui();
    Arquivo.reset();
}

void ExecucaoGeracao::DescartaArquivo()
{
    Arquivo.reset();   // the temporary file goes with it
}

// --- the run

std::optional<DescricaoExecucao> ExecucaoGeracao::verificaPreCondicoes(const OpcoesGeracao &opcoes)
{
    ServicoMensagens &msg = dm.mensagens();
    const QString codigo = opcoes.periodo.trimmed();
    if (opcoes.entidade < 0) {
        msg.mostra(QStringLiteral("Selecione a Entidade!"), QStringLiteral("Atenção"), Icone::Aviso);
        return std::nullopt;
    }
    if (!BuscaPeriodo(codigo)) {
        msg.mostra(codigo.isEmpty() ? QStringLiteral("Selecione a Referência!")
                                    : QStringLiteral("Referência desconhecida: ") + codigo,
                   QStringLiteral("Atenção"), Icone::Aviso);
        return std::nullopt;
    }
    const QString &caminho = opcoes.caminho;
    if (caminho.trimmed().isEmpty() || !QDir(caminho).exists()) {
        msg.mostra(QStringLiteral("Local onde o Arquivo será gerado Inexistente!"), QStringLiteral("Atenção"),
                   Icone::Aviso);
        m_obs.pedePasta();
        return std::nullopt;
    }
    const QString tabdef = RetornaCaminho(dm.ambiente(), QStringLiteral("TD"));
    if (!QFile::exists(tabdef + QStringLiteral("TCMPA_HISTO.XML"))) {
        msg.mostra(QStringLiteral("Arquivo ") + tabdef + QStringLiteral("TCMPA_HISTO.XML")
                   + QStringLiteral(" não encontrado!!!") + QStringLiteral("\r")
                   + QStringLiteral("Efetue a atualização dos Arquivos Auxiliares do Tabdef!!!"));
        return std::nullopt;
    }
    if (codigo == QLatin1String("901")) {
        dm.consulta(dm.CdsAux,
                    QStringLiteral("SELECT * FROM CONDIA_TCE WHERE EVENTO IN ('0.I.0001','0.I.0002')"));
        if (dm.CdsAux.recordCount() == 0) {
            msg.mostra(QStringLiteral("Operação Cancelada!\r\rLançamentos Iniciais do Diário EContas não efetuado!!!"),
                       QStringLiteral("Atenção"), Icone::Aviso);
            return std::nullopt;
        }
    }
    return DescricaoExecucao(codigo, opcoes.entidade, leExercicio(dm), caminho, opcoes.retificadora,
                             opcoes.declaracao, opcoes.eventos);
}

void ExecucaoGeracao::executa()
{
    const QString codigo = CodigoPeriodo();
    // The sequence table is written at the very end: a database without it
    // fails the run now, before the whole file has been written for nothing.
    VerificaTabelaSequencia(dm);
    reservaPeriodo();
    p1.feitos = 0;
    p1.total = codigo == QLatin1String("901") ? 5 : 9;
    m_obs.barraBlocos(p1.feitos, p1.total);

    const PeriodoGeracao &per = descricao().periodo();

    const ComandoSql assinantes = SqlAssinantesPeriodo(codigo);
    dm.consulta(dm.CdsRet, assinantes.texto, assinantes.valores);

    SequenciaContabil = 0;
    if (!per.anterior.isEmpty()) {
        dm.consulta(dm.CdsAux, QStringLiteral("SELECT * FROM TCMPA_PARAM WHERE QUAD = ? AND UG = ?"),
                    {per.anterior, descricao().entidade()});
        if (dm.CdsAux.recordCount() > 0 && !dm.CdsAux.isNull(QStringLiteral("SEQUENCIA")))
            SequenciaContabil = int(dm.CdsAux.asInteger(QStringLiteral("SEQUENCIA")));
    }

    AbreArquivo(descricao().arquivo());
    Registro_000();
    Registro_010();
    Registro_020();
    Registro_100();
    Registro_999();
    Arquivo->descarrega();
    // The reading is over: the snapshot ends, and the sequence goes in a
    // short write transaction of its own.
    dm.Conexao.commit();
    gravaSequencia();
}

// Takes the row of the period and entity in TCMPA_PARAM for the whole run, in
// a transaction of its own that waits a few seconds at most: a second run of
// the same period and entity (another workstation, another window) is
// refused here, at its start, instead of hanging or failing at its end. The
// row is created when missing; the same transaction stores the sequence at
// the end, and a run that fails rolls it back, leaving the table as it was.
void ExecucaoGeracao::reservaPeriodo()
{
    const QString codigo = CodigoPeriodo();
    m_reserva.reset();
    // The row is held by a run still going on, or a run is inserting it (the
    // statement's update cannot see a row not yet committed, so its insert
    // meets the other one's key): either way, another run of this period.
    const QString emAndamento =
        QStringLiteral("O período %1 da entidade %2 já está sendo gerado em outra estação ou janela.\r"
                       "Aguarde o término daquela geração e tente novamente.")
            .arg(codigo, QString::number(descricao().entidade()));
    auto reserva = std::make_unique<TransacaoNativa>(dm.Conexao, EsperaReservaSegundos);
    try {
        reserva->executa(QStringLiteral("UPDATE OR INSERT INTO TCMPA_PARAM (QUAD, UG) VALUES (?, ?) MATCHING (QUAD, UG)"),
                         {codigo, descricao().entidade()});
    } catch (const ErroBloqueio &) {
        throw Erro(emAndamento);
    } catch (const ErroChaveDuplicada &) {
        throw Erro(emAndamento);
    }
    m_reserva = std::move(reserva);
}

// Stores the period's last accounting sequence and puts the file in place as
// one step. The file replaces the previous one, which is kept aside until the
// sequence is committed; when the commit fails, the transaction is rolled
// back and the previous file put back, so both stay as they were.
void ExecucaoGeracao::gravaSequencia()
{
    if (!m_reserva || !Arquivo)
        throw Erro(QStringLiteral("Geração sem a reserva do período ou sem o arquivo de saída."));
    m_reserva->executa(QStringLiteral("UPDATE TCMPA_PARAM SET SEQUENCIA = ? WHERE QUAD = ? AND UG = ?"),
                       {SequenciaContabil, CodigoPeriodo(), descricao().entidade()});
    Arquivo->instala();
    try {
        m_reserva->commit();
    } catch (const ErroBanco &e) {
        m_reserva->rollback();
        const bool restaurado = Arquivo->restaura();
        Arquivo.reset();
        if (!restaurado)
            throw ErroSequenciaNaoGravada(e.mensagem());
        throw;
    }
    m_reserva.reset();
    Arquivo->confirma();
    Arquivo.reset();
}

ExecucaoGeracao::Resultado ExecucaoGeracao::Confirmar(const OpcoesGeracao &op)
{
    if (m_emExecucao)   // "Confirmar" pressed again while a run goes on
        return Resultado::NaoIniciado;
    m_emExecucao = true;
    m_cancelar = false;
    struct FimExecucao {
        bool &flag;
        ~FimExecucao() { flag = false; }
    } fimExecucao{m_emExecucao};

    ServicoMensagens &msg = dm.mensagens();
    Error = ErrorGeral = 0;
    Sequencia = 0;
    m_linhaAberta = false;
    m_tituloAtual.clear();
    m_obs.listaLimpa();

    try {
        // A connection the server dropped since the last run is opened again.
        ReabreSePerdida(dm.Conexao);
        std::optional<DescricaoExecucao> descricao = verificaPreCondicoes(op);
        if (!descricao)
            return Resultado::NaoIniciado;
        // The log and its header keep describing the last run until this one starts.
        m_descricao = std::move(descricao);
    } catch (const ErroBanco &e) {
        TrataErroBanco(dm.ambiente(), msg, e.mensagem());
        return Resultado::Falhou;
    } catch (const Erro &e) {
        msg.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
        return Resultado::Falhou;
    }

    m_log.clear();
    p1 = Barra{};
    p2 = Barra{};
    m_obs.barraBlocos(0, 0);
    m_obs.barraLinhas(0, 0);
    m_obs.execucao(true);
    m_obs.processaEventos();

    QString falha;
    bool falhou = false;
    QString situacao = TextoNadaAlterado;
    try {
        executaEmThread();
    } catch (const ErroSequenciaNaoGravada &e) {
        falhou = true;
        falha = e.mensagem();
        situacao = TextoSequenciaNaoGravada;
    } catch (const Erro &e) {
        falhou = true;
        falha = e.mensagem();
    } catch (const std::exception &e) {
        falhou = true;
        falha = QString::fromLocal8Bit(e.what());
    } catch (...) {
        falhou = true;
        falha = QStringLiteral("erro desconhecido.");
    }

    if (falhou) {
        DescartaArquivo();
        // A bare "conversion error" does not say which entry to fix.
        if (ErroDeConversao(falha)) {
            const QString causa = DiagnosticaFonteInvalida(dm, CodigoPeriodo());
            if (!causa.isEmpty())
                falha = causa + QStringLiteral("\r\rDetalhe: ") + falha;
        } else if (ConexaoPerdida(falha)) {
            falha = TextoConexaoPerdida + QStringLiteral("\r\rDetalhe: ") + falha;
        }
        m_obs.execucao(false);
        if (m_linhaAberta) {
            m_linhaAberta = false;
            m_obs.linhaInterrompida(m_tituloAtual);
        }
        msg.mostra(QStringLiteral("Erro na Geração dos Arquivos!\r\rDescrição do Erro: ") + falha
                       + QStringLiteral("\r\r") + situacao,
                   QStringLiteral("Erro"), Icone::Erro);
        return Resultado::Falhou;
    }

    m_obs.execucao(false);
    m_obs.arquivoConcluido(descricao().arquivo());
    if (ErrorGeral == 1) {
        msg.mostra(QStringLiteral("Existem Arquivos Gerados com Erro!"), QStringLiteral("ERRO"), Icone::Erro);
        return Resultado::ComErros;
    }
    msg.mostra(QStringLiteral("Arquivos Gerados com Sucesso!"), QStringLiteral("OK"), Icone::Informacao);
    return Resultado::Sucesso;
}
