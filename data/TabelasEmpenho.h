#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

class ConexaoBanco;
class Dataset;

// Commitments (DESPES) as the commitment-classification form edits them, the
// court's histories it looks up, and the events it offers from TCE.FDB. Every
// typed value reaches the database as a bound parameter.
namespace TabelasEmpenho {

// Every commitment except those of extra-budgetary allocations whose account
// does not begin with 3211, by commitment number, with DISCRIHISTO: the first
// 255 characters of the commitment's description ("Histórico Atual"), read
// with the row and never written. Updates find a row by PKEMP and NEMPG
// alone: the suite may change other columns of a commitment meanwhile
// without making the save fail.
void configuraDespes(Dataset &ds, ConexaoBanco &cx);

// A statement and the values bound to its "?".
struct Consulta {
    QString sql;
    QVariantList parametros;
};

// The court's histories (HISTO from 11000 up), filtered by the code or by a
// part of the description; with both filled only the description applies.
// With `doTcm`, only the codes it holds (none when it is empty): the codes
// of the court's own table, each a bound value.
Consulta filtroHistoricos(const QString &codigo, const QString &descricao,
                          const QList<qlonglong> *doTcm = nullptr);

// The events of Pará in `ano` whose account grouping begins with `prefixo`.
Consulta consultaEventos(const QString &ano, const QString &prefixo);

// Opens `eventos` (a table on a connection to TCE.FDB) with the events of
// the longest part of `prefixo`, from 9 characters down to 1, that has any;
// when none has, the table stays open with what the shortest part gave
// (possibly nothing). Raises ErroBanco.
void abreEventos(Dataset &eventos, const QString &ano, const QString &prefixo);

// Commitments of type "EX" are classified by CATEC_ANT, all others by CATEC.
bool ehExercicioAnterior(const Dataset &despes);
QString campoCategoria(const Dataset &despes);

// The expense account prefix of the current commitment that the events are
// searched by: "3" and CATEC_ANT without its points for "EX", otherwise "3"
// and the category parts CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO.
QString prefixoConta(const Dataset &despes);

// Which commitments a value is copied to: those whose FICHA equals `ficha`
// and, when `campoCategoria` is set, whose value of that column equals
// `categoria` (values compared as text, no value as "").
struct Replicacao {
    QString ficha;
    QString campoCategoria;
    QString categoria;
};

// Walks every commitment from the first and sets `campo` to `valor` on each
// that `criterio` selects (edit, set, post), then goes back to the first.
// Nothing is written to the database. Raises Erro when a row cannot take the
// value: the rows changed before it stay changed, the failing one is left
// as it was. Returns how many rows were changed.
int replica(Dataset &despes, const QString &campo, const QVariant &valor, const Replicacao &criterio);

} // namespace TabelasEmpenho
