#include "generator/ArquivoSaida.h"

#include "config/Erro.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <cerrno>
#include <iconv.h>

namespace {

constexpr qsizetype TamanhoBuffer = 1 << 20;   // written out in blocks of about 1 MiB

// UTF-16 unit -> Windows-1252 byte, built once from iconv by decoding every
// byte of the code page. Units with no byte map to '?'.
class TabelaCp1252 {
public:
    TabelaCp1252()
    {
        m_bytes.fill('?');
        for (int c = 0; c < 0x80; ++c)
            m_bytes[c] = char(c);
        iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1252");
        if (cd == iconv_t(-1)) {
            // No converter: Latin-1 covers every letter the program writes.
            for (int c = 0xA0; c < 0x100; ++c)
                m_bytes[c] = char(c);
            return;
        }
        for (int b = 0x80; b < 0x100; ++b) {
            char entrada = char(b);
            char saida[4] = {};
            char *pe = &entrada;
            char *ps = saida;
            size_t le = 1, ls = sizeof saida;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &pe, &le, &ps, &ls) == size_t(-1) || ls != 2)
                continue;   // byte not assigned in the code page
            const char16_t u = char16_t(uchar(saida[0]) | (uchar(saida[1]) << 8));
            m_bytes[u] = char(b);
        }
        iconv_close(cd);
    }
    char operator[](char16_t u) const { return m_bytes[u]; }

private:
    std::array<char, 0x10000> m_bytes;
};

const TabelaCp1252 &tabela()
{
    static const TabelaCp1252 t;
    return t;
}

void acrescenta(QByteArray &destino, QStringView texto)
{
    const TabelaCp1252 &t = tabela();
    const qsizetype inicio = destino.size();
    destino.resize(inicio + texto.size());
    char *p = destino.data() + inicio;
    for (QChar c : texto)
        *p++ = t[c.unicode()];
}

} // namespace

ArquivoSaida::ArquivoSaida(const QString &destino) : m_destino(destino) {}

ArquivoSaida::~ArquivoSaida()
{
    descarta();
}

bool ArquivoSaida::aberto() const
{
    return m_arquivo && m_arquivo->isOpen();
}

void ArquivoSaida::abre()
{
    descarta();
    const QFileInfo info(m_destino);
    if (m_destino.isEmpty() || info.fileName().isEmpty())
        throw ErroArquivo(QStringLiteral("Nome do arquivo de saída não informado!"));
    if (!info.dir().exists())
        throw ErroArquivo(QStringLiteral("Pasta do arquivo não encontrada: ") + QDir::toNativeSeparators(info.absolutePath()));
    if (info.isDir())
        throw ErroArquivo(QStringLiteral("Não é possível criar o arquivo ") + QDir::toNativeSeparators(m_destino)
                          + QStringLiteral(": já existe uma pasta com esse nome."));
    m_arquivo = std::make_unique<QSaveFile>(m_destino);
    // Never write over the destination directly: a failed run must leave it intact.
    m_arquivo->setDirectWriteFallback(false);
    if (!m_arquivo->open(QIODevice::WriteOnly)) {
        const QString motivo = m_arquivo->errorString();
        m_arquivo.reset();
        throw ErroArquivo(QStringLiteral("Não é possível criar o arquivo ") + QDir::toNativeSeparators(m_destino)
                          + QStringLiteral(": ") + motivo);
    }
    m_buffer.clear();
    m_buffer.reserve(TamanhoBuffer + 4096);
    m_linhas = 0;
}

void ArquivoSaida::escreveLinha(QStringView linha)
{
    if (!aberto())
        throw ErroArquivo(QStringLiteral("O arquivo ") + QDir::toNativeSeparators(m_destino)
                          + QStringLiteral(" não está aberto para gravação."));
    acrescenta(m_buffer, linha);
    m_buffer.append("\r\n", 2);
    ++m_linhas;
    if (m_buffer.size() >= TamanhoBuffer)
        gravaBuffer();
}

void ArquivoSaida::gravaBuffer()
{
    if (m_buffer.isEmpty())
        return;
    const qint64 gravados = m_arquivo->write(m_buffer);
    if (gravados != m_buffer.size()) {
        const QString motivo = m_arquivo->errorString();
        throw ErroArquivo(QStringLiteral("Erro ao gravar o arquivo ") + QDir::toNativeSeparators(m_destino)
                          + QStringLiteral(": ") + motivo);
    }
    m_buffer.clear();
}

void ArquivoSaida::descarrega()
{
    if (!aberto())
        return;
    gravaBuffer();
    if (!m_arquivo->flush())
        throw ErroArquivo(QStringLiteral("Erro ao gravar o arquivo ") + QDir::toNativeSeparators(m_destino)
                          + QStringLiteral(": ") + m_arquivo->errorString());
}

void ArquivoSaida::conclui()
{
    if (!aberto())
        throw ErroArquivo(QStringLiteral("O arquivo ") + QDir::toNativeSeparators(m_destino)
                          + QStringLiteral(" não está aberto para gravação."));
    descarrega();
    if (!m_arquivo->commit()) {
        const QString motivo = m_arquivo->errorString();
        m_arquivo.reset();
        throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(m_destino)
                          + QStringLiteral(": ") + motivo);
    }
    m_arquivo.reset();
    m_buffer.clear();
}

void ArquivoSaida::descarta()
{
    if (m_arquivo) {
        m_arquivo->cancelWriting();
        m_arquivo.reset();       // QSaveFile removes its temporary file
    }
    m_buffer.clear();
}

QByteArray ArquivoSaida::codifica(QStringView texto)
{
    QByteArray b;
    acrescenta(b, texto);
    return b;
}
