/*
 * Turns the arguments of a headless command into a period code and an entity, opens the accounting
 * database and prints what ListaPendencias returns, followed by a count. The argument step prints
 * its own messages, so the caller only has to choose an exit status from its outcome. The database
 * is opened only after the arguments are accepted, and an entity other than 0 is looked up before
 * the list is built. The list goes to stdout and argument errors go to stderr, so the output can
 * be redirected without mixing the two.
 */
#include "app/PendenciasTerminal.h"

#include "config/Configuracao.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "generator/Pendencias.h"
#include "generator/Periodos.h"
#include "app/AjudaComando.h"
#include "app/ArgumentosPeriodo.h"
#include "app/VerificacoesIniciais.h"
#include "platform/SaidaConsole.h"

#include <QCommandLineParser>

#include <cstdio>

namespace {

enum Saida { SaidaLimpa = 0, SaidaFalha = 1, SaidaArgumentos = 2, SaidaPendente = 3 };

void escreve(FILE *f, const QString &texto)
{
    EscreveLinhaConsole(f, texto);
}

// The arguments as a period code and an entity; false (with the message
// printed) when they are wrong.
bool leArgumentos(const QStringList &argumentos, QString &periodo, int &entidade, bool &ajuda)
{
    QCommandLineParser parser;
    const OpcoesPeriodoEntidade periodoEntidade;
    // Both references point into periodoEntidade, so the options tested with isSet below are the
    // same ones LePeriodoEntidade reads.
    const QCommandLineOption &optPeriodo = periodoEntidade.periodo;
    const QCommandLineOption &optEntidade = periodoEntidade.entidade;
    const QCommandLineOption optAjuda = OpcaoAjuda();
    const ComandoAjuda comando{QStringLiteral("tcmpa pending [opções]"),
                               QStringLiteral("Lista os parâmetros que faltam ao arquivo do período."),
                               {optPeriodo, optEntidade, optAjuda}};
    parser.addOptions(comando.opcoes);
    // parse() takes the first element as the program name and skips it, hence the text put in
    // front of the real arguments.
    if (!parser.parse(QStringList{QStringLiteral("tcmpa pending")} + argumentos)) {
        escreve(stderr, ErroArgumentos(parser.unknownOptionNames(), comando, argumentos));
        return false;
    }
    // Help is answered before the required options are checked, so it works on its own. It returns
    // true with periodo still empty, so the caller must test ajuda before using the period.
    if (parser.isSet(optAjuda)) {
        ajuda = true;
        escreve(stdout, TextoAjuda(comando));
        return true;
    }
    if (!parser.positionalArguments().isEmpty()) {
        escreve(stderr, QStringLiteral("Argumento inesperado: ") + parser.positionalArguments().join(QLatin1Char(' ')));
        return false;
    }
    if (!parser.isSet(optPeriodo) || !parser.isSet(optEntidade)) {
        escreve(stderr, QStringLiteral("Informe o período (--period) e a entidade (--entity)."));
        return false;
    }
    const PeriodoGeracao *escolhido = nullptr;
    // An empty text means success. Only then is escolhido dereferenced below.
    const QString errado = LePeriodoEntidade(parser, periodoEntidade, escolhido, entidade);
    if (!errado.isEmpty()) {
        escreve(stderr, errado);
        return false;
    }
    periodo = escolhido->codigo;
    return true;
}

bool entidadeExiste(TDM &dm, int entidade)
{
    Dataset ds(QStringLiteral("CdsPendencias"));
    ds.setConexao(&dm.Conexao);
    // COUNT(*) gives one row even when nothing matches, so an unknown entity reads as 0 and not as
    // an empty result.
    dm.consulta(ds, QStringLiteral("SELECT COUNT(*) AS N FROM TABEMPRESA WHERE EMPRESA = ?"), {entidade});
    return ds.asInteger(QStringLiteral("N")) > 0;
}

} // namespace

int ExecutaPendenciasTerminal(const Ambiente &amb, const QStringList &argumentos)
{
    QString periodo;
    int entidade = 0;
    bool ajuda = false;
    if (!leArgumentos(argumentos, periodo, entidade, ajuda))
        return SaidaArgumentos;
    if (ajuda)
        return SaidaLimpa;

    // Declared before dm, which is given it, so that it is destroyed after dm.
    MensagensTerminal mensagens;
    TDM dm(amb, mensagens);
    QVector<Pendencia> lista;
    try {
        if (!ConectaBase(dm, mensagens, QuemAbre::Comando))
            return SaidaFalha;
        // Entity 0 stands for all of them and has no row to look for, so it skips the lookup. An
        // unknown number counts as a bad argument (2), not as a database failure (1).
        if (entidade != 0 && !entidadeExiste(dm, entidade)) {
            escreve(stderr, QStringLiteral("Entidade %1 não encontrada em TABEMPRESA.").arg(entidade));
            return SaidaArgumentos;
        }
        lista = ListaPendencias(dm, ContextoPendencias::de(dm, periodo, entidade));
    } catch (const FimDaAplicacao &) {
        return SaidaFalha;   // its message has been shown
    } catch (const Erro &e) {
        mensagens.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
        return SaidaFalha;
    }

    for (const Pendencia &p : lista)
        escreve(stdout, TextoPendencia(p));
    escreve(stdout, lista.isEmpty() ? QStringLiteral("Nenhuma pendência para o período %1.").arg(periodo)
                                    : QStringLiteral("%1 pendência(s) para o período %2.").arg(lista.size()).arg(periodo));
    return lista.isEmpty() ? SaidaLimpa : SaidaPendente;
}
