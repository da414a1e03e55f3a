// tcmpa: the desktop program, or the headless "generate" command.
#include "config/Configuracao.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "app/GeracaoTerminal.h"
#include "app/PendenciasTerminal.h"
#include "app/VerificacaoTerminal.h"
#include "report/RelatorioLog.h"
#include "shell/Inicio.h"
#include "shell/LinhaDeComando.h"
#include "shell/MensagensJanela.h"
#include "shell/PackForm.h"
#include "shell/PrincipalPA8.h"
#include "shell/TraducaoQt.h"
#include "shell/SinaisTermino.h"
#include "platform/ArquivosNativos.h"
#include "platform/EncerramentoAbrupto.h"
#include "platform/MemoriaLivre.h"
#include "platform/SaidaConsole.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// Enough to choose the kind of application: the commands and options are
// ASCII. Their values are read again from QCoreApplication::arguments(),
// which on Windows come from the wide command line, not the ANSI code page.
QStringList argumentosBrutos(int argc, char **argv)
{
    QStringList lista;
    for (int i = 0; i < argc; ++i)
        lista << QString::fromLocal8Bit(argv[i]);
    return lista;
}

Ambiente ambienteDe(const LinhaDeComando &cmd)
{
    Ambiente amb;
    amb.pastaPrograma = QDir::toNativeSeparators(cmd.pastaConfig.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                          : QDir(cmd.pastaConfig).absolutePath());
    amb.appData = qEnvironmentVariable("APPDATA");
    return amb;
}

void imprime(FILE *saida, const QString &texto)
{
    EscreveLinhaConsole(saida, texto);
}

int invalido(const LinhaDeComando &cmd)
{
    imprime(stderr, QStringLiteral("tcmpa: ") + cmd.erro);
    imprime(stderr, QStringLiteral("Use \"tcmpa --help\" para ver as opções."));
    return 2;
}

bool gravaLogPdf(const QString &arquivo, const CabecalhoLog &cabecalho, const QVector<EntradaLog> &log,
                 QString *erro)
{
    return RelatorioLog(cabecalho, log).gravaPdf(arquivo, erro);
}

bool pedeLogPdf(const QStringList &argumentos)
{
    for (const QString &a : argumentos)
        if (a == QLatin1String("--log-pdf") || a.startsWith(QLatin1String("--log-pdf=")))
            return true;
    return false;
}

// SIGTERM, SIGINT and SIGHUP stop a headless run cleanly (see SinaisGeracao).
SinaisGeracao sinaisGeracao()
{
    auto sinais = std::make_shared<SinaisTermino>();
    return {[sinais] { return sinais->instala(); }, [] { return SinaisTermino::recebido(); }};
}

// The command line as the application has it.
LinhaDeComando linhaDeComando()
{
    return InterpretaLinhaDeComando(QCoreApplication::arguments());
}

int geracaoTerminal(int argc, char **argv, const LinhaDeComando &escolha)
{
    // Painting the PDF needs fonts, which come with a Gui application; with
    // no display chosen it paints off screen, so the command stays headless.
    std::unique_ptr<QCoreApplication> app;
    if (pedeLogPdf(escolha.argumentos)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    NomeiaAplicacao();
    const LinhaDeComando cmd = linhaDeComando();
    const int status = ExecutaGeracaoTerminal(ambienteDe(cmd), cmd.argumentos, gravaLogPdf, sinaisGeracao());
    app.reset();
    return FimDoComando(status);
}

// "check": with --config, the file is also reconciled with that database's journal.
int verificacao(const LinhaDeComando &cmd)
{
    if (cmd.pastaConfig.isEmpty())
        return ExecutaVerificacaoTerminal(cmd.argumentos);
    const Ambiente amb = ambienteDe(cmd);
    return ExecutaVerificacaoTerminal(cmd.argumentos, &amb);
}

int desktop(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Qt has taken its own options (-platform...); read ours from what is left.
    const LinhaDeComando cmd = linhaDeComando();
    if (cmd.modo == LinhaDeComando::Modo::Invalido)
        return invalido(cmd);
    if (cmd.modo == LinhaDeComando::Modo::Ajuda) {
        imprime(stdout, cmd.ajuda);
        return 0;
    }
    if (cmd.modo == LinhaDeComando::Modo::Gerar)
        return ExecutaGeracaoTerminal(ambienteDe(cmd), cmd.argumentos, gravaLogPdf, sinaisGeracao());
    if (cmd.modo == LinhaDeComando::Modo::Verificar)
        return verificacao(cmd);
    if (cmd.modo == LinhaDeComando::Modo::Pendencias)
        return ExecutaPendenciasTerminal(ambienteDe(cmd), cmd.argumentos);

    NomeiaAplicacao();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    CarregaTraducoesQt(app);

    MensagensJanela mensagens;
    // The data module comes first; nothing connects yet.
    TDM dm(ambienteDe(cmd), mensagens);

    if (cmd.mostraPacotes) {
        TFPackage pacotes;
        pacotes.exec();
    }

    TFrmPrincipalPA8 janela(dm, mensagens);
    QObject::connect(&janela, &TFrmPrincipalPA8::encerra, &app, [](int codigo) { QCoreApplication::exit(codigo); },
                     Qt::QueuedConnection);
    janela.show();
    // After the show step has opened the accounting connection (and with it
    // Firebird's engine and its own signal handlers).
    SinaisTermino sinais;
    QObject::connect(&sinais, &SinaisTermino::termino, &janela, &TFrmPrincipalPA8::encerraSemPerguntar);
    // The end of the desktop session (Windows sends no signal) closes it too.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &janela, &TFrmPrincipalPA8::encerraSemPerguntar);
    QTimer::singleShot(0, &sinais, [&sinais] { sinais.instala(); });
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    // A write past a file size limit fails, and the run reports it (the
    // previous period file kept, the temporary one removed).
    EscritaAlemDoLimiteFalha();
    MemoriaLivre::devolveAoLiberar();
    UsaConsoleDoPai();
    const LinhaDeComando escolha = InterpretaLinhaDeComando(argumentosBrutos(argc, argv));
    switch (escolha.modo) {
    case LinhaDeComando::Modo::Ajuda: {
        QCoreApplication app(argc, argv);
        imprime(stdout, linhaDeComando().ajuda);
        return 0;
    }
    case LinhaDeComando::Modo::Gerar:
        return geracaoTerminal(argc, argv, escolha);
    case LinhaDeComando::Modo::Verificar: {
        QCoreApplication app(argc, argv);
        return verificacao(linhaDeComando());
    }
    case LinhaDeComando::Modo::Pendencias: {
        QCoreApplication app(argc, argv);
        const LinhaDeComando cmd = linhaDeComando();
        return ExecutaPendenciasTerminal(ambienteDe(cmd), cmd.argumentos);
    }
    case LinhaDeComando::Modo::Invalido:
        // An unknown option may be one of Qt's own: the desktop reads them.
        if (!escolha.opcaoInvalida) {
            QCoreApplication app(argc, argv);
            return invalido(linhaDeComando());
        }
        break;
    case LinhaDeComando::Modo::Desktop:
        break;
    }
    return desktop(argc, argv);
}
