/*
 * Runs a period generation from the command line and turns its outcome into an exit status.
 * Control passes through stages that can each end the command: parsing, checking the values,
 * preparing the database, the run itself, and the logs. The first two finish before the database
 * is opened, so a mistyped option costs no connection. During the run, ObservadorTerminal prints
 * the progress, answers the question about replacing a file, and gives the command a regular
 * chance to see a termination signal and cancel.
 */
#include "app/GeracaoTerminal.h"

#include "app/CampoCsv.h"
#include "generator/ArquivoSaida.h"

#include "config/Configuracao.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "generator/CabecalhoLog.h"
#include "generator/Gerador.h"
#include "generator/Periodos.h"
#include "app/ArgumentosPeriodo.h"
#include "app/VerificacoesIniciais.h"
#include "platform/PedidosTermino.h"
#include "platform/SaidaConsole.h"

#include "app/AjudaComando.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLocale>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <cstdio>

namespace {

// The statuses are all zero or above, which leaves -1 free for analisa and preparaBase to mean "go
// on".
enum Saida { SaidaOk = 0, SaidaFalha = 1, SaidaArgumentos = 2, SaidaComErros = 3 };

QString legenda(EstadoLinha e)
{
    switch (e) {
    case ComErros: return QStringLiteral("Arquivo Criado com Erros");
    case Sucesso: return QStringLiteral("Arquivo Gerado com Sucesso");
    case SemRegistros: return QStringLiteral("Arquivo sem Registros");
    case Preenchendo: return QStringLiteral("Arquivo sendo Preenchido");
    }
    // Reached only by a value outside the cases above, which gives an empty caption.
    return {};
}

// One line on stdout for every progress line that closes (or is cut short).
// When stderr is a terminal that takes it, the block being filled shows there
// as a live line (rows so far and their rate), rewritten in place and wiped
// before the next line is written; piped or redirected, nothing extra is
// written.
class ObservadorTerminal : public ObservadorGeracao {
public:
    // `progresso` turns on the live line only; closed and interrupted lines are written to stdout
    // either way.
    explicit ObservadorTerminal(bool progresso) : m_progresso(progresso) {}

    // Polled wherever the run lets pending work run.
    std::function<void()> aoProcessar;
    void processaEventos() override
    {
        // The callback is optional and is assigned after construction, because it needs the
        // generator, which itself needs this observer.
        if (aoProcessar)
            aoProcessar();
    }

    // The files put in place, named on stdout once the run is over.
    QStringList gravados;
    void arquivoConcluido(const QString &arquivo) override { gravados << arquivo; }

    // Without --substituir another entity's (or exercise's) file stays.
    bool substituiArquivo(const QString &conflito) override
    {
        // Wipes the live line first, so that the message does not start in the middle of it.
        apagaLinhaViva();
        EscreveLinhaConsole(stderr, conflito + QStringLiteral(" Nada foi gravado: para substituí-lo, repita o comando "
                                                              "com --substituir, ou escolha outra pasta (--out)."));
        // There is nobody to ask in a terminal run, so the answer is a fixed no.
        // ExecutaGeracaoTerminal then turns the refusal into status 2.
        return false;
    }

