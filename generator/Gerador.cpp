#include "generator/Gerador.h"

#include "config/Configuracao.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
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

// Lines written between two chances for the window to handle input (besides
// the ones at every block and log entry).
constexpr int LinhasEntreEventos = 1000;

bool soDigitos(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Keeps a text within the width of its log column.
QString corta(const QString &s, int largura)
{
    return s.size() > largura ? s.left(largura) : s;
}

} // namespace

ExecucaoGeracao::ExecucaoGeracao(TDM &d, ObservadorGeracao &o) : dm(d), m_obs(o) {}

ExecucaoGeracao::~ExecucaoGeracao() = default;

QString ExecucaoGeracao::CodigoPeriodo() const
{
    return opcoes.periodo.left(3);
}

bool ExecucaoGeracao::ModoBalanco() const
{
    return CodigoPeriodo() == QLatin1String("999") && Ano.trimmed().toInt() >= 2014;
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
    if (Para == 1)
        return;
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
    if (Para == 1)
        return;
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

void ExecucaoGeracao::DefinePeriodo()
{
    const PeriodoGeracao *per = BuscaPeriodo(CodigoPeriodo());
    if (!per)
        throw Erro(opcoes.periodo.trimmed().isEmpty()
                       ? QStringLiteral("Selecione a Referência!")
                       : QStringLiteral("Referência desconhecida: ") + opcoes.periodo);
    if (per->inicio.isEmpty()) {   // the LOA has no dates and no filter
        Inicio.clear();
        Fim.clear();
        Filtro.clear();
        return;
    }
    Inicio = per->inicio + Ano;
    Fim = per->fim + Ano;
    Filtro = QStringLiteral("AND A.DATAE >= '") + Inicio + QStringLiteral("' AND A.DATAE <= '") + Fim
        + QStringLiteral("' ");
    if (Entidade != QLatin1String("0"))
        Filtro += QStringLiteral(" AND A.UG = '") + Entidade + QStringLiteral("' ");
}

bool ExecucaoGeracao::verificaPreCondicoes()
{
    ServicoMensagens &msg = dm.mensagens();
    if (opcoes.entidade.trimmed().isEmpty()) {
        msg.mostra(QStringLiteral("Selecione a Entidade!"), QStringLiteral("Atenção"), Icone::Aviso);
        return false;
    }
    if (Caminho.trimmed().isEmpty() || !QDir(Caminho).exists()) {
        msg.mostra(QStringLiteral("Local onde o Arquivo será gerado Inexistente!"), QStringLiteral("Atenção"),
                   Icone::Aviso);
        m_obs.pedePasta();
        return false;
    }
    const QString tabdef = RetornaCaminho(dm.ambiente(), QStringLiteral("TD"));
    if (!QFile::exists(tabdef + QStringLiteral("TCMPA_HISTO.XML"))) {
        msg.mostra(QStringLiteral("Arquivo ") + tabdef + QStringLiteral("TCMPA_HISTO.XML")
                   + QStringLiteral(" não encontrado!!!") + QStringLiteral("\r")
                   + QStringLiteral("Efetue a atualização dos Arquivos Auxiliares do Tabdef!!!"));
        return false;
    }
    if (CodigoPeriodo() == QLatin1String("901")) {
        dm.consulta(dm.CdsAux,
                    QStringLiteral("SELECT * FROM CONDIA_TCE WHERE EVENTO IN ('0.I.0001','0.I.0002')"));
        if (dm.CdsAux.recordCount() == 0) {
            msg.mostra(QStringLiteral("Operação Cancelada!\r\rLançamentos Iniciais do Diário EContas não efetuado!!!"),
                       QStringLiteral("Atenção"), Icone::Aviso);
            return false;
        }
    }
    dm.consulta(dm.CdsAux, QStringLiteral("select * from cadcli"));
    Ano = dm.CdsAux.recordCount() > 0 ? dm.CdsAux.asString(QStringLiteral("MEXER")).trimmed() : QString();
    // The year goes into the SQL of every source: digits only.
    if (!soDigitos(Ano) || Ano.size() != 4)
        throw ErroConversao(QStringLiteral("Exercício inválido na tabela CADCLI (MEXER): \"") + Ano
                            + QStringLiteral("\"."));
    const QString numero = opcoes.entidade.left(4).trimmed();
    if (!soDigitos(numero)) {
        msg.mostra(QStringLiteral("Entidade inválida: \"") + opcoes.entidade.trimmed()
                       + QStringLiteral("\"!\rO número da entidade deve estar nos quatro primeiros caracteres."),
                   QStringLiteral("Atenção"), Icone::Aviso);
        return false;
    }
    Entidade = QString::number(numero.toInt());
    return true;
}

void ExecucaoGeracao::executa()
{
    const QString codigo = CodigoPeriodo();
    // The sequence table is written at the very end: a database without it
    // fails the run now, before the whole file has been written for nothing.
    VerificaTabelaSequencia(dm);
    p1.feitos = 0;
    p1.total = codigo == QLatin1String("901") ? 5 : 9;
    m_obs.barraBlocos(p1.feitos, p1.total);

    DefinePeriodo();
    const PeriodoGeracao &per = *BuscaPeriodo(codigo);

    dm.consulta(dm.CdsRet, SqlAssinantesPeriodo(codigo));

    SequenciaContabil = 0;
    if (!per.anterior.isEmpty()) {
        dm.consulta(dm.CdsAux, QStringLiteral("SELECT * FROM TCMPA_PARAM WHERE QUAD = ? AND UG = ?"),
                    {per.anterior, Entidade});
        if (dm.CdsAux.recordCount() > 0 && !dm.CdsAux.isNull(QStringLiteral("SEQUENCIA")))
            SequenciaContabil = int(dm.CdsAux.asInteger(QStringLiteral("SEQUENCIA")));
    }

    AbreArquivo(Caminho + per.arquivo);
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

// Stores the period's last accounting sequence and puts the file in place as
// one step: the row is written in a transaction committed only after the file
// has replaced the previous one, so a failure leaves both as they were.
void ExecucaoGeracao::gravaSequencia()
{
    const QString codigo = CodigoPeriodo();
    dm.consulta(dm.CdsAux, QStringLiteral("SELECT * FROM TCMPA_PARAM WHERE QUAD = ? AND UG = ?"),
                {codigo, Entidade});
    const bool existe = dm.CdsAux.recordCount() > 0;
    ConexaoBanco &c = dm.Conexao;
    c.iniciaTransacao();
    try {
        if (existe)
            c.executa(QStringLiteral("UPDATE TCMPA_PARAM SET SEQUENCIA = ? WHERE QUAD = ? AND UG = ?"),
                      {SequenciaContabil, codigo, Entidade});
        else
            c.executa(QStringLiteral("insert into tcmpa_param (quad, sequencia, ug) values (?, ?, ?)"),
                      {codigo, SequenciaContabil, Entidade});
        ConcluiArquivo();
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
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
    opcoes = op;
    Error = ErrorGeral = Para = 0;
    Sequencia = 0;
    Caminho = op.caminho;
    if (!Caminho.isEmpty() && !Caminho.endsWith(QLatin1Char('/')) && !Caminho.endsWith(QLatin1Char('\\')))
        Caminho += QLatin1Char('/');
    m_linhaAberta = false;
    m_tituloAtual.clear();
    m_obs.listaLimpa();

    try {
        if (!verificaPreCondicoes())
            return Resultado::NaoIniciado;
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
    try {
        executaEmThread();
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
        }
        m_obs.execucao(false);
        if (m_linhaAberta) {
            m_linhaAberta = false;
            m_obs.linhaInterrompida(m_tituloAtual);
        }
        msg.mostra(QStringLiteral("Erro na Geração dos Arquivos!\r\rDescrição do Erro: ") + falha,
                   QStringLiteral("Erro"), Icone::Erro);
        return Resultado::Falhou;
    }

    m_obs.execucao(false);
    m_obs.arquivoConcluido(Caminho + BuscaPeriodo(CodigoPeriodo())->arquivo);
    if (ErrorGeral == 1) {
        msg.mostra(QStringLiteral("Existem Arquivos Gerados com Erro!"), QStringLiteral("ERRO"), Icone::Erro);
        return Resultado::ComErros;
    }
    msg.mostra(QStringLiteral("Arquivos Gerados com Sucesso!"), QStringLiteral("OK"), Icone::Informacao);
    return Resultado::Sucesso;
}
