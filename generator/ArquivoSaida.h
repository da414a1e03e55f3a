#pragma once

#include "platform/ArquivosNativos.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>

// The period file being written: one byte per character (Windows-1252;
// a character the code page cannot hold becomes "?"), every line ended by
// CR LF. The lines go to a temporary file in the destination folder; the
// destination is replaced only by conclui(), in one rename, so a run that
// fails leaves the previous file as it was and no partial file behind.
//
// The destination, the temporary file and the previous file's second name
// are regular files in the destination folder, never reached through a link:
// a link under the court's file name is refused (ErroArquivo) before
// anything is written. A temporary file left by a killed run is recognised by
// its name and removed by the next abre() in the same folder, whatever the
// destination it was written for (it holds another period's accounting data).
//
// A file that must move together with a database commit is put in place in
// steps: prepara() forces the new file to the disk and keeps the previous
// one aside (a second name for it in the same folder), so that the caller can
// record what is about to happen (soma(), tamanho()); instala() replaces the
// destination and forces the folder to the disk; after the commit,
// confirma() drops the previous file's second name, and when the commit fails
// restaura() puts the previous file back. Destroying an installed file that
// was never confirmed restores the previous one.
class ArquivoSaida {
public:
    explicit ArquivoSaida(const QString &destino);
    ~ArquivoSaida();                          // drops the temporary file unless concluded
    ArquivoSaida(const ArquivoSaida &) = delete;
    ArquivoSaida &operator=(const ArquivoSaida &) = delete;

    void abre();                              // raises ErroArquivo
    void escreveLinha(QStringView linha);     // raises ErroArquivo
    // `linhas` lines already in their bytes (codificaLinha); raises ErroArquivo.
    void escreveCodificadas(const QByteArray &bytes, qint64 linhas);
    // The same with the bytes' CRC-32 (crc32 below), worked out on the
    // thread that encoded them: the file's checksum only combines it.
    void escreveCodificadas(const QByteArray &bytes, qint64 linhas, quint32 crc);
    // The CRC-32 of `bytes`, as the file's checksum counts them.
    static quint32 crc32(const QByteArray &bytes);
    void descarrega();                        // writes the buffer out; raises ErroArquivo
    void conclui();                           // puts the file in place; raises ErroArquivo
    void descarta();                          // drops the temporary file
    // Called with the bytes of every write, whole lines in the file's order,
    // once they are in the file (the run's own check reads them there).
    void acompanha(std::function<void(const QByteArray &)> f) { m_acompanha = std::move(f); }

    void prepara();                           // on the disk, the previous one aside; raises ErroArquivo
    void instala();                           // in place (prepares first if needed); raises ErroArquivo
    void confirma();                          // drops the previous file
    bool restaura();                          // the previous file back; false when it could not be
    // The commit's outcome is unknown: the installed file and the previous
    // file's second name stay as they are, for the recorded end to be
    // settled later (generator/GeracaoPendente).
    void deixaParaAcerto() { m_instalado = false; }

    // Checksum (CRC-32, 8 hex digits) and size of the bytes written so far.
    QString soma() const;
    qint64 tamanho() const { return m_tamanho; }
    bool haviaAnterior() const { return m_haviaAnterior; }

    // The names of a destination's companions in its folder.
    static QString nomeAnterior(const QString &destino);
    static QString prefixoTemporario(const QString &destino);
    // The names of the temporary files of every destination (a wildcard
    // pattern for RemoveAbandonados).
    static QString padraoTemporarios();
    // Checksum and size of a file on disk, as soma() and tamanho() give them;
    // false when it cannot be read.
    static bool somaDoArquivo(const QString &caminho, QString *soma, qint64 *tamanho);
    // Refuses (ErroArquivo) a destination that is a link or not a regular file.
    static void exigeArquivoComum(const QString &destino);

    bool aberto() const;
    QString destino() const { return m_destino; }
    qint64 linhas() const { return m_linhas; }

    // Windows-1252 image of a text ("?" for what the code page cannot hold),
    // one byte per UTF-16 unit so that the width of a line is kept.
    static QByteArray codifica(QStringView texto);
    // Appends the bytes escreveLinha writes for `linha`, CR LF included:
    // lines may be encoded on another thread and written together.
    static void codificaLinha(QByteArray &destino, QStringView linha);

private:
    void gravaBuffer();
    void grava(const QByteArray &bytes);
    void grava(const QByteArray &bytes, quint32 crc);   // `crc`: the bytes' CRC-32
    void exigeAberto() const;
    [[noreturn]] void falha(const QString &acao, const QString &motivo);
    QString m_destino;
    bool m_preparado = false;                 // on the disk, the previous one aside
    bool m_instalado = false;                 // installed, not yet confirmed
    bool m_haviaAnterior = false;             // a previous file is kept aside
    ArquivoNativo m_arquivo;                  // the temporary file
    QByteArray m_buffer;
    qint64 m_linhas = 0;
    qint64 m_tamanho = 0;                     // bytes written
    quint32 m_soma = 0;                       // CRC-32 of those bytes
    std::function<void(const QByteArray &)> m_acompanha;
};

// What a run says of a file it has put in place: "Arquivo gravado: PATH (N
// linhas)", the path in the platform's form, the lines counted from the
// file's size (every line is 1200 characters and CR LF). The last line
// `tcmpa generate` prints, and the end of the window's summary message.
QString LinhaArquivoGravado(const QString &arquivo);