    void linhaAberta(const QString &titulo) override
    {
        m_titulo = titulo;
        m_inicio.start();
        // With no last redraw on record, the first barraLinhas call of the new block draws at once
        // instead of waiting out the interval.
        m_ultimo.invalidate();
    }
    void barraLinhas(int feitas, int) override
    {
        // Redraws at most every 250 ms, so that a fast block does not spend its time on the
        // terminal. Nothing is drawn before a line has been opened, since there would be no start
        // time to compute a rate from.
        if (!m_progresso || feitas <= 0 || !m_inicio.isValid()
            || (m_ultimo.isValid() && m_ultimo.elapsed() < 250))
            return;
        m_ultimo.start();
        // Counting at least 1 ms avoids a division by zero when the first rows arrive at once.
        const double segundos = std::max<qint64>(m_inicio.elapsed(), 1) / 1000.0;
        // 12500 rows after 5000 ms show as "12.500 linhas, 2500 linhas/s": the count has Brazilian
        // thousands separators, the rate has none.
        const QString texto = m_titulo + QStringLiteral(": ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(feitas)
            + QStringLiteral(" linhas, ") + QString::number(qRound(feitas / segundos)) + QStringLiteral(" linhas/s");
        // The carriage return goes back to the first column and the escape sequence erases to the
        // end of the line, so a shorter text leaves no remains of a longer one.
        EscreveConsole(stderr, QStringLiteral("\r\033[K") + texto);
        // The text has no line break, so it is flushed explicitly to appear now.
        std::fflush(stderr);
        m_linhaViva = true;
    }
    void linhaFechada(const QString &titulo, int registros, const QDate &, EstadoLinha estado) override
    {
        escreve(titulo + QStringLiteral(": ") + QString::number(registros) + QStringLiteral(" - ")
                + legenda(estado));
    }
    void linhaInterrompida(const QString &titulo) override
    {
        escreve(titulo + QStringLiteral(": ") + legenda(ComErros));
    }

private:
    // Every progress line for stdout goes through here, because on a shared terminal the live line
    // on stderr would otherwise stay mixed with it.
    void escreve(const QString &linha)
    {
        apagaLinhaViva();
        EscreveLinhaConsole(stdout, linha);
    }
    void apagaLinhaViva()
    {
        // With no live line showing, no escape codes are sent, which keeps a redirected stderr
        // free of them.
        if (!m_linhaViva)
            return;
        EscreveConsole(stderr, QStringLiteral("\r\033[K"));
        std::fflush(stderr);
        m_linhaViva = false;
    }

    const bool m_progresso;
    bool m_linhaViva = false;
    QString m_titulo;
    // m_inicio times the whole block for the rate; m_ultimo times the gap since the last redraw.
    QElapsedTimer m_inicio, m_ultimo;
};

void erro(const QString &texto)
{
    EscreveLinhaConsole(stderr, texto);
}

void gravaLogCsv(const QString &arquivo, const QVector<EntradaLog> &log)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an earlier log as it was.
    QSaveFile f(arquivo);
    const QByteArray bytes = LogCsv(log);
    // A short write counts as a failure too, and commit is reached only when every byte was
    // accepted.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ErroArquivo(QStringLiteral("Não foi possível gravar o log ") + QDir::toNativeSeparators(arquivo)
                          + QStringLiteral(": ") + f.errorString());
}

} // namespace

QByteArray LogCsv(const QVector<EntradaLog> &log)
{
    // The order of the columns here must match the order in which the loop below appends the
    // fields.
    QString texto = QStringLiteral("ARQUIVO;REGISTRO;DESCRICAO;RESOLVER;DATA;HORA\r\n");
    for (const EntradaLog &e : log) {
        // Only the free texts go through campoCsv: a description a;b is written as "a;b" in
        // quotes. The number, date and time formats contain neither separator nor quote.
        texto += campoCsv(e.ARQUIVO) + QLatin1Char(';') + QString::number(e.REGISTRO) + QLatin1Char(';')
            + campoCsv(e.DESCRICAO) + QLatin1Char(';') + campoCsv(e.RESOLVER) + QLatin1Char(';')
            + e.DATA.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(';')
            + e.HORA.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("\r\n");
    }
    return bytesCsv(texto);
}

// A file option names a file in an existing folder.
bool arquivoValido(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    // The file itself need not exist, and an existing one is accepted. A bare name such as log.csv
    // is looked up in the current folder.
    return !arquivo.trimmed().isEmpty() && !info.isDir() && info.absoluteDir().exists();
}

namespace {

// The command's options, declared once.
struct OpcoesComando {
    OpcoesPeriodoEntidade periodoEntidade;
    QCommandLineOption saida{QStringLiteral("out"), QStringLiteral("Pasta onde o arquivo será gerado."),
                             QStringLiteral("PASTA")};
    QCommandLineOption retifica{QStringLiteral("rectify"), QStringLiteral("Arquivo retificador.")};
    // Two names for one option: isSet is true whichever of them was typed.
    QCommandLineOption substitui{QStringList{QStringLiteral("substituir"), QStringLiteral("replace")},
                                 QStringLiteral("Substitui o arquivo do período mesmo que tenha sido gerado para outra "
                                                "entidade ou outro exercício.")};
    QCommandLineOption declara{QStringLiteral("declaration"), QStringLiteral("Código da última declaração."),
                               QStringLiteral("TEXTO")};
    // The last argument is the default, so value() returns 9000 when the option is absent and the
    // check in leValores passes.
    QCommandLineOption eventos{QStringLiteral("events"),
                               QStringLiteral("Eventos do Balanço Geral: 9000 (padrão) ou tce."),
                               QStringLiteral("9000|tce"), QStringLiteral("9000")};
    QCommandLineOption log{QStringLiteral("log"), QStringLiteral("Grava o log de erros em CSV."),
                           QStringLiteral("ARQUIVO")};
    QCommandLineOption logPdf{QStringLiteral("log-pdf"), QStringLiteral("Grava o relatório do log de erros em PDF."),
                              QStringLiteral("ARQUIVO")};
    QCommandLineOption ajuda = OpcaoAjuda();

