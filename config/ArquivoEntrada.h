#pragma once

#include "platform/ArquivosNativos.h"

#include <QByteArray>
#include <QString>

// A file the program reads but does not own (ZORB.INI, the court's XML
// files): opened only when it is a regular file, so that a named pipe, a
// device or a folder under its name is refused at once instead of waited on
// or read without end; and read only up to a bound suited to what it holds.
// Every refusal raises ErroArquivo with a Portuguese message that names the
// file (and, past the bound, its size).
class ArquivoEntrada {
public:
    // Raises when the file is missing, not a regular file, unreadable or
    // larger than `limite` bytes. `descricao` says what the file is for the
    // messages ("o arquivo de configuração").
    ArquivoEntrada(const QString &caminho, qint64 limite, const QString &descricao = QStringLiteral("o arquivo"));

    qint64 tamanho() const { return m_tamanho; }
    // The next block of at most `maximo` bytes; empty at the end. Raises on a
    // failed read, and when the file grew past the bound while being read.
    QByteArray bloco(qint64 maximo);
    // Reads again from the first byte.
    void recomeca();

    // The whole file (see the constructor).
    static QByteArray leTudo(const QString &caminho, qint64 limite,
                             const QString &descricao = QStringLiteral("o arquivo"));

private:
    [[noreturn]] void grandeDemais(qint64 tamanho) const;
    [[noreturn]] void falha(const QString &motivo) const;
    ArquivoNativo m_arquivo;
    QString m_caminho, m_descricao;
    qint64 m_limite = 0, m_tamanho = 0, m_lidos = 0;
};

// A number of bytes as the messages show it: "98.566.174 bytes (94,0 MB)".
QString TextoTamanho(qint64 bytes);
