/*
 * Builds the Portuguese help text and the messages for refused arguments. Both start from a
 * ComandoAjuda, so the help and the errors work on one list of options. TextoAjuda lays that list
 * out in columns, while ErroArgumentos works out after a failed parse which refusal happened and
 * words it.
 */
#include "app/AjudaComando.h"

#include <algorithm>

namespace {

// Joins the names with their dashes and adds the value name if there is one: names h and help give
// "-h, --help", and out with value PASTA gives "--out <PASTA>".
QString nomesDaOpcao(const QCommandLineOption &o)
{
    QStringList nomes;
    for (const QString &n : o.names())
        nomes << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    QString texto = nomes.join(QStringLiteral(", "));
    if (!o.valueName().isEmpty())
        texto += QStringLiteral(" <") + o.valueName() + QLatin1Char('>');
    return texto;
}

// "  nome   descrição" lines, the descriptions lined up.
QString colunas(const QList<QPair<QString, QString>> &linhas)
{
    // The widest first column sets the padding for all rows: with "-h, --help" (10) and "--out
    // <PASTA>" (13), both are padded to 15 before the description.
    qsizetype largura = 0;
    for (const auto &l : linhas)
        largura = std::max(largura, l.first.size());
    QString texto;
    for (const auto &l : linhas)
        texto += QStringLiteral("  ") + l.first.leftJustified(largura + 2) + l.second + QLatin1Char('\n');
    return texto;
}

// An option the parser did not know, as it was typed ("--x", "-x", "--x=1").
QString comoDigitada(const QString &nome, const QStringList &argumentos)
{
    // The parser reports bare names, so the dashes are looked up in the arguments: for "x", the
    // argument "-x=1" gives "-x". A name not found in either form gets two dashes.
    for (const QString &a : argumentos)
        for (const QString &prefixo : {QStringLiteral("--"), QStringLiteral("-")})
            if (a == prefixo + nome || a.startsWith(prefixo + nome + QLatin1Char('=')))
                return prefixo + nome;
    return QStringLiteral("--") + nome;
}

} // namespace

QCommandLineOption OpcaoAjuda()
{
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra esta ajuda."));
}

QString TextoAjuda(const ComandoAjuda &comando)
{
    QList<QPair<QString, QString>> opcoes;
    for (const QCommandLineOption &o : comando.opcoes)
        opcoes.append({nomesDaOpcao(o), o.description()});
    QString texto = QStringLiteral("Uso: ") + comando.uso + QLatin1Char('\n') + comando.descricao
        + QStringLiteral("\n\nOpções:\n") + colunas(opcoes);
    if (!comando.argumentos.isEmpty())
        texto += QStringLiteral("\nArgumentos:\n") + colunas(comando.argumentos);
    // Drops the line break that ends the last row; callers add their own.
    texto.chop(1);
    return texto;
}

QString ErroOpcoesDesconhecidas(const QStringList &desconhecidas, const QStringList &argumentos)
{
    QStringList nomes;
    for (const QString &n : desconhecidas)
        nomes << comoDigitada(n, argumentos);
    return QStringLiteral("Opção desconhecida: %1.").arg(nomes.join(QStringLiteral(", ")));
}

QString ErroArgumentos(const QStringList &desconhecidas, const ComandoAjuda &comando, const QStringList &argumentos)
{
    // Unknown names come first, because the search below looks only at options the command
    // declares.
    if (!desconhecidas.isEmpty())
        return ErroOpcoesDesconhecidas(desconhecidas, argumentos);
    // The parser's only other refusal: an option that takes a value is the
    // last argument.
    const QString ultimo = argumentos.isEmpty() ? QString() : argumentos.last();
    // The last argument must equal the dashed name exactly: "--out" at the end matches, "--out=x"
    // does not. With no arguments, the empty text matches no name.
    for (const QCommandLineOption &o : comando.opcoes)
        for (const QString &n : o.names())
            if (!o.valueName().isEmpty() && (ultimo == QStringLiteral("--") + n || ultimo == QStringLiteral("-") + n))
                return QStringLiteral("A opção %1 precisa de um valor (%2).").arg(ultimo, o.valueName());
    return QStringLiteral("Argumentos inválidos: %1.").arg(argumentos.join(QLatin1Char(' ')));
}
