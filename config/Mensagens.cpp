/*
 * Answers message boxes without a window: one service prints and returns the default, the other
 * records the messages and replays scripted answers.
 */
#include "config/Mensagens.h"
#include "platform/SaidaConsole.h"

#include <cstdio>

Resposta MensagensTerminal::mostra(const Mensagem &m, Resposta padrao)
{
    QString texto = m.texto;
    // The pair goes first: replacing a lone \r first would turn each \r\n into two line breaks.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString linha = m.titulo.isEmpty() ? texto : m.titulo + QLatin1String(": ") + texto;
    EscreveLinhaConsole(stderr, linha);
    return padrao;
}

Resposta MensagensRoteiro::mostra(const Mensagem &m, Resposta padrao)
{
    mostradas.append(m);
    if (m.botoes == Botoes::Ok)
        return Resposta::Ok;
    return respostas.isEmpty() ? padrao : respostas.takeFirst();
}

QStringList MensagensRoteiro::textos() const
{
    QStringList t;
    for (const auto &m : mostradas)
        t << m.texto;
    return t;
}
