#include "generator/ArquivoSaida.h"

#include "config/Erro.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <unistd.h>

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

// Why a write failed, in the user's words when the cause is a full disk or a
// size limit (the usual ones); the system's text otherwise.
QString motivoGravacao(int erro, const QString &doSistema)
{
    switch (erro) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("não há espaço livre no disco.");
    case EFBIG:
        return QStringLiteral("o arquivo passou do tamanho máximo permitido para esta gravação.");
    default:
        return doSistema;
    }
}

} // namespace

ArquivoSaida::ArquivoSaida(const QString &destino) : m_destino(destino) {}

ArquivoSaida::~ArquivoSaida()
{
    descarta();
    if (m_instalado)
        restaura();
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

void ArquivoSaida::exigeAberto() const
{
    if (!aberto())
        throw ErroArquivo(QStringLiteral("O arquivo ") + QDir::toNativeSeparators(m_destino)
                          + QStringLiteral(" não está aberto para gravação."));
}

void ArquivoSaida::escreveLinha(QStringView linha)
{
    exigeAberto();
    codificaLinha(m_buffer, linha);
    ++m_linhas;
    if (m_buffer.size() >= TamanhoBuffer)
        gravaBuffer();
}

void ArquivoSaida::escreveCodificadas(const QByteArray &bytes, qint64 linhas)
{
    exigeAberto();
    gravaBuffer();   // the lines before them first
    grava(bytes);
    m_linhas += linhas;
}

void ArquivoSaida::codificaLinha(QByteArray &destino, QStringView linha)
{
    acrescenta(destino, linha);
    destino.append("\r\n", 2);
}

void ArquivoSaida::gravaBuffer()
{
    grava(m_buffer);
    m_buffer.clear();
}

void ArquivoSaida::grava(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    errno = 0;
    const qint64 gravados = m_arquivo->write(bytes);
    if (gravados != bytes.size()) {
        const QString motivo = motivoGravacao(errno, m_arquivo->errorString());
        throw ErroArquivo(QStringLiteral("Erro ao gravar o arquivo ") + QDir::toNativeSeparators(m_destino)
                          + QStringLiteral(": ") + motivo);
    }
}

void ArquivoSaida::descarrega()
{
    if (!aberto())
        return;
    gravaBuffer();
    errno = 0;
    if (!m_arquivo->flush())
        throw ErroArquivo(QStringLiteral("Erro ao gravar o arquivo ") + QDir::toNativeSeparators(m_destino)
                          + QStringLiteral(": ") + motivoGravacao(errno, m_arquivo->errorString()));
}

void ArquivoSaida::conclui()
{
    instala();
    confirma();
}

QString ArquivoSaida::nomeAnterior() const
{
    const QFileInfo info(m_destino);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".anterior"));
}

void ArquivoSaida::instala()
{
    if (!aberto())
        throw ErroArquivo(QStringLiteral("O arquivo ") + QDir::toNativeSeparators(m_destino)
                          + QStringLiteral(" não está aberto para gravação."));
    descarrega();
    // The previous file gets a second name before the new one takes its
    // place: a hard link costs no disk space; a copy where links are not
    // possible.
    const QString anterior = nomeAnterior();
    const QByteArray destinoNativo = QFile::encodeName(m_destino);
    const QByteArray anteriorNativo = QFile::encodeName(anterior);
    QFile::remove(anterior);   // left by a run that ended abruptly
    m_haviaAnterior = QFileInfo::exists(m_destino);
    if (m_haviaAnterior && ::link(destinoNativo.constData(), anteriorNativo.constData()) != 0
        && !QFile::copy(m_destino, anterior)) {
        descarta();
        throw ErroArquivo(QStringLiteral("Não foi possível guardar o arquivo anterior ")
                          + QDir::toNativeSeparators(m_destino) + QStringLiteral(" antes de substituí-lo."));
    }
    if (!m_arquivo->commit()) {
        const QString motivo = m_arquivo->errorString();
        m_arquivo.reset();
        if (m_haviaAnterior)
            QFile::remove(anterior);
        throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(m_destino)
                          + QStringLiteral(": ") + motivo);
    }
    m_arquivo.reset();
    m_buffer.clear();
    m_instalado = true;
}

void ArquivoSaida::confirma()
{
    if (!m_instalado)
        return;
    m_instalado = false;
    if (m_haviaAnterior)
        QFile::remove(nomeAnterior());
}

bool ArquivoSaida::restaura()
{
    if (!m_instalado)
        return true;
    m_instalado = false;
    if (!m_haviaAnterior)
        return QFile::remove(m_destino);
    // One rename puts the previous file back over the new one.
    return std::rename(QFile::encodeName(nomeAnterior()).constData(), QFile::encodeName(m_destino).constData()) == 0;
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
