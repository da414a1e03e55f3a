/*
 * Turns INI bytes into a hash keyed by section and key, and looks values up through the same
 * normalisation. The loader hands the bytes to deTexto, which decodes them and scans line by line,
 * carrying the current section forward. A separate helper finds the file itself whatever the case
 * of its name.
 */
#include "config/ArquivoIni.h"
#include "config/ArquivoEntrada.h"
#include "config/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// UTF-8 when the bytes are valid UTF-8 (a BOM is dropped), Windows-1252 otherwise.
QString decodifica(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    // Errors are known only after decoding. Windows text such as "Jo\xe3o" is not valid UTF-8 and
    // so reaches the fallback.
    if (!utf8.hasError())
        return texto;
    return DecodificaWindows1252(bytes);
}

} // namespace

QString ArquivoIni::normaliza(const QString &secao, const QString &chave)
{
    // Text is split at line breaks, so no parsed section or key contains one and the joined pair
    // stays unambiguous.
    return secao.trimmed().toUpper() + QLatin1Char('\n') + chave.trimmed().toUpper();
}

ArquivoIni ArquivoIni::carrega(const QString &caminho)
{
    if (caminho.isEmpty() || TipoDaEntrada(caminho) == TipoEntrada::Nenhuma)
        return ArquivoIni();
    ArquivoIni ini = deTexto(ArquivoEntrada::leTudo(caminho, LimiteBytes, QStringLiteral("o arquivo de configuração")));
    ini.m_existe = true;
    return ini;
}

ArquivoIni ArquivoIni::deTexto(const QByteArray &conteudo)
{
    ArquivoIni ini;
    ini.m_existe = true;
    const QString texto = decodifica(conteudo);
    QString secao;
    const auto linhas = QStringView(texto).split(QLatin1Char('\n'));
    for (QStringView bruta : linhas) {
        const QStringView linha = bruta.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha.startsWith(QLatin1Char('['))) {
            const qsizetype fim = linha.indexOf(QLatin1Char(']'));
            // In [ZORB] the bracket is at 5, so four characters are taken; without a closing
            // bracket the rest of the line is the name.
            secao = (fim > 0 ? linha.mid(1, fim - 1) : linha.mid(1)).trimmed().toString();
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // Skips lines with no '=' or nothing before it. Only the first '=' splits, so X=a=b stores
        // a=b.
        if (igual <= 0)
            continue;
        const QString chave = normaliza(secao, linha.left(igual).toString());
        // The first occurrence of a key wins, as with the Windows reader.
        if (!ini.m_valores.contains(chave))
            ini.m_valores.insert(chave, linha.mid(igual + 1).trimmed().toString());
    }
    return ini;
}

bool ArquivoIni::temChave(const QString &secao, const QString &chave) const
{
    return m_valores.contains(normaliza(secao, chave));
}

QString ArquivoIni::valor(const QString &secao, const QString &chave, const QString &padrao) const
{
    const auto it = m_valores.constFind(normaliza(secao, chave));
    return it == m_valores.constEnd() ? padrao : *it;
}

QString LocalizaArquivoSemCaixa(const QString &pasta, const QString &arquivo)
{
    const QDir dir(pasta.isEmpty() ? QStringLiteral(".") : pasta);
    if (QFileInfo(dir.filePath(arquivo)).isFile())
        return dir.filePath(arquivo);
    const QStringList nomes = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &nome : nomes)
        if (nome.compare(arquivo, Qt::CaseInsensitive) == 0)
            return dir.filePath(nome);
    return {};
}
