#pragma once

#include <QString>
#include <QStringList>
#include <QList>

// One door for every message box of the program: the desktop shows a message
// box, the headless command prints on stderr, the tests read every message and
// script the answers.
enum class Icone { Nenhum, Informacao, Aviso, Erro, Pergunta };
// SimNaoCancelar: "Cancelar" (and Esc) leaves things as they were.
enum class Botoes { Ok, SimNao, SimNaoCancelar };
enum class Resposta { Ok, Sim, Nao, Cancelar };

struct Mensagem {
    QString texto;
    QString titulo;
    Icone icone = Icone::Nenhum;
    Botoes botoes = Botoes::Ok;
};

class ServicoMensagens {
public:
    virtual ~ServicoMensagens() = default;
    // Shows one message and returns the user's answer. `padrao` is the button
    // that has the focus (and the answer of a service that cannot ask).
    virtual Resposta mostra(const Mensagem &m, Resposta padrao = Resposta::Ok) = 0;

    Resposta mostra(const QString &texto, const QString &titulo = {}, Icone icone = Icone::Nenhum,
                    Botoes botoes = Botoes::Ok, Resposta padrao = Resposta::Ok)
    {
        return mostra(Mensagem{texto, titulo, icone, botoes}, padrao);
    }
};

// Headless runs: every message goes to stderr (\r becomes a line break); a
// question takes its default answer.
class MensagensTerminal : public ServicoMensagens {
public:
    using ServicoMensagens::mostra;
    Resposta mostra(const Mensagem &m, Resposta padrao) override;
};

// Tests: keeps every message and answers questions from a script, in order
// (the default answer once the script is used up).
class MensagensRoteiro : public ServicoMensagens {
public:
    using ServicoMensagens::mostra;
    Resposta mostra(const Mensagem &m, Resposta padrao) override;

    QList<Mensagem> mostradas;
    QList<Resposta> respostas;
    QStringList textos() const;
};
