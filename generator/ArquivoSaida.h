#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <memory>

class QSaveFile;

// The period file being written: one byte per character (Windows-1252;
// a character the code page cannot hold becomes "?"), every line ended by
// CR LF. The lines go to a temporary file in the destination folder; the
// destination is replaced only by conclui(), in one rename, so a run that
// fails leaves the previous file as it was and no partial file behind.
//
// A file that must move together with a database commit is put in place in
// two steps: instala() replaces the destination and keeps the previous file
// aside (a second name for it in the same folder); after the commit,
// confirma() drops that name, and when the commit fails restaura() puts the
// previous file back. Destroying an installed file that was never confirmed
// restores the previous one.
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
    void descarrega();                        // writes the buffer out; raises ErroArquivo
    void conclui();                           // puts the file in place; raises ErroArquivo
    void descarta();                          // drops the temporary file

    void instala();                           // in place, the previous one aside; raises ErroArquivo
    void confirma();                          // drops the previous file
    bool restaura();                          // the previous file back; false when it could not be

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
    void exigeAberto() const;
    QString nomeAnterior() const;
    QString m_destino;
    bool m_instalado = false;                 // installed, not yet confirmed
    bool m_haviaAnterior = false;             // a previous file is kept aside
    std::unique_ptr<QSaveFile> m_arquivo;
    QByteArray m_buffer;
    qint64 m_linhas = 0;
};
