#include "shell/LinhaDeComando.h"

#include "app/AjudaComando.h"
#include "shell/AjudaLinhaDeComando.h"

#include <QCommandLineParser>

#include <algorithm>

namespace {

// Qt's own options (QGuiApplication's, QApplication's, the X11 and Windows
// platforms'), which the desktop application takes out of the arguments
// itself. Any other unknown option is refused before an application with
// windows is made: that needs a display, which a terminal may not have.
bool opcaoDoQt(const QString &argumento)
{
    static const QStringList nomes{
        "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry",
        "qwindowicon", "qwindowtitle", "reverse", "session", "style", "stylesheet", "widgetcount", "display",
        "geometry", "title", "icon", "name", "dialogs", "nograb", "dograb", "visual", "ncols", "cmap", "sync",
        "fontengine", "testability"};
    if (!argumento.startsWith(QLatin1Char('-')))
        return false;
    const int tracos = argumento.startsWith(QLatin1String("--")) ? 2 : 1;
    return nomes.contains(argumento.mid(tracos).section(QLatin1Char('='), 0, 0));
}

} // namespace

LinhaDeComando InterpretaLinhaDeComando(const QStringList &argumentos)
{
    LinhaDeComando r;
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("TCM/PA: gerador dos arquivos eContas do TCM-PA."));
    p.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("Pasta que faz as vezes da pasta do programa (ZORB.INI)."),
                                    QStringLiteral("PASTA"));
    p.addOption(config);
    // The help option and text are the program's own, in Portuguese (Qt's are English).
    const QCommandLineOption ajuda({QStringLiteral("?"), QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("Mostra esta ajuda."));
    p.addOption(ajuda);
    p.addPositionalArgument(QStringLiteral("comando"),
                            QStringLiteral("desktop (padrão), design, generate, check ou pending; \"design\" (ou \"desktop design\") "
                                           "mostra os módulos carregados antes da janela principal."),
                            QStringLiteral("[comando [argumentos...]]"));
    r.ajuda = AjudaLinhaDeComando();

    if (!p.parse(argumentos)) {
        r.modo = LinhaDeComando::Modo::Invalido;
        r.opcaoInvalida = std::any_of(argumentos.begin(), argumentos.end(), opcaoDoQt);
        const QStringList desconhecidas = p.unknownOptionNames();
        // --config is the only option with a value: a parse error without an unknown option is its missing folder.
        r.erro = desconhecidas.isEmpty() ? QStringLiteral("A opção --config precisa de uma pasta.")
                                         : ErroOpcoesDesconhecidas(desconhecidas, argumentos);
        return r;
    }
    if (p.isSet(ajuda)) {
        r.modo = LinhaDeComando::Modo::Ajuda;
        return r;
    }
    if (p.isSet(config)) {
        r.pastaConfig = p.value(config);
        if (r.pastaConfig.trimmed().isEmpty()) {
            r.modo = LinhaDeComando::Modo::Invalido;
            r.erro = QStringLiteral("A opção --config precisa de uma pasta.");
            return r;
        }
    }

    const QStringList pos = p.positionalArguments();
    const QString comando = pos.value(0);
    r.argumentos = pos.mid(1);
    if (comando == QLatin1String("design")) {
        // "tcmpa design": the program's second command-line word, exactly
        // so spelled, asks for the package information before the window.
        r.modo = LinhaDeComando::Modo::Desktop;
        r.mostraPacotes = true;
    } else if (comando.isEmpty() || comando == QLatin1String("desktop")) {
        r.modo = LinhaDeComando::Modo::Desktop;
        // Only this exact spelling asks for the package information.
        r.mostraPacotes = pos.value(1) == QLatin1String("design");
    } else if (comando == QLatin1String("generate")) {
        r.modo = LinhaDeComando::Modo::Gerar;
    } else if (comando == QLatin1String("check")) {
        r.modo = LinhaDeComando::Modo::Verificar;
    } else if (comando == QLatin1String("pending")) {
        r.modo = LinhaDeComando::Modo::Pendencias;
    } else {
        r.modo = LinhaDeComando::Modo::Invalido;
        r.erro = QStringLiteral("Comando desconhecido: \"%1\". Use \"desktop\", \"generate\", \"check\" ou \"pending\".").arg(comando);
    }
    return r;
}
