// tcmpa: the desktop program, or the headless "generate" command.
#include "config/Configuracao.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "generator/GeracaoTerminal.h"
#include "shell/Inicio.h"
#include "shell/LinhaDeComando.h"
#include "shell/MensagensJanela.h"
#include "shell/PackForm.h"
#include "shell/PrincipalPA8.h"
#include "shell/SinaisTermino.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTimer>
#include <cstdio>

namespace {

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
    amb.pastaPrograma = cmd.pastaConfig.isEmpty() ? QCoreApplication::applicationDirPath()
                                                  : QDir(cmd.pastaConfig).absolutePath();
    amb.appData = qEnvironmentVariable("APPDATA");
    return amb;
}

void imprime(FILE *saida, const QString &texto)
{
    std::fprintf(saida, "%s\n", texto.toLocal8Bit().constData());
    std::fflush(saida);
}

int invalido(const LinhaDeComando &cmd)
{
    imprime(stderr, QStringLiteral("tcmpa: ") + cmd.erro);
    imprime(stderr, QStringLiteral("Use \"tcmpa --help\" para ver as opções."));
    return 2;
}

int geracaoTerminal(int argc, char **argv, const LinhaDeComando &cmd)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tcmpa"));
    QCoreApplication::setApplicationVersion(VersaoExe());
    return ExecutaGeracaoTerminal(ambienteDe(cmd), cmd.argumentos);
}

int desktop(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Qt has taken its own options (-platform...); read ours from what is left.
    const LinhaDeComando cmd = InterpretaLinhaDeComando(QCoreApplication::arguments());
    if (cmd.modo == LinhaDeComando::Modo::Invalido)
        return invalido(cmd);
    if (cmd.modo == LinhaDeComando::Modo::Ajuda) {
        imprime(stdout, cmd.ajuda);
        return 0;
    }
    if (cmd.modo == LinhaDeComando::Modo::Gerar)
        return ExecutaGeracaoTerminal(ambienteDe(cmd), cmd.argumentos);

    QCoreApplication::setApplicationName(QStringLiteral("tcmpa"));
    QCoreApplication::setApplicationVersion(VersaoExe());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    MensagensJanela mensagens;
    // The data module comes first; nothing connects yet.
    TDM dm(ambienteDe(cmd), mensagens);

    if (cmd.mostraPacotes) {
        TFPackage pacotes;
        pacotes.exec();
    }

    QGuiApplication::setApplicationDisplayName(TituloAplicacao());

    TFrmPrincipalPA8 janela(dm, mensagens);
    QObject::connect(&janela, &TFrmPrincipalPA8::encerra, &app, [](int codigo) { QCoreApplication::exit(codigo); },
                     Qt::QueuedConnection);
    janela.show();
    // After the show step has opened the accounting connection (and with it
    // Firebird's engine and its own signal handlers).
    SinaisTermino sinais;
    QObject::connect(&sinais, &SinaisTermino::termino, &janela, &QWidget::close);
    QTimer::singleShot(0, &sinais, [&sinais] { sinais.instala(); });
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    const LinhaDeComando cmd = InterpretaLinhaDeComando(argumentosBrutos(argc, argv));
    switch (cmd.modo) {
    case LinhaDeComando::Modo::Ajuda:
        imprime(stdout, cmd.ajuda);
        return 0;
    case LinhaDeComando::Modo::Gerar:
        return geracaoTerminal(argc, argv, cmd);
    case LinhaDeComando::Modo::Invalido:
        // An unknown option may be one of Qt's own: the desktop reads them.
        if (!cmd.opcaoInvalida)
            return invalido(cmd);
        break;
    case LinhaDeComando::Modo::Desktop:
        break;
    }
    return desktop(argc, argv);
}
