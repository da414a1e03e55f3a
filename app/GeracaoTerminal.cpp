#include "app/GeracaoTerminal.h"
#include "app/CampoCsv.h"

#include "config/Configuracao.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "generator/CabecalhoLog.h"
#include "generator/Gerador.h"
#include "generator/Periodos.h"
#include "app/ArgumentosPeriodo.h"
#include "app/VerificacoesIniciais.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLocale>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

enum Saida { SaidaOk = 0, SaidaFalha = 1, SaidaArgumentos = 2, SaidaComErros = 3 };

QString legenda(EstadoLinha e)
{
    switch (e) {
    case ComErros: return QStringLiteral("Arquivo Criado com Erros");
    case Sucesso: return QStringLiteral("Arquivo Gerado com Sucesso");
    case SemRegistros: return QStringLiteral("Arquivo sem Registros");
    case Preenchendo: return QStringLiteral("Arquivo sendo Preenchido");
    }
    return {};
}

// One line on stdout for every progress line that closes (or is cut short).
// When stderr is a terminal, the block being filled shows there as a live
// line (rows so far and their rate), rewritten in place and wiped before the
// next line is written; piped or redirected, nothing extra is written.
class ObservadorTerminal : public ObservadorGeracao {
public:
    explicit ObservadorTerminal(bool progresso) : m_progresso(progresso) {}

    // Polled wherever the run lets pending work run.
    std::function<void()> aoProcessar;
    void processaEventos() override
    {
        if (aoProcessar)
            aoProcessar();
    }

