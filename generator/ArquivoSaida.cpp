/*
 * Writes the output through a temporary file beside the destination and swaps it in with a rename.
 * Lines are encoded into m_buffer, which goes out in blocks, and every block passes through
 * grava(), where checksum, size and follower are kept in step with the bytes. The order is abre(),
 * the writes, prepara(), instala(), then confirma() or restaura(); conclui() runs the successful
 * ending in one go. m_preparado and m_instalado record how far this went and tell descarta() and
 * restaura() which companion files they may remove or put back.
 */
#include "generator/ArquivoSaida.h"

#include "config/Erro.h"
#include "config/Windows1252.h"
#include "generator/LayoutRegistro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <zlib.h>

namespace {

constexpr qsizetype TamanhoBuffer = 1 << 20;   // written out in blocks of about 1 MiB

QString nativo(const QString &caminho)
{
    return QDir::toNativeSeparators(caminho);
}

quint32 somaCrc(quint32 soma, const char *dados, qint64 n)
{
    uLong c = soma;
    while (n > 0) {
        // zlib's length is a uInt, so longer input goes in pieces of at most 1 GiB, each
        // continuing the sum of the one before.
        const uInt pedaco = uInt(std::min<qint64>(n, 1 << 30));
        c = crc32(c, reinterpret_cast<const Bytef *>(dados), pedaco);
        dados += pedaco;
        n -= pedaco;
    }
    return quint32(c);
}

QString textoSoma(quint32 soma)
{
    // Padded to 8 digits, so 0x1a2b reads "00001a2b" and sums can be compared as texts.
    return QStringLiteral("%1").arg(soma, 8, 16, QLatin1Char('0'));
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
    return m_arquivo.valido();
}

QString ArquivoSaida::nomeAnterior(const QString &destino)
{
    const QFileInfo info(destino);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".anterior"));
}

QString ArquivoSaida::prefixoTemporario(const QString &destino)
{
    return QLatin1Char('.') + QFileInfo(destino).fileName() + QStringLiteral(".tcmpa-");
}

QString ArquivoSaida::padraoTemporarios()
{
    // Taking "*" as the destination's name gives ".*.tcmpa-*", which matches the temporary name of
    // any destination.
    return prefixoTemporario(QStringLiteral("*")) + QLatin1Char('*');
}

void ArquivoSaida::exigeArquivoComum(const QString &destino)
{
    switch (TipoDaEntrada(destino)) {
    case TipoEntrada::Nenhuma:
    case TipoEntrada::Regular:
        return;
    case TipoEntrada::Pasta:
        throw ErroArquivo(QStringLiteral("Não é possível criar o arquivo ") + nativo(destino)
                          + QStringLiteral(": já existe uma pasta com esse nome."));
    case TipoEntrada::Link:
        throw ErroArquivo(QStringLiteral("O arquivo ") + nativo(destino)
                          + QStringLiteral(" é um link simbólico (para ") + nativo(QFileInfo(destino).symLinkTarget())
                          + QStringLiteral("). Por segurança o programa não grava através de links: apague o link "
                                           "ou escolha outra pasta. Nada foi alterado."));
    case TipoEntrada::Outra:
        throw ErroArquivo(QStringLiteral("Não é possível criar o arquivo ") + nativo(destino)
                          + QStringLiteral(": já existe com esse nome algo que não é um arquivo comum."));
    }
}

void ArquivoSaida::abre()
{
    // A second abre() starts over: the temporary file of the first is dropped before a new one is
    // made.
    descarta();
    const QFileInfo info(m_destino);
    if (m_destino.isEmpty() || info.fileName().isEmpty())
        throw ErroArquivo(QStringLiteral("Nome do arquivo de saída não informado!"));
    if (!info.dir().exists())
        throw ErroArquivo(QStringLiteral("Pasta do arquivo não encontrada: ") + nativo(info.absolutePath()));
    exigeArquivoComum(m_destino);
    // Temporary files that a killed run left behind, of any period.
    RemoveAbandonados(info.absolutePath(), padraoTemporarios());
    QString motivo;
    m_arquivo = ArquivoNativo::novoNaPasta(info.absolutePath(), prefixoTemporario(m_destino), &motivo);
    if (!m_arquivo.valido())
        throw ErroArquivo(QStringLiteral("Não é possível criar o arquivo ") + nativo(m_destino) + QStringLiteral(": ")
                          + motivo);
    m_buffer.clear();
    // The slack takes the line that crosses the limit, as the size is checked only after a line is
    // in.
    m_buffer.reserve(TamanhoBuffer + 4096);
    m_linhas = 0;
    m_tamanho = 0;
    m_soma = 0;
    m_preparado = false;
}