    // This list feeds both the parser and the help text. An option declared above but left out
    // here would be unknown to the parser, and the order here is the order in the help.
    ComandoAjuda ajudaDoComando() const
    {
        return {QStringLiteral("tcmpa generate [opções]"),
                QStringLiteral("Gera o arquivo do período para o e-Contas do TCM/PA."),
                {periodoEntidade.periodo, periodoEntidade.entidade, saida, retifica, declara, eventos, substitui, log,
                 logPdf, ajuda}};
    }
};

// What the command line asks for, once checked.
struct PedidoGeracao {
    OpcoesGeracao opcoes;
    // An empty optional means that the log was not asked for; a set one holds a path that
    // leValores has already checked.
    std::optional<QString> arquivoLog;   // --log
    std::optional<QString> arquivoPdf;   // --log-pdf
};

// Parses the arguments: the exit status when there is nothing to run (help,
// an unknown option, a missing required one; the message written), -1 to go on.
int analisa(QCommandLineParser &parser, const OpcoesComando &o, const QStringList &argumentos)
{
    const ComandoAjuda comando = o.ajudaDoComando();
    parser.addOptions(comando.opcoes);
    // The parser takes the first element as the program's name.
    if (!parser.parse(QStringList{QStringLiteral("tcmpa generate")} + argumentos)) {
        erro(ErroArgumentos(parser.unknownOptionNames(), comando, argumentos));
        return SaidaArgumentos;
    }
    // Help is tested before the required options, so that --help works on its own. It goes to
    // stdout with status 0, as it is not an error.
    if (parser.isSet(o.ajuda)) {
        EscreveConsole(stdout, TextoAjuda(comando) + QLatin1Char('\n'));
        return SaidaOk;
    }
    // The command takes options only, so a leftover word, such as a value typed without its
    // option, is refused.
    if (!parser.positionalArguments().isEmpty()) {
        erro(QStringLiteral("Argumento inesperado: ") + parser.positionalArguments().join(QLatin1Char(' ')));
        return SaidaArgumentos;
    }
    // The entries refer to the options inside `o` and are checked in this order. Only the first
    // one missing is reported: without --entity the message is "Informe a entidade (--entity).".
    const struct {
        const QCommandLineOption &opcao;
        const char *descricao;
    } obrigatorias[] = {{o.periodoEntidade.periodo, "o período (--period)"},
                        {o.periodoEntidade.entidade, "a entidade (--entity)"},
                        {o.saida, "a pasta de saída (--out)"}};
    for (const auto &obrigatoria : obrigatorias)
        if (!parser.isSet(obrigatoria.opcao)) {
            erro(QStringLiteral("Informe ") + QString::fromUtf8(obrigatoria.descricao) + QLatin1Char('.'));
            return SaidaArgumentos;
        }
    return -1;
}

// Checks the values given and fills `pedido`; the message of the first wrong
// one, or an empty text.
QString leValores(const QCommandLineParser &parser, const OpcoesComando &o, bool pdfDisponivel,
                  PedidoGeracao &pedido)
{
    const PeriodoGeracao *periodo = nullptr;
    int entidade = 0;
    if (const QString errado = LePeriodoEntidade(parser, o.periodoEntidade, periodo, entidade); !errado.isEmpty())
        return errado;
    const QString pasta = parser.value(o.saida);
    // Trimming serves only to catch a blank value; the path itself is used as it was typed.
    if (pasta.trimmed().isEmpty() || !QFileInfo(pasta).isDir())
        return QStringLiteral("Pasta de saída inexistente: ") + QDir::toNativeSeparators(pasta);
    // Case and outer spaces do not matter, so "TCE" is accepted as tce.
    const QString eventos = parser.value(o.eventos).trimmed().toLower();
    if (eventos != QLatin1String("9000") && eventos != QLatin1String("tce"))
        return QStringLiteral("Opção de eventos inválida: \"") + parser.value(o.eventos)
            + QStringLiteral("\". Use 9000 ou tce.");
    // Runs even when the option is absent, in which case the value checked is an empty text.
    if (!DeclaracaoValida(parser.value(o.declara)))
        return TextoDeclaracaoInvalida(parser.value(o.declara));
    if (parser.isSet(o.log)) {
        if (!arquivoValido(parser.value(o.log)))
            return QStringLiteral("Arquivo de log inválido ou pasta inexistente: ")
                + QDir::toNativeSeparators(parser.value(o.log));
        pedido.arquivoLog = parser.value(o.log);
    }
    if (parser.isSet(o.logPdf)) {
        if (!arquivoValido(parser.value(o.logPdf)))
            return QStringLiteral("Arquivo do relatório do log inválido ou pasta inexistente: ")
                + QDir::toNativeSeparators(parser.value(o.logPdf));
        // Refusing here guarantees that gravaLogs never calls an empty gravaPdf, and the user
        // learns of it before a long run rather than after.
        if (!pdfDisponivel)
            return QStringLiteral("O relatório do log em PDF não está disponível neste programa.");
        pedido.arquivoPdf = parser.value(o.logPdf);
    }
    // The run's options are filled only after every check has passed. A failure above may leave a
    // log path in `pedido`, but the caller then stops without using it.
    OpcoesGeracao &op = pedido.opcoes;
    // `periodo` cannot be null here, since LePeriodoEntidade returned no message.
    op.periodo = periodo->codigo;
    op.entidade = entidade;
    op.caminho = pasta;
    op.retificadora = parser.isSet(o.retifica);
    op.substituir = parser.isSet(o.substitui);
    op.declaracao = parser.value(o.declara);
    op.eventos = eventos == QLatin1String("tce") ? ModoEventos::EventoTce : ModoEventos::Evento9000;
    return {};
}

// Connects, checks the database, installs the signal handlers and checks the
// entity against the window's own choices: the exit status when the run
// cannot go on (its message shown), -1 to go on.
int preparaBase(TDM &dm, MensagensTerminal &mensagens, const SinaisGeracao &sinais, int entidade)
{
    try {
        // The script check needs an open connection, so it runs only if ConectaBase succeeded.
        if (!ConectaBase(dm, mensagens, QuemAbre::Comando) || !VerificaScript(dm, mensagens))
            return SaidaFalha;
        // Failing to install the handlers is only a warning: the run goes on, but a signal then
        // ends the program outright.
        if (sinais.instala && !sinais.instala())
            erro(QStringLiteral("Aviso: não foi possível tratar os sinais de término; um sinal encerra o programa."));
        const QList<EntidadeGeracao> escolhas = EntidadesGeracao(dm);
        // Zero gets no special treatment: it is valid only when the list of choices contains an
        // entry numbered 0.
        const bool existe = std::any_of(escolhas.cbegin(), escolhas.cend(),
                                        [entidade](const EntidadeGeracao &e) { return e.numero == entidade; });
        if (!existe) {
            // With a single choice in the list, a request for 0 gets its own explanation; any
            // other number not found gets the general message.
            erro(entidade == 0 && escolhas.size() == 1
                     ? QStringLiteral("Entidade 0 (consolidado) só existe com duas ou mais entidades em TABEMPRESA.")
                     : QStringLiteral("Entidade ") + QString::number(entidade)
                           + QStringLiteral(" não encontrada em TABEMPRESA."));
            // An entity that does not exist is a wrong argument, status 2, unlike the connection
            // and check failures around it, which give 1.
            return SaidaArgumentos;
        }
    } catch (const FimDaAplicacao &) {
        return SaidaFalha;   // its message has been shown
    } catch (const Erro &e) {
        mensagens.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
        return SaidaFalha;
    }
    return -1;
}

// Writes the log files asked for; false when one could not be written (its
// message shown).
bool gravaLogs(const PedidoGeracao &pedido, TDM &dm, const ExecucaoGeracao &gerador, const GravaLogPdf &gravaPdf,
               MensagensTerminal &mensagens)
{
    try {
        // The CSV is written first. If it fails, the exception skips the PDF; if the PDF fails,
        // the CSV already written stays.
        if (pedido.arquivoLog)
            gravaLogCsv(*pedido.arquivoLog, gerador.CdsLog());
        QString falha;
        // The writer reports failure through its return value and `falha`, not only by exception,
        // so both ways end in a message and false.
        if (pedido.arquivoPdf && !gravaPdf(*pedido.arquivoPdf, ColetaCabecalhoLog(dm, gerador), gerador.CdsLog(), &falha)) {
            mensagens.mostra(falha, QStringLiteral("Erro"), Icone::Erro);
            return false;
        }
    } catch (const Erro &e) {
        mensagens.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
        return false;
    }
    return true;
}

int statusDe(ExecucaoGeracao::Resultado resultado)
{
    // The cases are listed without a default, which lets a compiler warn when a new result is
    // added. A run that failed or did not start shares status 1.
    switch (resultado) {
    case ExecucaoGeracao::Resultado::Sucesso: return SaidaOk;
    case ExecucaoGeracao::Resultado::ComErros: return SaidaComErros;
    case ExecucaoGeracao::Resultado::NaoIniciado:
    case ExecucaoGeracao::Resultado::Falhou: break;
    }
    return SaidaFalha;
}

} // namespace

