#pragma once

#include <QDate>
#include <QList>
#include <QString>

class ConexaoBanco;
class Dataset;
class TDM;

// Signatories (TCMPA_CARGOS) and their relation to entities and periods
// (TCMPA_RELCARGO): the tables of the positions and relation forms and the
// statements they run. Every value typed by the user reaches the database as
// a bound parameter.
namespace TabelasCargos {

// The signatories as the positions form edits them. A new row is sent with
// CODIGO 0; the database's insert trigger gives the key, which the row takes
// once the save commits, so it can be changed or deleted at once.
void configuraCargos(Dataset &ds, ConexaoBanco &cx);
// Signatory list of the relation form: CODIGO, NOME and the kind as a word
// (CARGO: "ORDENADOR" or "CONTADOR").
void configuraListaCargos(Dataset &ds, ConexaoBanco &cx);
// Relation list with the names of entity and signatory, the kind as a word
// and the period kind as its caption; only ever read.
void configuraRelacoes(Dataset &ds, ConexaoBanco &cx);
// The table new relations are appended to.
void configuraInsercaoRelacoes(Dataset &ds, ConexaoBanco &cx);

// The period kinds of a relation, in the order the form offers them.
struct TipoBalancete {
    QString texto;   // "1º QUADRIMESTRE"
    int quadr;       // 401
    int mesInicio, diaInicio, mesFim, diaFim;

    QDate inicio(int ano) const { return QDate(ano, mesInicio, diaInicio); }
    QDate fim(int ano) const { return QDate(ano, mesFim, diaFim); }
};
const QList<TipoBalancete> &TiposBalancete();

// The entity number of a typed text: a whole number that fits the column;
// false when the text is anything else.
bool numeroEntidade(const QString &texto, int *numero);
// Whether TABEMPRESA holds the typed entity (read into a dataset of its own). A text that
// is not a whole number is no entity. Raises ErroBanco.
bool entidadeCadastrada(TDM &dm, const QString &texto);

// Whether a relation with these five values is stored already (the form
// refuses to store it twice). Raises ErroBanco.
bool relacaoExiste(TDM &dm, qlonglong codigo, int quadr, qlonglong empresa, const QDate &inicio, const QDate &fim);
// Deletes one relation with these five values: a copy stored twice by an
// earlier version keeps the other. Returns the rows deleted (0 when another
// workstation deleted it first); raises ErroBanco.
int excluiRelacao(TDM &dm, qlonglong codigo, int quadr, qlonglong empresa, const QDate &inicio,
                  const QDate &fim);

// The name of another signatory (CODIGO other than `codigo`) with this CPF;
// empty when none. Raises ErroBanco.
QString outroComCpf(TDM &dm, const QString &cpf, qlonglong codigo);
// How many relations the signatory has. Raises ErroBanco.
int relacoesDoCargo(TDM &dm, qlonglong codigo);

} // namespace TabelasCargos