void ArquivoSaida::exigeAberto() const
{
    if (!aberto())
        throw ErroArquivo(QStringLiteral("O arquivo ") + nativo(m_destino)
                          + QStringLiteral(" não está aberto para gravação."));
}

void ArquivoSaida::falha(const QString &acao, const QString &motivo)
{
    throw ErroArquivo(acao + nativo(m_destino) + QStringLiteral(": ") + motivo);
}

void ArquivoSaida::escreveLinha(QStringView linha)
{
    exigeAberto();
    codificaLinha(m_buffer, linha);
    ++m_linhas;
    // Checked after a whole line, so a block does not split one: at 1202 bytes a line, the 873rd
    // brings the buffer to 1,049,346 bytes and sends it out.
    if (m_buffer.size() >= TamanhoBuffer)
        gravaBuffer();
}

void ArquivoSaida::escreveCodificadas(const QByteArray &bytes, qint64 linhas)
{
    escreveCodificadas(bytes, linhas, crc32(bytes));
}

void ArquivoSaida::escreveCodificadas(const QByteArray &bytes, qint64 linhas, quint32 crc)
{
    exigeAberto();
    gravaBuffer();   // the lines before them first
    grava(bytes, crc);
    m_linhas += linhas;
}

quint32 ArquivoSaida::crc32(const QByteArray &bytes)
{
    // Inside the class the name crc32 means this method, so zlib's function is reached through
    // somaCrc().
    return somaCrc(0, bytes.constData(), bytes.size());
}

void ArquivoSaida::codificaLinha(QByteArray &destino, QStringView linha)
{
    AcrescentaWindows1252(destino, linha);
    destino.append("\r\n", 2);
}

void ArquivoSaida::gravaBuffer()
{
    grava(m_buffer);
    m_buffer.clear();
}

void ArquivoSaida::grava(const QByteArray &bytes)
{
    if (!bytes.isEmpty())
        grava(bytes, crc32(bytes));
}

void ArquivoSaida::grava(const QByteArray &bytes, quint32 crc)
{
    if (bytes.isEmpty())
        return;
    if (!m_arquivo.grava(bytes.constData(), bytes.size()))
        falha(QStringLiteral("Erro ao gravar o arquivo "), m_arquivo.motivo());
    // crc32_combine gives the sum of the joined bytes from the two sums and the second length,
    // without reading the data again. Sum and size move only after the write succeeded, so they
    // describe what the file holds.
    m_soma = quint32(crc32_combine(m_soma, crc, z_off_t(bytes.size())));
    m_tamanho += bytes.size();
    if (m_acompanha)
        m_acompanha(bytes);
}

void ArquivoSaida::descarrega()
{
    if (!aberto())
        return;
    gravaBuffer();
}

void ArquivoSaida::conclui()
{
    instala();
    confirma();
}

QString ArquivoSaida::soma() const
{
    return textoSoma(m_soma);
}

