/*
 * Writes the lines of a run, keeps their numbering and reports progress and problems to the
 * observer. A writer opens a block, counts and builds its lines, passes them to Grava() and closes
 * the block; problems logged meanwhile mark both the block and the run. Cancelling works by
 * exception: opening or closing a block, logging and writing all end up in verificaCancelamento(),
 * which throws and unwinds the writer. The output file is owned here from AbreArquivo() until it
 * is concluded or discarded.
 */
#include "generator/SaidaGeracao.h"

#include <algorithm>

#include "config/Erro.h"
#include "generator/AlteracaoCampo.h"
#include "generator/ArquivoSaida.h"
#include "generator/LayoutRegistro.h"
#include "generator/ControleExecucao.h"
#include "generator/Correcao.h"

#include <QLocale>
#include <QTime>

namespace {

// Lines written between two chances for the window to handle input (besides
// the ones at every block and log entry).
constexpr int LinhasEntreEventos = 1000;

// Keeps a text within the width of its log column.
QString corta(const QString &s, int largura)
{
    return s.size() > largura ? s.left(largura) : s;
}

// The hint of an entry logged without one.
QString DicaPadrao(const Correcao &correcao)
{
    const QString caminho = CaminhoFormulario(FormularioDe(correcao.regra));
    if (!caminho.isEmpty())
        return QStringLiteral("Corrija em ") + caminho + QStringLiteral(" e gere o arquivo novamente.");
    return QStringLiteral("Confira os dados de origem na contabilidade e gere o arquivo novamente.");
}

} // namespace

SaidaGeracao::SaidaGeracao(ObservadorGeracao &observador) : m_obs(observador) {}

// Defined here because ArquivoSaida is only declared in the header, and the unique_ptr needs the
// complete type to delete it.
SaidaGeracao::~SaidaGeracao() = default;

bool SaidaGeracao::cancelada() const
{
    return m_cancelar || (m_controle && m_controle->cancelar);
}

void SaidaGeracao::verificaCancelamento() const
{
    if (cancelada())
        throw Erro(QStringLiteral("Geração cancelada pelo usuário."));
}

// The accounting limit, the fixed date and the linked controller are kept. A cancel request held
// by the controller therefore still counts after this call; only the direct one is cleared.
void SaidaGeracao::reinicia()
{
    m_sequencia = 0;
    m_sequenciaContabil = 0;
    m_blocoComErros = m_comErros = false;
    p1 = p2 = Barra{};
    m_blocoAberto = false;
    m_tituloAtual.clear();
    m_cancelar = false;
    LinhaPendente = -1;
    m_pendentes.clear();
}

EstadoSaida SaidaGeracao::estado() const
{
    // The values follow the declaration order of EstadoSaida; a member added there needs its value
    // at the same place here.
    return {m_log, m_comErros, m_sequencia, m_sequenciaContabil, m_tituloAtual, m_blocoAberto};
}

void SaidaGeracao::recebeEstado(const EstadoSaida &e)
{
    m_log = e.log;
    m_comErros = e.comErros;
    m_sequencia = e.sequencia;
    m_sequenciaContabil = e.sequenciaContabil;
    m_tituloAtual = e.tituloAtual;
    m_blocoAberto = e.blocoAberto;
}

void SaidaGeracao::contaLancamentos(int linhas)
{
    m_sequencia += linhas;
    m_sequenciaContabil += linhas;
}

void SaidaGeracao::continuaSequenciaContabil(qint64 anterior, qint64 limite)
{
    m_sequenciaContabil = anterior;
    m_limiteSequenciaContabil = limite;
}

void SaidaGeracao::exigeSequenciaContabil(qint64 linhas) const
{
    // Compares with what is left instead of adding, so a huge `linhas` cannot overflow the sum.
    // With 9999999990 used of 9999999999, 9 more lines pass and 10 are refused.
    if (linhas <= m_limiteSequenciaContabil - m_sequenciaContabil)
        return;
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    throw Erro(QStringLiteral("A sequência contábil passaria do limite: ela continua de %1 e o período tem %2 "
                              "lançamentos (registros 100), mas o arquivo e a coluna SEQUENCIA de TCMPA_PARAM "
                              "comportam até %3.\rA geração foi recusada antes de gravar os lançamentos.")
                   .arg(br.toString(m_sequenciaContabil), br.toString(linhas), br.toString(m_limiteSequenciaContabil)));
}

// --- progress blocks

void SaidaGeracao::abreBloco(const QString &titulo)
{
    m_tituloAtual = titulo;
    m_blocoAberto = true;
    m_obs.linhaAberta(titulo);
    m_obs.processaEventos();
    if (aoAbrirBloco)
        aoAbrirBloco(*this, titulo);
    // Checked last: the observer and the hook have run by now, and a request either of them made
    // stops the block before it reads anything.
    verificaCancelamento();
}

void SaidaGeracao::fechaBloco(int registros)
{
    EstadoLinha estado = m_blocoComErros ? ComErros : Sucesso;
    // No records wins over errors in the state shown for the block; m_comErros still remembers the
    // problem for the run.
    if (registros == 0)
        estado = SemRegistros;
    m_blocoComErros = false;
    m_blocoAberto = false;
    m_obs.linhaFechada(m_tituloAtual, registros, Hoje(), estado);
    if (p1.feitos < p1.total)
        ++p1.feitos;
    m_obs.barraBlocos(p1.feitos, p1.total);
    m_obs.processaEventos();
    verificaCancelamento();
}

void SaidaGeracao::iniciaBlocos(int total)
{
    p1 = Barra{0, total};
    m_obs.barraBlocos(p1.feitos, p1.total);
}

