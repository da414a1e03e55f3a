/*
 * Reads the year as text through a dataset on the accounting connection and checks it before
 * returning it.
 */
#include "data/Exercicio.h"

#include "config/Erro.h"
#include "data/BaseDados.h"

int LeExercicio(TDM &dm)
{
    if (!dm.Conexao.conectada())
        dm.Conexao.abre();
    Dataset ds(QStringLiteral("CdsExercicio"));
    ds.setConexao(&dm.Conexao);
    dm.consulta(ds, QStringLiteral("SELECT MEXER FROM CADCLI"));
    // No row gives empty text, which fails the check below like a malformed year.
    const QString mexer = ds.recordCount() > 0 ? ds.asString(QStringLiteral("MEXER")).trimmed() : QString();
    bool ok = false;
    const int ano = mexer.toInt(&ok);
    if (!ok || mexer.size() != 4 || ano < 1900)
        throw ErroConversao(QStringLiteral("Exercício inválido na tabela CADCLI (MEXER): \"") + mexer
                            + QStringLiteral("\"."));
    return ano;
}
