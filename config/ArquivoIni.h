#pragma once

#include <QHash>
#include <QString>

// A Windows INI file read the way the suite's other programs read it:
// sections and keys match without regard to case, values are kept exactly as
// written apart from surrounding blanks (no escapes, no quotes: a value such
// as C:\ZORB_8\ stays C:\ZORB_8\), lines starting with ';' or '#' are
// comments. The file may be UTF-8 or Windows-1252. Read only.
class ArquivoIni {
public:
    ArquivoIni() = default;

    // A configuration holds a few dozen lines: a file larger than this is
    // not one.
    static constexpr qint64 LimiteBytes = 1024 * 1024;

    // Reads the file; no file of that name gives an empty configuration
    // (every key absent). Raises ErroArquivo naming the file when there is
    // one that is not a regular file (a pipe, a device, a folder), cannot be
    // read, or is larger than LimiteBytes.
    static ArquivoIni carrega(const QString &caminho);
    // Parses text already in memory (bytes as they would be in the file).
    static ArquivoIni deTexto(const QByteArray &conteudo);

    bool existe() const { return m_existe; }
    bool temChave(const QString &secao, const QString &chave) const;
    // The value as written, or `padrao` when the key is absent. A key present
    // with nothing after '=' gives an empty text, not the default.
    QString valor(const QString &secao, const QString &chave, const QString &padrao = {}) const;

private:
    static QString normaliza(const QString &secao, const QString &chave);
    QHash<QString, QString> m_valores;   // "SECAO\nCHAVE" in capitals -> value
    bool m_existe = false;
};

// The name of the entry of `pasta` called `arquivo` when compared without
// regard to case (an exact match wins); the full path, or empty when there is
// none. Needed because the suite spells its file ZORB.INI, zorb.ini and
// Zorb.ini while this platform's file names are case-sensitive.
QString LocalizaArquivoSemCaixa(const QString &pasta, const QString &arquivo);