void SaidaGeracao::zeraP2(int total)
{
    p2 = Barra{0, total};
    m_obs.barraLinhas(p2.feitos, p2.total);
}

void SaidaGeracao::avancaP2(int linhas)
{
    // With a total of 10 and 9 done, advancing by 5 stops at 10; with a total of 0 there is no
    // ceiling and the count simply grows.
    p2.feitos = p2.total > 0 ? std::min(p2.feitos + linhas, p2.total) : p2.feitos + linhas;
    m_obs.barraLinhas(p2.feitos, p2.total);
}

// --- error log

void SaidaGeracao::Log(const QString &ARQU, const QString &DESCRICAO, const QString &RESOLVER, int REGISTRO)
{
    Log(ARQU, DESCRICAO, RESOLVER, REGISTRO, Correcao{});
}

void SaidaGeracao::Log(const QString &ARQU, const QString &DESCRICAO, const QString &RESOLVER, int REGISTRO,
                       const Correcao &correcao)
{
    m_blocoComErros = true;
    m_comErros = true;
    adiciona(ARQU, DESCRICAO, RESOLVER, REGISTRO, correcao);
}

void SaidaGeracao::Aviso(const QString &ARQU, const QString &DESCRICAO, const QString &RESOLVER)
{
    adiciona(ARQU, DESCRICAO, RESOLVER, 0, Correcao{});
}

void SaidaGeracao::adiciona(const QString &ARQU, const QString &DESCRICAO, const QString &RESOLVER, int REGISTRO,
                            const Correcao &correcao)
{
    m_obs.processaEventos();
    EntradaLog e;
    e.ARQUIVO = corta(ARQU, 50);
    e.REGISTRO = REGISTRO;
    e.DESCRICAO = corta(DESCRICAO, 5000);
    e.RESOLVER = corta(RESOLVER.isEmpty() ? DicaPadrao(correcao) : RESOLVER, 5000);
    e.DATA = Hoje();
    e.HORA = QTime::currentTime();
    e.correcao = correcao;
    // Stored before the cancel check below, so the entry survives when that check throws. Pending
    // lines remember its index, not its address, because m_log may move its elements as it grows.
    m_log.append(e);
    if (LinhaPendente >= 0)
        m_pendentes[LinhaPendente].append(int(m_log.size() - 1));
    m_obs.logAdicionado(e);
    m_obs.processaEventos();
    verificaCancelamento();
}

void SaidaGeracao::NumeraPendente(qsizetype pendente, int linha)
{
    const auto it = m_pendentes.constFind(pendente);
    if (it == m_pendentes.cend())
        return;
    // Only the stored entries get the final number; the observer is not called again. The pending
    // line is then forgotten, so a second call for it does nothing.
    for (int n : *it)
        m_log[n].REGISTRO = linha;
    m_pendentes.erase(it);
}

void SaidaGeracao::LogAlteracoes(const LayoutRegistro &layout, const std::vector<AlteracaoCampo> &alteracoes,
                                 int linha)
{
    for (const AlteracaoCampo &a : alteracoes)
        Log(m_blocoAberto ? m_tituloAtual : QStringLiteral("Registro ") + layout.tipo(),
            DescricaoAlteracao(layout, a, linha), ResolverAlteracao(a), linha);
}

// --- the period file

void SaidaGeracao::AbreArquivo(const QString &arquivo)
{
    // The previous file is dropped first, and the new one is kept only after abre() returns. If
    // that throws, no file is open and arquivo() raises.
    m_arquivo.reset();
    auto novo = std::make_unique<ArquivoSaida>(arquivo);
    novo->abre();
    m_arquivo = std::move(novo);
    m_linhasSemEventos = 0;
}

ArquivoSaida &SaidaGeracao::arquivo()
{
    if (!m_arquivo)
        throw ErroArquivo(QStringLiteral("Arquivo de saída não está aberto para gravação."));
    return *m_arquivo;
}

void SaidaGeracao::Grava(const QString &linha)
{
    verificaCancelamento();
    arquivo().escreveLinha(linha);
    passaVezAposLinhas(1);
}

void SaidaGeracao::Grava(const LinhaRegistro &linha)
{
    linha.monta(m_linha);
    Grava(m_linha);
    // Runs after the write, when linhas() already counts this line and so is its number. A cancel
    // raised while logging leaves the line written.
    if (!linha.alteracoes().empty())
        LogAlteracoes(linha.layout(), linha.alteracoes(), int(arquivo().linhas()));
}

void SaidaGeracao::GravaCodificadas(const QByteArray &bytes, int linhas)
{
    GravaCodificadas(bytes, linhas, ArquivoSaida::crc32(bytes));
}

void SaidaGeracao::GravaCodificadas(const QByteArray &bytes, int linhas, quint32 crc)
{
    verificaCancelamento();
    arquivo().escreveCodificadas(bytes, linhas, crc);
    passaVezAposLinhas(linhas);
}

// The observer gets its turn every LinhasEntreEventos lines written.
void SaidaGeracao::passaVezAposLinhas(int linhas)
{
    m_linhasSemEventos += linhas;
    if (m_linhasSemEventos >= LinhasEntreEventos) {
        // The count restarts at zero without carrying the excess: a batch of 2500 lines gives the
        // observer one turn, not two.
        m_linhasSemEventos = 0;
        m_obs.processaEventos();
    }
}

void SaidaGeracao::ConcluiArquivo()
{
    // The object is released only once conclui() has returned; after an exception it is still held
    // and DescartaArquivo() can drop it.
    arquivo().conclui();
    m_arquivo.reset();
}

void SaidaGeracao::DescartaArquivo()
{
    m_arquivo.reset();   // the temporary file goes with it
}