// The outputs are set only after the last block is read, so a failure midway leaves the caller's
// values untouched.
bool ArquivoSaida::somaDoArquivo(const QString &caminho, QString *soma, qint64 *tamanho)
{
    ArquivoNativo f = ArquivoNativo::leituraRegular(caminho, nullptr);
    if (!f.valido())
        return false;
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    quint32 c = 0;
    qint64 total = 0;
    for (;;) {
        const qint64 n = f.le(bloco.data(), bloco.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        c = somaCrc(c, bloco.constData(), n);
        total += n;
    }
    *soma = textoSoma(c);
    *tamanho = total;
    return true;
}

void ArquivoSaida::prepara()
{
    exigeAberto();
    if (m_preparado)
        return;
    descarrega();
    // On the disk before it takes the court's name: a power cut after the
    // rename cannot leave an empty file under that name.
    if (!m_arquivo.sincroniza())
        falha(QStringLiteral("Erro ao gravar o arquivo "), m_arquivo.motivo());
    exigeArquivoComum(m_destino);   // a link put there while the lines were written
    // The previous file gets a second name before the new one takes its
    // place: a hard link costs no disk space; a copy where links are not
    // possible.
    const QString anterior = nomeAnterior(m_destino);
    // QFile::copy does not overwrite, so an old second name would make the copy below fail.
    RemoveEntrada(anterior);   // left by a run whose sequence was committed
    m_haviaAnterior = TipoDaEntrada(m_destino) == TipoEntrada::Regular;
    QString motivo;
    if (m_haviaAnterior && !SegundoNome(m_destino, anterior, &motivo) && !QFile::copy(m_destino, anterior)) {
        descarta();
        throw ErroArquivo(QStringLiteral("Não foi possível guardar o arquivo anterior ") + nativo(m_destino)
                          + QStringLiteral(" antes de substituí-lo: ") + motivo);
    }
    m_preparado = true;
}

void ArquivoSaida::instala()
{
    prepara();
    const QString pasta = QFileInfo(m_destino).absolutePath();
    QString motivo;
    // rename() replaces the entry itself: had a link appeared at the
    // destination since prepara(), it is the link that goes, not its target.
    if (!SubstituiArquivo(m_arquivo.caminho(), m_destino, &motivo)) {
        descarta();   // the temporary file and the previous file's second name
        falha(QStringLiteral("Não foi possível gravar o arquivo "), motivo);
    }
    m_arquivo.fecha();
    m_buffer.clear();
    // Set before the folder is synced: if that throws, the destructor still puts the previous file
    // back. Clearing m_preparado keeps descarta() from removing the second name that restaura()
    // needs.
    m_instalado = true;
    m_preparado = false;
    if (!SincronizaPasta(pasta, &motivo))
        throw ErroArquivo(QStringLiteral("Não foi possível gravar no disco a pasta ") + nativo(pasta)
                          + QStringLiteral(": ") + motivo);
}

void ArquivoSaida::confirma()
{
    if (!m_instalado)
        return;
    // Cleared first, so that from here on the destructor keeps the new file even when the removal
    // below fails.
    m_instalado = false;
    if (m_haviaAnterior)
        RemoveEntrada(nomeAnterior(m_destino));
}

bool ArquivoSaida::restaura()
{
    if (!m_instalado)
        return true;
    m_instalado = false;
    // Nothing stood at the destination before, so going back means removing the new file.
    if (!m_haviaAnterior)
        return RemoveEntrada(m_destino);
    // One rename puts the previous file back over the new one.
    return SubstituiArquivo(nomeAnterior(m_destino), m_destino, nullptr);
}

void ArquivoSaida::descarta()
{
    if (m_arquivo.valido()) {
        // The path is taken while the file is still valid, and the entry is removed only once the
        // file is closed, which Windows normally requires.
        const QString temporario = m_arquivo.caminho();
        m_arquivo.fecha();
        RemoveEntrada(temporario);
    }
    // The second name goes only if prepara() finished and nothing was installed; after that it may
    // be the sole copy of the previous file.
    if (m_preparado && m_haviaAnterior)
        RemoveEntrada(nomeAnterior(m_destino));
    m_preparado = false;
    m_buffer.clear();
}

QByteArray ArquivoSaida::codifica(QStringView texto)
{
    QByteArray b;
    AcrescentaWindows1252(b, texto);
    return b;
}

QString LinhaArquivoGravado(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    // The 2 stands for CR LF: at 1202 bytes a line, 12,020 bytes are reported as 10 lines.
    const qint64 linhas = info.size() / (LayoutRegistro::TamanhoLinha + 2);
    return QStringLiteral("Arquivo gravado: %1 (%2 linhas)")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath())))
        .arg(linhas);
}