    void linhaAberta(const QString &titulo) override
    {
        m_titulo = titulo;
        m_inicio.start();
        m_ultimo.invalidate();
    }
    void barraLinhas(int feitas, int) override
    {
        if (!m_progresso || feitas <= 0 || !m_inicio.isValid()
            || (m_ultimo.isValid() && m_ultimo.elapsed() < 250))
            return;
        m_ultimo.start();
        const double segundos = std::max<qint64>(m_inicio.elapsed(), 1) / 1000.0;
        const QString texto = m_titulo + QStringLiteral(": ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(feitas)
            + QStringLiteral(" linhas, ") + QString::number(qRound(feitas / segundos)) + QStringLiteral(" linhas/s");
        std::fprintf(stderr, "\r\033[K%s", texto.toUtf8().constData());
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
    void escreve(const QString &linha)
    {
        apagaLinhaViva();
        std::fprintf(stdout, "%s\n", linha.toUtf8().constData());
        std::fflush(stdout);
    }
    void apagaLinhaViva()
    {
        if (!m_linhaViva)
            return;
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
        m_linhaViva = false;
    }

    const bool m_progresso;
    bool m_linhaViva = false;
    QString m_titulo;
    QElapsedTimer m_inicio, m_ultimo;
};

void erro(const QString &texto)
{
    std::fprintf(stderr, "%s\n", texto.toUtf8().constData());
    std::fflush(stderr);
}

void gravaLogCsv(const QString &arquivo, const QVector<EntradaLog> &log)
{
    QSaveFile f(arquivo);
    const QByteArray bytes = LogCsv(log);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ErroArquivo(QStringLiteral("Não foi possível gravar o log ") + QDir::toNativeSeparators(arquivo)
                          + QStringLiteral(": ") + f.errorString());
}

} // namespace

QByteArray LogCsv(const QVector<EntradaLog> &log)
{
    QString texto = QStringLiteral("ARQUIVO;REGISTRO;DESCRICAO;RESOLVER;DATA;HORA\r\n");
    for (const EntradaLog &e : log) {
        texto += campoCsv(e.ARQUIVO) + QLatin1Char(';') + QString::number(e.REGISTRO) + QLatin1Char(';')
            + campoCsv(e.DESCRICAO) + QLatin1Char(';') + campoCsv(e.RESOLVER) + QLatin1Char(';')
            + e.DATA.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(';')
            + e.HORA.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("\r\n");
    }
    return texto.toUtf8();
}

// A file option names a file in an existing folder.
bool arquivoValido(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    return !arquivo.trimmed().isEmpty() && !info.isDir() && info.absoluteDir().exists();
}

static QString nomeSinal(int sinal)
{
    switch (sinal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    }
    return QString::number(sinal);
}

int ExecutaGeracaoTerminal(const Ambiente &amb, const QStringList &argumentos, const GravaLogPdf &gravaPdf,
                           const SinaisGeracao &sinais)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Gera o arquivo do período para o e-Contas do TCM/PA."));
    const OpcoesPeriodoEntidade periodoEntidade;
    const QCommandLineOption &optPeriodo = periodoEntidade.periodo;
    const QCommandLineOption &optEntidade = periodoEntidade.entidade;
    const QCommandLineOption optSaida(QStringLiteral("out"), QStringLiteral("Pasta onde o arquivo será gerado."),
                                      QStringLiteral("DIR"));
    const QCommandLineOption optRetifica(QStringLiteral("rectify"), QStringLiteral("Arquivo retificador."));
    const QCommandLineOption optDeclara(QStringLiteral("declaration"),
                                        QStringLiteral("Código da última declaração."), QStringLiteral("TEXT"));
    const QCommandLineOption optEventos(QStringLiteral("events"),
                                        QStringLiteral("Eventos do Balanço Geral: 9000 (padrão) ou tce."),
                                        QStringLiteral("9000|tce"), QStringLiteral("9000"));
    const QCommandLineOption optLog(QStringLiteral("log"), QStringLiteral("Grava o log de erros em CSV."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption optLogPdf(QStringLiteral("log-pdf"),
                                       QStringLiteral("Grava o relatório do log de erros em PDF."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption optAjuda({QStringLiteral("h"), QStringLiteral("help")},
                                      QStringLiteral("Mostra esta ajuda."));
    parser.addOptions({optPeriodo, optEntidade, optSaida, optRetifica, optDeclara, optEventos, optLog, optLogPdf, optAjuda});

    // The parser takes the first element as the program's name.
    if (!parser.parse(QStringList{QStringLiteral("tcmpa generate")} + argumentos)) {
        const QStringList desconhecidas = parser.unknownOptionNames();
        if (!desconhecidas.isEmpty())
            erro(QStringLiteral("Opção desconhecida: ") + desconhecidas.join(QStringLiteral(", ")));
        else
            erro(QStringLiteral("Argumentos inválidos: ") + parser.errorText());
        return SaidaArgumentos;
    }
    if (parser.isSet(optAjuda)) {
        std::fprintf(stdout, "%s", parser.helpText().toUtf8().constData());
        return SaidaOk;
    }
    if (!parser.positionalArguments().isEmpty()) {
        erro(QStringLiteral("Argumento inesperado: ") + parser.positionalArguments().join(QLatin1Char(' ')));
        return SaidaArgumentos;
    }
    const struct {
        const QCommandLineOption &opcao;
        const char *descricao;
    } obrigatorias[] = {{optPeriodo, "o período (--period)"},
                        {optEntidade, "a entidade (--entity)"},
                        {optSaida, "a pasta de saída (--out)"}};
    for (const auto &o : obrigatorias)
        if (!parser.isSet(o.opcao)) {
            erro(QStringLiteral("Informe ") + QString::fromUtf8(o.descricao) + QLatin1Char('.'));
            return SaidaArgumentos;
        }

    const PeriodoGeracao *periodo = nullptr;
    int entidade = 0;
    const QString errado = LePeriodoEntidade(parser, periodoEntidade, periodo, entidade);
    if (!errado.isEmpty()) {
        erro(errado);
        return SaidaArgumentos;
    }
    const QString pasta = parser.value(optSaida);
    if (pasta.trimmed().isEmpty() || !QFileInfo(pasta).isDir()) {
        erro(QStringLiteral("Pasta de saída inexistente: ") + QDir::toNativeSeparators(pasta));
        return SaidaArgumentos;
    }
    const QString eventos = parser.value(optEventos).trimmed().toLower();
    if (eventos != QLatin1String("9000") && eventos != QLatin1String("tce")) {
        erro(QStringLiteral("Opção de eventos inválida: \"") + parser.value(optEventos)
             + QStringLiteral("\". Use 9000 ou tce."));
        return SaidaArgumentos;
    }
    const QString arquivoLog = parser.value(optLog);
    if (parser.isSet(optLog)) {
        const QFileInfo info(arquivoLog);
        if (arquivoLog.trimmed().isEmpty() || info.isDir() || !info.absoluteDir().exists()) {
            erro(QStringLiteral("Arquivo de log inválido ou pasta inexistente: ")
                 + QDir::toNativeSeparators(arquivoLog));
            return SaidaArgumentos;
        }
    }

    const QString arquivoPdf = parser.value(optLogPdf);
    if (parser.isSet(optLogPdf) && !arquivoValido(arquivoPdf)) {
        erro(QStringLiteral("Arquivo do relatório do log inválido ou pasta inexistente: ")
             + QDir::toNativeSeparators(arquivoPdf));
        return SaidaArgumentos;
    }
    if (parser.isSet(optLogPdf) && !gravaPdf) {
        erro(QStringLiteral("O relatório do log em PDF não está disponível neste programa."));
        return SaidaArgumentos;
    }

    MensagensTerminal mensagens;
    TDM dm(amb, mensagens);
    try {
        if (!ConectaBase(dm, mensagens, QuemAbre::Comando) || !VerificaScript(dm, mensagens))
            return SaidaFalha;
        if (sinais.instala && !sinais.instala())
            erro(QStringLiteral("Aviso: não foi possível tratar os sinais de término; um sinal encerra o programa."));
        // The same choices as the window's entity list.
        const QList<EntidadeGeracao> escolhas = EntidadesGeracao(dm);
        const bool existe = std::any_of(escolhas.cbegin(), escolhas.cend(),
                                        [entidade](const EntidadeGeracao &e) { return e.numero == entidade; });
        if (!existe) {
            erro(entidade == 0 && escolhas.size() == 1
                     ? QStringLiteral("Entidade 0 (consolidado) só existe com duas ou mais entidades em TABEMPRESA.")
                     : QStringLiteral("Entidade ") + QString::number(entidade)
                           + QStringLiteral(" não encontrada em TABEMPRESA."));
            return SaidaArgumentos;
        }
    } catch (const FimDaAplicacao &) {
        return SaidaFalha;   // its message has been shown
    } catch (const Erro &e) {
        mensagens.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
        return SaidaFalha;
    }

    OpcoesGeracao opcoes;
    opcoes.periodo = periodo->codigo;
    opcoes.entidade = entidade;
    opcoes.caminho = pasta;
    opcoes.retificadora = parser.isSet(optRetifica);
    opcoes.declaracao = parser.value(optDeclara);
    opcoes.eventos = eventos == QLatin1String("tce") ? ModoEventos::EventoTce : ModoEventos::Evento9000;

    ObservadorTerminal observador(isatty(fileno(stderr)) == 1);
    ExecucaoGeracao gerador(dm, observador);
    const auto sinalRecebido = [&sinais] { return sinais.recebido ? sinais.recebido() : 0; };
    observador.aoProcessar = [&] {
        if (sinalRecebido() != 0)
            gerador.Cancela();
    };
    const ExecucaoGeracao::Resultado resultado = gerador.Confirmar(opcoes);
    if (const int sinal = sinalRecebido(); sinal != 0 && resultado == ExecucaoGeracao::Resultado::Falhou) {
        erro(QStringLiteral("Geração interrompida pelo sinal %1: o arquivo anterior do período foi mantido e a "
                            "sequência contábil não foi alterada.")
                 .arg(nomeSinal(sinal)));
        return SaidaFalha;
    }

    if (parser.isSet(optLog) && resultado != ExecucaoGeracao::Resultado::NaoIniciado) {
        try {
            gravaLogCsv(arquivoLog, gerador.CdsLog());
        } catch (const Erro &e) {
            mensagens.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
            return SaidaFalha;
        }
    }

    if (parser.isSet(optLogPdf) && resultado != ExecucaoGeracao::Resultado::NaoIniciado) {
        QString falha;
        try {
            if (!gravaPdf(arquivoPdf, ColetaCabecalhoLog(dm, gerador), gerador.CdsLog(), &falha)) {
                mensagens.mostra(falha, QStringLiteral("Erro"), Icone::Erro);
                return SaidaFalha;
            }
        } catch (const Erro &e) {
            mensagens.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
            return SaidaFalha;
        }
    }

    switch (resultado) {
    case ExecucaoGeracao::Resultado::Sucesso: return SaidaOk;
    case ExecucaoGeracao::Resultado::ComErros: return SaidaComErros;
    case ExecucaoGeracao::Resultado::NaoIniciado:
    case ExecucaoGeracao::Resultado::Falhou: break;
    }
    return SaidaFalha;
}
