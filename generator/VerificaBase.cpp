/*
 * Uses Firebird's system catalogue to confirm that the sequence table has the columns a run needs,
 * and turns a failed number conversion into a message naming the row at fault. Both the table
 * check and the search for a bad source of funds first ask colunasDe which columns exist. The
 * functions share no state beyond the connection in the TDM, which VerificaTabelaSequencia opens
 * if it is closed and the search uses as it finds it.
 */
#include "generator/VerificaBase.h"

#include "config/Erro.h"
#include "data/BaseDados.h"
#include "data/Dataset.h"

#include <QStringList>
#include <ibase.h>
#include <iberror.h>

namespace {

const QString kTabelaSequencia = QStringLiteral("TCMPA_PARAM");
const QStringList kColunasSequencia = {QStringLiteral("QUAD"), QStringLiteral("UG"), QStringLiteral("SEQUENCIA")};

// The parts of a source-of-funds code; the run's SQL casts the first two to
// integers and reads the whole code as a number.
const QStringList kColunasFonte = {QStringLiteral("FONINDUSO"), QStringLiteral("FONGRUPO"),
                                   QStringLiteral("FONCODIGO")};

// An unknown table gives an empty list, not an error, because the catalogue query simply matches
// no row. The name is compared exactly, so it must be in upper case, as Firebird stores unquoted
// names.
QStringList colunasDe(TDM &dm, const QString &tabela)
{
    Dataset ds(QStringLiteral("VerificaBase"));
    ds.setConexao(&dm.Conexao);
    ds.setCommandText(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS NOME FROM RDB$RELATION_FIELDS "
                                     "WHERE RDB$RELATION_NAME = ?"));
    ds.setParams({tabela});
    ds.open();
    QStringList r;
    for (ds.first(); !ds.eof(); ds.next())
        r << ds.asString(QStringLiteral("NOME")).trimmed().toUpper();
    return r;
}

} // namespace

void VerificaTabelaSequencia(TDM &dm)
{
    if (!dm.Conexao.conectada())
        dm.Conexao.abre();
    const QStringList existentes = colunasDe(dm, kTabelaSequencia);
    if (existentes.isEmpty())
        throw ErroBanco(QStringLiteral("A tabela %1 não existe no banco de dados.\r"
                                       "Ela guarda a sequência contábil de cada período; atualize o banco de "
                                       "dados (TABDEF) antes de gerar o arquivo.")
                            .arg(kTabelaSequencia));
    // Gathers every absent column before raising, so one message names them all: without UG and
    // SEQUENCIA it reads "as colunas UG, SEQUENCIA".
    QStringList faltam;
    for (const QString &c : kColunasSequencia)
        if (!existentes.contains(c))
            faltam << c;
    if (!faltam.isEmpty())
        throw ErroBanco(QStringLiteral("A tabela %1 do banco de dados não tem %2 %3.\r"
                                       "Atualize o banco de dados (TABDEF) antes de gerar o arquivo.")
                            .arg(kTabelaSequencia,
                                 faltam.size() == 1 ? QStringLiteral("a coluna") : QStringLiteral("as colunas"),
                                 faltam.join(QStringLiteral(", "))));
}

bool ErroDeConversao(const Erro &erro)
{
    // A pointer cast yields null for other error types, and an ErroBanco without this code still
    // goes on to the tests below.
    if (const auto *b = dynamic_cast<const ErroBanco *>(&erro); b && b->tem(isc_convert_error))
        return true;
    const QString &texto = erro.mensagem();
    return dynamic_cast<const ErroConversao *>(&erro)
        || texto.contains(QLatin1String("não é um valor inteiro válido"))
        || texto.contains(QLatin1String("não é um valor de ponto flutuante válido"));
}

// Stops at the first hit, in table then column order, so at most one entry is reported even when
// several are bad.
QString DiagnosticaFonteInvalida(TDM &dm, TipoPeriodo tipo)
{
    // The LOA reads the budget tables; the other periods the allocations.
    const QStringList tabelas = tipo == TipoPeriodo::Loa
        ? QStringList{QStringLiteral("DESORC"), QStringLiteral("RECORC")}
        : QStringList{QStringLiteral("DESDIS"), QStringLiteral("RECDIS")};
    try {
        for (const QString &tabela : tabelas) {
            const QStringList existentes = colunasDe(dm, tabela);
            for (const QString &coluna : kColunasFonte) {
                // Querying an absent column would raise, and the catch below would end the search
                // before the remaining columns and tables.
                if (!existentes.contains(coluna))
                    continue;
                // Names come from the fixed lists above, never from input.
                Dataset ds(QStringLiteral("VerificaFonte"));
                ds.setConexao(&dm.Conexao);
                // The pattern must match the whole trimmed value: "12 " passes, while "1A", "-1"
                // and a blank are selected. Nulls are left out, and the lowest FICHA comes first.
                ds.setCommandText(QStringLiteral("SELECT FIRST 1 FICHA, %2 AS VALOR FROM %1 WHERE %2 IS NOT NULL "
                                                 "AND NOT (TRIM(%2) SIMILAR TO '[0-9]+') ORDER BY FICHA")
                                      .arg(tabela, coluna));
                ds.open();
                if (ds.recordCount() == 0)
                    continue;
                return QStringLiteral("Fonte de recurso inválida na ficha %1 da tabela %2: a coluna %3 vale \"%4\" "
                                      "e deve conter só algarismos.\rCorrija a fonte de recurso da ficha e gere o "
                                      "arquivo novamente.")
                    .arg(ds.asString(QStringLiteral("FICHA")), tabela, coluna, ds.asString(QStringLiteral("VALOR")));
            }
        }
    } catch (const Erro &) {
        return {};
    }
    return {};
}
