/*
 * Finds in the database's system tables the character set behind a column, and lets the name
 * through only when it fits into statement text.
 */
#include "data/ConjuntoCaracteres.h"

#include "data/ConexaoBanco.h"
#include "data/Dataset.h"

#include <QRegularExpression>

QString ConjuntoCaracteresColuna(ConexaoBanco &cx, const QString &tabela, const QString &coluna)
{
    if (!cx.conectada())
        cx.abre();
    Dataset ds(QStringLiteral("CdsConjuntoCaracteres"));
    ds.setConexao(&cx);
    ds.setCommandText(QStringLiteral(
        "SELECT TRIM(CS.RDB$CHARACTER_SET_NAME) AS NOME FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
        "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ?"));
    // Unquoted identifiers are stored in upper case there, so both names are raised first; a
    // column created with a quoted lower-case name is not found.
    ds.setParams({tabela.toUpper(), coluna.toUpper()});
    ds.open();
    const QString nome = ds.recordCount() > 0 ? ds.asString(QStringLiteral("NOME")).trimmed() : QString();
    // The name goes into statement text: only a plain identifier does.
    static const QRegularExpression identificador(QStringLiteral("^[A-Z][A-Z0-9_]{0,30}$"));
    // The pattern needs at least one letter, so the empty name of the no-row case fails it too.
    return identificador.match(nome).hasMatch() ? nome : QString();
}
