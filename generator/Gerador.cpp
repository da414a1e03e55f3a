#include "generator/Gerador.h"

#include "config/Configuracao.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "data/ClienteFirebird.h"
#include "data/ConexaoPerdida.h"
#include "data/Exercicio.h"
#include "data/GravacaoForcada.h"
#include "data/TransacaoBanco.h"
#include "data/TrataErroBanco.h"
#include "generator/ArquivoSaida.h"
#include "generator/ControleExecucao.h"
#include "generator/GeracaoPendente.h"
#include "generator/LimiteSequencia.h"
#include "generator/IdentificacaoArquivo.h"
#include "generator/Pendencias.h"
#include "generator/MotorRegistro100.h"
#include "generator/Periodos.h"
#include "generator/Reconciliacao.h"
#include "generator/Registros.h"
#include "generator/VerificaBase.h"
#include "generator/VerificacaoGerado.h"
#include "platform/EncerramentoAbrupto.h"

#include <QDir>
#include <QFile>
#include <QTime>

namespace {

// Where the user stands after a failed run: what the period file and the
// stored sequence are now.
const QString TextoNadaAlterado = QStringLiteral(
    "Nada foi alterado: o arquivo anterior (se havia um) e a sequência gravada do período continuam como "
    "estavam.");
const QString TextoSequenciaNaoGravada = QStringLiteral(
    "ATENÇÃO: o arquivo novo ficou no lugar do anterior, que não pôde ser restaurado, mas a sequência do "
    "período NÃO foi gravada. Gere o período novamente antes de enviar o arquivo.");
const QString TextoResultadoIncerto = QStringLiteral(
    "ATENÇÃO: a conexão caiu enquanto o banco de dados gravava a sequência do período, e não é possível saber "
    "se ela foi gravada. O arquivo novo ficou no lugar do anterior e o fim desta geração ficou registrado no "
    "banco de dados: a próxima geração (de qualquer período) verifica o banco de dados e o arquivo, conclui ou "
    "desfaz esta e informa o que foi feito. Não envie o arquivo antes disso.");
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

// The connection was lost while the sequence's commit waited for its answer:
// the database may have stored it or not. The recorded end is left for the
// next run to settle.
class ErroResultadoIncerto : public Erro {
    using Erro::Erro;
};

} // namespace

// The steps of the end of a run at which a test may have the process killed
// (TCMPA_INTERROMPE_EM names one), to prove that the next run settles it.
void ExecucaoGeracao::passaPor(const char *etapa)
{
    if (aoPassarEtapa)
        aoPassarEtapa(etapa);
    static const QByteArray pedida = qgetenv("TCMPA_INTERROMPE_EM");
    if (!pedida.isEmpty() && pedida == etapa)
        EncerraAbruptamente();
}

ExecucaoGeracao::ExecucaoGeracao(TDM &d, ObservadorGeracao &o) : dm(d), m_obs(o), m_saida(o) {}

ExecucaoGeracao::~ExecucaoGeracao() = default;

const DescricaoExecucao &ExecucaoGeracao::descricao() const
{
    if (!m_descricao)
        throw Erro(QStringLiteral("A geração ainda não tem período, entidade e exercício definidos."));
    return *m_descricao;
}

