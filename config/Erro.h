#pragma once

#include <QString>
#include <QVector>
#include <exception>

// Every failure of the core is raised as an Erro and caught at the level of one
// user operation (a button press, a command), where the message service shows it.
class Erro : public std::exception {
public:
    explicit Erro(QString mensagem) : m_mensagem(std::move(mensagem)), m_utf8(m_mensagem.toUtf8()) {}
    const QString &mensagem() const noexcept { return m_mensagem; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_mensagem;
    QByteArray m_utf8;
};

// A database refused a statement or a connection could not be opened.
// `codigos` are the engine's error codes (its status vector), when the
// failure came from the engine; the program decides by them, never by text.
// `objeto` is the name the engine gives to what was violated: a key, foreign
// key or check constraint, or a user exception raised by a trigger.
class ErroBanco : public Erro {
public:
    explicit ErroBanco(QString mensagem, QVector<qint64> codigos = {}, QString objeto = {})
        : Erro(std::move(mensagem)), m_codigos(std::move(codigos)), m_objeto(std::move(objeto)) {}
    const QVector<qint64> &codigos() const noexcept { return m_codigos; }
    bool tem(qint64 codigo) const noexcept { return m_codigos.contains(codigo); }
    const QString &objeto() const noexcept { return m_objeto; }

private:
    QVector<qint64> m_codigos;
    QString m_objeto;
};

// A text could not be read as a date, a number or a whole number.
class ErroConversao : public Erro { using Erro::Erro; };

// A file or folder could not be read, written or created.
class ErroArquivo : public Erro { using Erro::Erro; };

// The message has already been shown and the application must end
// (missing client library, events database not found, outdated script...).
class FimDaAplicacao : public Erro { using Erro::Erro; };