int ExecutaGeracaoTerminal(const Ambiente &amb, const QStringList &argumentos, const GravaLogPdf &gravaPdf,
                           const SinaisGeracao &sinais)
{
    QCommandLineParser parser;
    const OpcoesComando opcoesComando;
    // The test is >= 0 and not != 0, because help ends the command with status 0.
    if (const int status = analisa(parser, opcoesComando, argumentos); status >= 0)
        return status;
    PedidoGeracao pedido;
    // Whether a PDF can be made depends only on the caller having handed in a writer.
    if (const QString errado = leValores(parser, opcoesComando, bool(gravaPdf), pedido); !errado.isEmpty()) {
        erro(errado);
        return SaidaArgumentos;
    }

    MensagensTerminal mensagens;
    TDM dm(amb, mensagens);
    if (const int status = preparaBase(dm, mensagens, sinais, pedido.opcoes.entidade); status >= 0)
        return status;

    ObservadorTerminal observador(ConsoleAceitaLinhaViva(stderr));
    ExecucaoGeracao gerador(dm, observador);
    gerador.nomeiaArquivoNaMensagem(false);   // the last line of stdout names it
    // Without a signal source the answer is 0, so neither the callback nor the check after the run
    // needs to test for one.
    const auto sinalRecebido = [&sinais] { return sinais.recebido ? sinais.recebido() : 0; };
    // Must be set before Confirmar, which is where the polling happens. Cancela only asks for the
    // stop; the result still comes back from Confirmar.
    observador.aoProcessar = [&] {
        if (sinalRecebido() != 0)
            gerador.Cancela();
    };
    const ExecucaoGeracao::Resultado resultado = gerador.Confirmar(pedido.opcoes);
    // substituiArquivo has already explained the refusal, so no further message is written and no
    // log is saved.
    if (gerador.substituicaoRecusada())
        return SaidaArgumentos;
    // Both conditions are needed: a signal that came too late to stop the run leaves another
    // result, and the command then ends as usual, naming its files.
    if (const int sinal = sinalRecebido(); sinal != 0 && resultado == ExecucaoGeracao::Resultado::Falhou) {
        erro(QStringLiteral("Geração interrompida pelo sinal %1: o arquivo anterior do período foi mantido e a "
                            "sequência contábil não foi alterada.")
                 .arg(PedidosTermino::nome(sinal)));
        return SaidaFalha;
    }
    // A failed run still gets its logs, since they tell what went wrong; a run that never started
    // has none to write. A log that cannot be written gives status 1 even if the generation
    // succeeded.
    if (resultado != ExecucaoGeracao::Resultado::NaoIniciado && !gravaLogs(pedido, dm, gerador, gravaPdf, mensagens))
        return SaidaFalha;
    // Held back until the logs are written, so that these are the last lines on stdout. They are
    // written as UTF-8 bytes.
    if (resultado != ExecucaoGeracao::Resultado::Falhou)
        for (const QString &arquivo : std::as_const(observador.gravados))
            std::fprintf(stdout, "%s\n", LinhaArquivoGravado(arquivo).toUtf8().constData());
    // Pushes out the buffered lines before the status is returned, so a program reading the pipe
    // has them all.
    std::fflush(stdout);
    return statusDe(resultado);
}
