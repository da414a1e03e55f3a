/*
 * Sets up the datasets for entities and budget units, and fills another with the organs of one
 * municipality from an XML file. codigoMunicipio gives the municipality's code as text, the form
 * in which carregaOrgaos takes it; the code narrows the loaded rows only when it is a plain
 * integer.
 */
#include "data/TabelasParametros.h"

#include "config/Erro.h"
#include "data/BaseDados.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace TabelasParametros {

void configuraEntidade(Dataset &ds, ConexaoBanco &cx)
{
    ds.setConexao(&cx);
    ds.setCommandText(QStringLiteral("SELECT * FROM TABEMPRESA ORDER BY EMPRESA ASC"));
    ds.setNomesEntreAspas(true);
    ds.setTabelaAtualizacao(QStringLiteral("TABEMPRESA"));
    ds.setCamposDeclarados({
        {QStringLiteral("EMPRESA"), QMetaType::LongLong, 0, true},
        {QStringLiteral("NOME"), QMetaType::QString, 80, true},
        {QStringLiteral("CODAUDESP"), QMetaType::LongLong},
    });
}

void configuraUnidOrc(Dataset &ds, ConexaoBanco &cx)
{
    ds.setConexao(&cx);
    ds.setCommandText(QStringLiteral("SELECT * FROM TABUNIDADE ORDER BY NOME"));
    ds.setNomesEntreAspas(true);
    ds.setTabelaAtualizacao(QStringLiteral("TABUNIDADE"));
    ds.setCamposDeclarados({
        {QStringLiteral("PODER"), QMetaType::QString, 2, true},
        {QStringLiteral("ORGAO"), QMetaType::QString, 3, true},
        {QStringLiteral("UNIDADE"), QMetaType::QString, 2, true},
        {QStringLiteral("NOME"), QMetaType::QString, 60},
        {QStringLiteral("CODLO"), QMetaType::QString, 7},
        {QStringLiteral("CODAUDESP"), QMetaType::LongLong},
        {QStringLiteral("DT_INSERIR"), QMetaType::QDate},
        {QStringLiteral("DT_ALTERAR"), QMetaType::QDate},
        {QStringLiteral("LEI_NUMERO"), QMetaType::LongLong},
    });
}

QString caminhoOrgaos(const TDM &dm)
{
    return RetornaCaminho(dm.ambiente(), QStringLiteral("TD")) + QLatin1String(ArquivoOrgaos);
}

void carregaOrgaos(Dataset &orgaos, const QString &arquivo, const QString &codMunic)
{
    // Closed before any check, so a failed call cannot leave the organs of an earlier load
    // showing.
    orgaos.close();
    if (!QFileInfo::exists(arquivo))
        throw ErroArquivo(QStringLiteral("Arquivo %1 não encontrado!!!").arg(arquivo));
    try {
        orgaos.loadFromFile(arquivo);
        // Checked before the filter below relies on CODMUNICIPIO; an absent column is handled like
        // a failed read.
        for (const char *campo : {"CODMUNICIPIO", "CODORGAO", "DESCRICAO"})
            if (!orgaos.hasField(QLatin1String(campo)))
                throw Erro(QStringLiteral("o campo %1 não existe no arquivo.").arg(QLatin1String(campo)));
    } catch (const Erro &e) {
        orgaos.close();
        // A message that already holds the path goes on unchanged; others, such as the one for an
        // absent column, get the path put in front.
        if (e.mensagem().contains(arquivo))
            throw ErroArquivo(e.mensagem());
        throw ErroArquivo(QStringLiteral("Erro ao ler o arquivo %1: %2").arg(arquivo, e.mensagem()));
    }
    // The code comes from an integer column; anything else matches no organ.
    static const QRegularExpression inteiro(QStringLiteral("^-?\\d{1,18}$"));
    // Eighteen digits at most keep the code within 64 bits. "1501402" passes, while "" and "15a"
    // do not.
    if (inteiro.match(codMunic).hasMatch()) {
        orgaos.setFilter(QStringLiteral("CODMUNICIPIO"), codMunic);
    } else {
        // Without a usable code, the loaded rows are removed one by one, leaving the dataset open
        // but empty instead of listing every municipality's organs.
        while (!orgaos.isEmpty()) {
            orgaos.first();
            orgaos.remove();
        }
    }
    orgaos.setFiltered(true);
    orgaos.first();
}

QString codigoMunicipio(TDM &dm)
{
    // Closing first makes open() run the query again instead of keeping rows read earlier.
    dm.CdsCliente.close();
    dm.CdsCliente.open();
    return dm.CdsCliente.isEmpty() ? QString() : dm.CdsCliente.asString(QStringLiteral("COD_MUNIC")).trimmed();
}

} // namespace TabelasParametros