void ExecucaoGeracao::Cancela()
{
    if (!m_emExecucao)
        return;
    if (m_controle)   // the run's worker thread: also stops its running statement
        m_controle->cancela();
    else
        m_saida.cancela();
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
    const PeriodoGeracao *periodo = BuscaPeriodo(codigo);
    if (!periodo) {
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
    if (!DeclaracaoValida(opcoes.declaracao)) {
        msg.mostra(TextoDeclaracaoInvalida(opcoes.declaracao), QStringLiteral("Atenção"), Icone::Aviso);
        return std::nullopt;
    }
    const QString tabdef = RetornaCaminho(dm.ambiente(), QStringLiteral("TD"));
    if (!QFile::exists(tabdef + QStringLiteral("TCMPA_HISTO.XML"))) {
        msg.mostra(QStringLiteral("Arquivo ") + tabdef + QStringLiteral("TCMPA_HISTO.XML")
                   + QStringLiteral(" não encontrado!!!") + QStringLiteral("\r")
                   + QStringLiteral("Efetue a atualização dos Arquivos Auxiliares do Tabdef!!!"));
        return std::nullopt;
    }
    if (periodo->tipo == TipoPeriodo::Loa) {
        const ConsultaLocal iniciais(dm, QStringLiteral("CdsLancamentosIniciais"),
            QStringLiteral("SELECT * FROM CONDIA_TCE WHERE EVENTO IN ('0.I.0001','0.I.0002')"));
        if (iniciais.recordCount() == 0) {
            msg.mostra(QStringLiteral("Operação Cancelada!\r\rLançamentos Iniciais do Diário EContas não efetuado!!!"),
                       QStringLiteral("Atenção"), Icone::Aviso);
            return std::nullopt;
        }
    }
    DescricaoExecucao d(codigo, opcoes.entidade, LeExercicio(dm), caminho, opcoes.retificadora, opcoes.declaracao,
                        opcoes.eventos);
    if (!opcoes.substituir) {
        const QString conflito = ConflitoSubstituicao(dm, d);
        if (!conflito.isEmpty() && !m_obs.substituiArquivo(conflito)) {
            m_substituicaoRecusada = true;
            return std::nullopt;
        }
    }
    return d;
}

void ExecucaoGeracao::executa()
{
    const QString codigo = descricao().codigoPeriodo();
    // The sequence table is written at the very end: a database without it
    // fails the run now, before the whole file has been written for nothing.
    VerificaTabelaSequencia(dm);
    PreparaTabelaPendentes(dm);
    reservaPeriodo();
    avisaGravacaoForcada();
    struct Leitura {   // the part of the run a cancel may cut short
        ControleExecucao *c;
        explicit Leitura(ControleExecucao *c) : c(c) { if (c) c->defineSomenteLeitura(true); }
        ~Leitura() { fim(); }
        void fim() { if (c) c->defineSomenteLeitura(false); }
    } leitura(m_controle.get());
    m_saida.iniciaBlocos(descricao().periodo().partes);

    const DescricaoExecucao &d = descricao();
    const ComandoSql sqlAssinantes = SqlAssinantesPeriodo(codigo);
    ConsultaLocal assinantes(dm, QStringLiteral("CdsAssinantes"), sqlAssinantes.texto, sqlAssinantes.valores);

    // The accounting sequence goes on from the previous period's last line,
    // counted in 64 bits up to what the file and the database hold.
    qint64 anterior = 0;
    const qint64 limite = LimiteSequenciaContabil(dm);
    if (!d.periodo().anterior.isEmpty()) {
        const ConsultaLocal lida(dm, QStringLiteral("CdsSequenciaAnterior"),
                                 QStringLiteral("SELECT * FROM TCMPA_PARAM WHERE QUAD = ? AND UG = ?"),
                                 {d.periodo().anterior, d.entidade()});
        if (lida.recordCount() > 0 && !lida.isNull(QStringLiteral("SEQUENCIA")))
            anterior = lida.asInteger(QStringLiteral("SEQUENCIA"));
        ExigeSequenciaAnterior(anterior, limite, d.periodo().anterior);
    }
    m_saida.continuaSequenciaContabil(anterior, limite);

    m_saida.AbreArquivo(d.arquivo());
    acompanhaArquivo();
    Registro_000(d, dm, m_saida);
    passaPor("durante-a-gravacao");
    Registro_010(d, dm, m_saida);
    Registro_020(d, dm, m_saida);
    {
        MotorRegistro100 registro100(d, dm, m_saida, assinantes, m_adiante);
        registro100.executa();
        ReconciliaDiario(d, dm, m_saida, registro100);   // every journal leg reached a line, or is logged
    }
    Registro_999(m_saida);
    m_saida.arquivo().descarrega();
    verificaArquivo();
    leitura.fim();
    m_saida.verificaCancelamento();
    // The reading is over: the snapshot ends, and the sequence goes in a
    // short write transaction of its own.
    dm.Conexao.commit();
    gravaSequencia();
}

// A database whose pages are not forced to the disk at commit is accepted,
// with one warning in the run's log: the sequence this run stores could be
// lost by a power cut even after the run has said it was stored.
void ExecucaoGeracao::avisaGravacaoForcada()
{
    if (GravacaoForcada(dm.Conexao) != false)
        return;
    m_saida.Aviso(QStringLiteral("Banco de Dados"),
                  QStringLiteral("O banco de dados %1 está com a gravação forçada (forced writes) desligada: o "
                                 "Firebird confirma as gravações antes de elas chegarem ao disco, e uma queda de "
                                 "energia pode perder a sequência gravada ao final desta geração, deixando o "
                                 "arquivo e a sequência do período em desacordo.")
                      .arg(dm.Conexao.banco),
                  QStringLiteral("Peça ao responsável pelo servidor que ligue a gravação forçada do banco "
                                 "(gfix -write sync)."));
}

// Every byte written to the file goes through the checker of `tcmpa check`
// as it is written; before the file is put in place, what it found is
// logged, and the run ends "com Erro".
void ExecucaoGeracao::acompanhaArquivo()
{
    m_verificacao = std::make_unique<VerificacaoGerado>();
    m_saida.arquivo().acompanha([v = m_verificacao.get()](const QByteArray &bytes) { v->recebe(bytes); });
}

void ExecucaoGeracao::verificaArquivo()
{
    m_saida.arquivo().acompanha({});
    m_defeitosArquivo = m_verificacao->conclui(m_saida);
    m_verificacao.reset();
}

// Takes the row of the period and entity in TCMPA_PARAM for the whole run, in
// a transaction of its own that waits a few seconds at most: a second run of
// the same period and entity (another workstation, another window) is
// refused here, at its start, instead of hanging or failing at its end. The
// row is created when missing; the same transaction stores the sequence at
// the end, and a run that fails rolls it back, leaving the table as it was.
void ExecucaoGeracao::reservaPeriodo()
{
    const QString codigo = descricao().codigoPeriodo();
    m_reserva.reset();
    // The row is held by a run still going on, or a run is inserting it (the
    // statement's update cannot see a row not yet committed, so its insert
    // meets the other one's key): either way, another run of this period.
    const QString emAndamento =
        QStringLiteral("O período %1 da entidade %2 já está sendo gerado em outra estação ou janela.\r"
                       "Aguarde o término daquela geração e tente novamente.")
            .arg(codigo, QString::number(descricao().entidade()));
    auto reserva =
        std::make_unique<TransacaoBanco>(dm.Conexao, ParametrosTransacao::tpbEsperaLimitada(EsperaReservaSegundos));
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
// one step. The new file is forced to the disk and the previous one kept
// aside; what is about to happen is recorded in the database
// (generator/GeracaoPendente), so that a process killed from here on is
// settled by the next run; the file takes the court's name, the folder is
// forced to the disk, and one commit stores the sequence and marks the
// record, which goes right after. When the rename fails or the commit is
// refused, the transaction is rolled back and the previous file put back, so
// both stay as they were. When the commit's answer never comes (the
// connection lost), the database may have stored the sequence or not: the
// new file stays and so does the record, for the next run to settle.
void ExecucaoGeracao::gravaSequencia()
{
    if (!m_reserva)
        throw Erro(QStringLiteral("Geração sem a reserva do período."));
    ArquivoSaida &arquivo = m_saida.arquivo();
    const QString codigo = descricao().codigoPeriodo();
    const int entidade = descricao().entidade();
    m_reserva->executa(QStringLiteral("UPDATE TCMPA_PARAM SET SEQUENCIA = ? WHERE QUAD = ? AND UG = ?"),
                       {m_saida.sequenciaContabil(), codigo, entidade});
    arquivo.prepara();
    try {
        RegistraPendente(dm, *m_reserva, {codigo, entidade, m_saida.sequenciaContabil(), arquivo.destino(),
                                          arquivo.soma(), arquivo.tamanho()});
    } catch (const Erro &) {
        DescartaPendente(dm, codigo, entidade);   // a failure, not an interruption, for the next run
        throw;
    }
    passaPor("antes-de-renomear");
    auto desfaz = [&](const Erro &e) {
        m_reserva->rollback();
        const bool restaurado = arquivo.restaura();
        m_saida.DescartaArquivo();
        if (!restaurado)
            throw ErroSequenciaNaoGravada(e.mensagem());
        DescartaPendente(dm, codigo, entidade);
    };
    try {
        arquivo.instala();
        passaPor("entre-renomear-e-gravar");
        m_reserva->commit();
    } catch (const ErroBanco &e) {
        if (ConexaoPerdida(e)) {
            m_reserva.reset();
            arquivo.deixaParaAcerto();
            m_saida.DescartaArquivo();
            throw ErroResultadoIncerto(e.mensagem());
        }
        desfaz(e);
        throw;
    } catch (const Erro &e) {
        desfaz(e);
        throw;
    }
    m_reserva.reset();
    passaPor("entre-gravar-e-descartar");
    DescartaPendente(dm, codigo, entidade);
    passaPor("depois-de-gravar");
    arquivo.confirma();
    m_saida.DescartaArquivo();
}

ExecucaoGeracao::Resultado ExecucaoGeracao::Confirmar(const OpcoesGeracao &op)
{
    if (m_emExecucao)   // "Confirmar" pressed again while a run goes on
        return Resultado::NaoIniciado;
    m_emExecucao = true;
    struct FimExecucao {
        bool &flag;
        ~FimExecucao() { flag = false; }
    } fimExecucao{m_emExecucao};

    ServicoMensagens &msg = dm.mensagens();
    m_saida.reinicia();
    m_defeitosArquivo = 0;
    m_obs.listaLimpa();
    m_substituicaoRecusada = false;

    try {
        // A connection the server dropped since the last run is opened again.
        ReabreSePerdida(dm.Conexao);
        std::optional<DescricaoExecucao> descricao = verificaPreCondicoes(op);
        if (!descricao)
            return Resultado::NaoIniciado;
        // The log and its header keep describing the last run until this one starts.
        m_descricao = std::move(descricao);
        // The end of an earlier run that a kill or a power cut interrupted.
        for (const QString &aviso : RetomaPendentes(dm))
            msg.mostra(aviso, QStringLiteral("Atenção"), Icone::Aviso);
    } catch (const ErroBanco &e) {
        TrataErroBanco(dm.ambiente(), msg, e);
        return Resultado::Falhou;
    } catch (const Erro &e) {
        msg.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
        return Resultado::Falhou;
    }

    m_saida.limpaLog();
    m_obs.barraBlocos(0, 0);
    m_obs.barraLinhas(0, 0);
    m_obs.execucao(true);
    m_obs.processaEventos();

    QString falha;
    bool falhou = false;
    bool conversao = false, perdida = false;
    QString situacao = TextoNadaAlterado;
    try {
        executaEmThread();
    } catch (const ErroSequenciaNaoGravada &e) {
        falhou = true;
        falha = e.mensagem();
        situacao = TextoSequenciaNaoGravada;
    } catch (const ErroResultadoIncerto &e) {
        falhou = true;
        falha = TextoConexaoPerdida + QStringLiteral("\r\rDetalhe: ") + e.mensagem();
        situacao = TextoResultadoIncerto;
    } catch (const Erro &e) {
        falhou = true;
        falha = e.mensagem();
        conversao = ErroDeConversao(e);
        const auto *b = dynamic_cast<const ErroBanco *>(&e);
        // One that could not be opened again says so already.
        perdida = b && ConexaoPerdida(*b) && !dynamic_cast<const ErroConexaoPerdida *>(b);
    } catch (const std::exception &e) {
        falhou = true;
        falha = QString::fromLocal8Bit(e.what());
    } catch (...) {
        falhou = true;
        falha = QStringLiteral("erro desconhecido.");
    }

    if (falhou) {
        m_saida.DescartaArquivo();
        // A bare "conversion error" does not say which entry to fix.
        if (conversao) {
            const QString causa = DiagnosticaFonteInvalida(dm, descricao().tipo());
            if (!causa.isEmpty())
                falha = causa + QStringLiteral("\r\rDetalhe: ") + falha;
        } else if (perdida) {
            falha = TextoConexaoPerdida + QStringLiteral("\r\rDetalhe: ") + falha;
        }
        m_obs.execucao(false);
        if (m_saida.blocoAberto())
            m_obs.linhaInterrompida(m_saida.TituloAtual());
        msg.mostra(QStringLiteral("Erro na Geração dos Arquivos!\r\rDescrição do Erro: ") + falha
                       + QStringLiteral("\r\r") + situacao,
                   QStringLiteral("Erro"), Icone::Erro);
        return Resultado::Falhou;
    }

    m_obs.execucao(false);
    m_obs.arquivoConcluido(descricao().arquivo());
    const QString arquivo = m_nomeiaArquivo
        ? QStringLiteral("\r\r") + LinhaArquivoGravado(descricao().arquivo())
        : QString();
    if (m_saida.comErros()) {
        QString resumo = QStringLiteral("Existem Arquivos Gerados com Erro!") + arquivo;
        if (m_defeitosArquivo > 0)
            resumo += QStringLiteral("\r\rA verificação do arquivo gravado encontrou %1 defeito(s) que o TCM/PA "
                                     "recusaria: veja \"%2\" no log.")
                          .arg(m_defeitosArquivo)
                          .arg(TituloVerificacaoArquivo());
        if (m_nomeiaArquivo)
            resumo += QStringLiteral("\rO que corrigir está na aba \"Log de Erros\".");
        msg.mostra(resumo, QStringLiteral("ERRO"), Icone::Erro);
        return Resultado::ComErros;
    }
    msg.mostra(QStringLiteral("Arquivos Gerados com Sucesso!") + arquivo, QStringLiteral("OK"), Icone::Informacao);
    return Resultado::Sucesso;
}
