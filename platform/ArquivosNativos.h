#pragma once

#include <QString>
#include <QtGlobal>

// What the program asks of the operating system about files, in one place:
// files that are never reached through a link, files that vanish with the
// process, data and folders forced to the disk, one-step replacement of a
// file. POSIX calls, and a Windows branch for each.
//
// Failures return false (or an invalid file) and leave the reason in
// Portuguese for the usual causes (full disk, size limit, a link, a pipe),
// the system's text otherwise.

class ArquivoNativo {
public:
    ArquivoNativo() = default;
    ~ArquivoNativo();
    ArquivoNativo(ArquivoNativo &&outro) noexcept;
    ArquivoNativo &operator=(ArquivoNativo &&outro) noexcept;
    ArquivoNativo(const ArquivoNativo &) = delete;
    ArquivoNativo &operator=(const ArquivoNativo &) = delete;

    // A file without a name in `pasta`, for reading and writing: it is gone
    // with the process however the process ends (never linked, or unlinked
    // at creation; deleted on close on Windows).
    static ArquivoNativo anonimo(const QString &pasta, QString *motivo);
    // A new regular file in `pasta`, named `prefixo` + a unique tail, created
    // where no entry of that name exists (a link there is not followed).
    // While it stays open it is held, so that RemoveAbandonados leaves it.
    static ArquivoNativo novoNaPasta(const QString &pasta, const QString &prefixo, QString *motivo);
    // An existing regular file, for reading. A pipe, a device or a folder is
    // refused at once (never waited on).
    static ArquivoNativo leituraRegular(const QString &caminho, QString *motivo);

    bool valido() const { return m_h != Invalido; }
    QString caminho() const { return m_caminho; }   // empty for a file without a name

    bool grava(const char *dados, qint64 n);                 // all of it, after the last bytes written
    qint64 le(char *destino, qint64 n);                       // the next bytes; 0 at the end, -1 on failure
    bool leEm(qint64 posicao, char *destino, qint64 n);       // exactly n bytes; safe from several threads
    qint64 tamanho();                                         // bytes in the file now; -1 on failure
    bool voltaAoInicio();                                     // the next le() reads from the first byte
    bool sincroniza();                                        // the data on the disk
    bool fecha();
    QString motivo() const { return m_motivo; }               // why the last call failed

private:
    static constexpr qintptr Invalido = -1;
    explicit ArquivoNativo(qintptr h, QString caminho = {}) : m_h(h), m_caminho(std::move(caminho)) {}
    qintptr m_h = Invalido;   // descriptor, or HANDLE on Windows
    QString m_caminho;
    QString m_motivo;
};

// The kind of the entry itself at a path; a link is not followed.
enum class TipoEntrada { Nenhuma, Regular, Link, Pasta, Outra };
TipoEntrada TipoDaEntrada(const QString &caminho);

// Puts `origem` in the place of `destino` in one step, replacing what is
// there: a link at `destino` is replaced, never followed.
bool SubstituiArquivo(const QString &origem, const QString &destino, QString *motivo);
// A second name for an existing file (a hard link, costing no space); false
// where the file system has none, or `novo` exists.
bool SegundoNome(const QString &existente, const QString &novo, QString *motivo);
// Removes the entry itself (a link, not its target); true when none is left.
bool RemoveEntrada(const QString &caminho);
// Forces a folder's entries (a rename, a new name) to the disk.
bool SincronizaPasta(const QString &pasta, QString *motivo);
// Removes the files of `pasta` whose names match the wildcard pattern
// `padrao` ("*" any text) that no open ArquivoNativo::novoNaPasta holds:
// left by a process that was killed. Returns how many were removed.
int RemoveAbandonados(const QString &pasta, const QString &padrao);
// The environment variable that names the temporary folder (QDir::tempPath):
// TMPDIR, or TEMP on Windows.
QString VariavelPastaTemporaria();
// Past the process's file size limit (POSIX) a write then fails with EFBIG,
// which the caller reports, instead of the process being killed in the middle
// of it. Nothing to do on Windows, which has no such limit.
void EscritaAlemDoLimiteFalha();
