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
class ArquivoSaida {
public:
    explicit ArquivoSaida(const QString &destino);
    ~ArquivoSaida();                          // drops the temporary file unless concluded
    ArquivoSaida(const ArquivoSaida &) = delete;
    ArquivoSaida &operator=(const ArquivoSaida &) = delete;

    void abre();                              // raises ErroArquivo
    void escreveLinha(QStringView linha);     // raises ErroArquivo
    void descarrega();                        // writes the buffer out; raises ErroArquivo
    void conclui();                           // puts the file in place; raises ErroArquivo
    void descarta();                          // drops the temporary file

    bool aberto() const;
    QString destino() const { return m_destino; }
    qint64 linhas() const { return m_linhas; }

    // Windows-1252 image of a text ("?" for what the code page cannot hold),
    // one byte per UTF-16 unit so that the width of a line is kept.
    static QByteArray codifica(QStringView texto);

private:
    void gravaBuffer();
    QString m_destino;
    std::unique_ptr<QSaveFile> m_arquivo;
    QByteArray m_buffer;
    qint64 m_linhas = 0;
};
