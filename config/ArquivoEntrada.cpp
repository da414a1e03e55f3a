/*
 * Reads a file in blocks while counting the bytes delivered, so that the size at opening and
 * whatever arrives later are held to one limit. The constructor opens and measures, bloco advances
 * the count, and recomeca resets it. Failures leave through falha, which throws, so callers never
 * get a partial result.
 */
#include "config/ArquivoEntrada.h"

#include "config/Erro.h"

#include <QDir>

#include <algorithm>

namespace {

// Dots go in from the right: 1234567 gets one at index 4, then at 1, giving 1.234.567.
QString milhares(qint64 n)
{
    QString s = QString::number(n);
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char('.'));
    return s;
}

} // namespace

QString TextoTamanho(qint64 bytes)
{
    constexpr qint64 MB = 1024 * 1024;
    const QString texto = milhares(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    if (bytes < MB)
        return texto;
    // One decimal, written with a comma.
    const qint64 decimos = (bytes * 10 + MB / 2) / MB;
    // Half a MB added before the division rounds to the nearest tenth.
    return texto + QStringLiteral(" (%1,%2 MB)").arg(milhares(decimos / 10)).arg(decimos % 10);
}

ArquivoEntrada::ArquivoEntrada(const QString &caminho, qint64 limite, const QString &descricao)
    : m_caminho(caminho), m_descricao(descricao), m_limite(limite)
{
    QString motivo;
    m_arquivo = ArquivoNativo::leituraRegular(caminho, &motivo);
    if (!m_arquivo.valido())
        falha(motivo);
    m_tamanho = m_arquivo.tamanho();
    if (m_tamanho < 0)
        falha(m_arquivo.motivo());
    if (m_tamanho > m_limite)
        grandeDemais(m_tamanho);
}

void ArquivoEntrada::falha(const QString &motivo) const
{
    QString quem = m_descricao;
    if (!quem.isEmpty())
        quem[0] = quem[0].toUpper();
    throw ErroArquivo(QStringLiteral("%1 %2 não pode ser lido: %3")
                          .arg(quem, QDir::toNativeSeparators(m_caminho), motivo));
}

void ArquivoEntrada::grandeDemais(qint64 tamanho) const
{
    falha(QStringLiteral("tem %1, mais que os %2 aceitos para ele. Verifique se é o arquivo certo.")
              .arg(TextoTamanho(tamanho), TextoTamanho(m_limite)));
}

// With a limit of 10 and 8 bytes already read, at most 3 are requested, so an eleventh byte raises
// at once.
QByteArray ArquivoEntrada::bloco(qint64 maximo)
{
    // One byte more than the bound allows tells a file that grew.
    const qint64 n = std::min(maximo, m_limite + 1 - m_lidos);
    if (n <= 0)
        grandeDemais(m_lidos);
    QByteArray b(n, Qt::Uninitialized);
    const qint64 k = m_arquivo.le(b.data(), n);
    if (k < 0)
        falha(m_arquivo.motivo());
    // A short read is cut to what arrived; zero bytes leave the empty block that ends leTudo.
    b.truncate(k);
    m_lidos += k;
    if (m_lidos > m_limite)
        grandeDemais(m_lidos);
    return b;
}

void ArquivoEntrada::recomeca()
{
    if (!m_arquivo.voltaAoInicio())
        falha(m_arquivo.motivo());
    // The count goes back with the position, or a second pass would use up the limit.
    m_lidos = 0;
}

QByteArray ArquivoEntrada::leTudo(const QString &caminho, qint64 limite, const QString &descricao)
{
    ArquivoEntrada f(caminho, limite, descricao);
    QByteArray tudo;
    tudo.reserve(f.tamanho());
    for (QByteArray b = f.bloco(1 << 20); !b.isEmpty(); b = f.bloco(1 << 20))
        tudo += b;
    return tudo;
}
