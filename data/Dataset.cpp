#include "data/DatasetImpl.h"

Dataset::Dataset(const QString &nome) : d(new Impl)
{
    d->nome = nome;
}

// Defaulted here, not in the header, because unique_ptr can destroy Impl only where its definition
// is complete.
Dataset::~Dataset() = default;

QString Dataset::nome() const { return d->nome; }

// Having a connection is what makes the table a cached one: without it post() and remove() record
// nothing for writing back.
void Dataset::setConexao(ConexaoBanco *c) { d->cx = c; }
ConexaoBanco *Dataset::conexao() const { return d->cx; }
void Dataset::setCommandText(const QString &sql) { d->sql = sql; }
QString Dataset::commandText() const { return d->sql; }
void Dataset::setParams(const QVariantList &valores) { d->params = valores; }
void Dataset::setCamposDeclarados(const QList<Campo> &campos) { d->declarados = campos; }
void Dataset::setNomesEntreAspas(bool b) { d->aspas = b; }
void Dataset::setTabelaAtualizacao(const QString &tabela) { d->tabela = tabela; }
void Dataset::setCamposChave(const QStringList &campos) { d->chave = campos; }
void Dataset::setCamposGerados(const QStringList &campos) { d->gerados = campos; }

// --- fields ---------------------------------------------------------------

int Dataset::fieldCount() const { return d->campos.size(); }
const Dataset::Campo &Dataset::campo(int i) const { return d->campos.at(i); }
int Dataset::fieldIndex(const QString &nome) const { return d->posicaoCampo(nome); }

// --- cursor ---------------------------------------------------------------

int Dataset::recordCount() const
{
    return d->sequencial ? int(d->lidasSequencial) : int(d->vis.size());
}

void Dataset::setSequencial(bool b)
{
    // Setting the mode it already has is accepted on an open table; only a real change raises.
    if (d->aberto && b != d->sequencial)
        throw Erro(QStringLiteral("%1: a leitura sequencial muda só com a tabela fechada.").arg(d->nome));
    d->sequencial = b;
}

bool Dataset::sequencial() const { return d->sequencial; }
// A row being appended is not in `vis` before post(), so an empty table in insert mode still
// counts as having a current row.
bool Dataset::isEmpty() const { return d->vis.empty() && d->estado != Estado::Inserindo; }

void Dataset::first()
{
    // When post() raises, for instance for a required field, the cursor does not move and the edit
    // stays open.
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        post();
    d->vaiPara(0);
    d->inicioArq = true;
    // With no visible rows both ends are true at once, so a loop that runs until eof() never
    // enters its body.
    d->fimArq = d->vis.empty();
}

void Dataset::next()
{
    // A sequential read does not walk `vis`, so it leaves before the code below; once the end is
    // reached, further calls do nothing.
    if (d->sequencial) {
        if (!d->fimArq)
            d->leProximaSequencial();
        return;
    }
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        post();
    // At the last row only the end flag changes: with 3 rows, next() at position 2 leaves `pos` at
    // 2 and eof() becomes true.
    if (d->pos + 1 < int(d->vis.size())) {
        ++d->pos;
        d->inicioArq = false;
        d->fimArq = false;
    } else {
        d->fimArq = true;
    }
}

void Dataset::prior()
{
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        post();
    if (d->pos > 0) {
        --d->pos;
        d->inicioArq = false;
        d->fimArq = false;
    } else {
        d->inicioArq = true;
    }
}

void Dataset::last()
{
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        post();
    // With no visible rows this passes -1, so vaiPara() has to accept positions outside the view.
    d->vaiPara(int(d->vis.size()) - 1);
    d->fimArq = true;
    d->inicioArq = d->vis.empty();
}

bool Dataset::eof() const { return d->fimArq; }
bool Dataset::bof() const { return d->inicioArq; }
int Dataset::recNo() const { return d->vis.empty() ? -1 : d->pos; }

void Dataset::setRecNo(int pos)
{
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        post();
    d->vaiPara(pos);
}

QVariant Dataset::value(const QString &campo) const
{
    return value(d->exigeCampo(campo));
}

QVariant Dataset::value(int campo) const
{
    if (campo < 0 || campo >= d->campos.size())
        throw Erro(QStringLiteral("%1: campo de número %2 não existe.").arg(d->nome).arg(campo));
    // Having no current row gives a null value, not an error; only a field that does not exist
    // raises.
    const QVector<QVariant> *l = d->linhaAtual();
    if (!l)
        return {};
    return (*l)[campo];
}

bool Dataset::isNull(const QString &campo) const { return nulo(value(campo)); }

namespace {
// Text form shared by asString() and the fallback of asInteger(). Decimals are already held as
// text and take the default branch, so "1234.50" comes out with its trailing zero.
QString comoTexto(const QVariant &v)
{
    if (nulo(v))
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return textoData(v.toDate());
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}
} // namespace

QString Dataset::asString(const QString &campo) const { return comoTexto(value(campo)); }

qlonglong Dataset::asInteger(const QString &campo) const
{
    const int i = d->exigeCampo(campo);
    const QVariant v = value(i);
    if (nulo(v))
        return 0;
    const Campo &c = d->campos[i];
    if (c.decimal) {
        // Whole part of the exact value.
        const QString t = v.toString();
        // The fraction is cut, not rounded, and the text never passes through double: "1234.99"
        // gives 1234, and "-0.5" leaves "-0", which reads as 0. Without a point the whole text is
        // converted.
        const qsizetype p = t.indexOf(QLatin1Char('.'));
        bool ok = false;
        qlonglong n = QStringView(t).left(p < 0 ? t.size() : p).toLongLong(&ok);
        if (!ok)
            throw ErroConversao(QStringLiteral("'%1' não é um valor inteiro válido").arg(t));
        return n;
    }
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    // Everything else is read from its text form: " 42 " gives 42, while a date such as
    // "01/02/2024" raises ErroConversao.
    default: {
        const QString t = comoTexto(v);
        bool ok = false;
        qlonglong n = t.trimmed().toLongLong(&ok);
        if (!ok)
            throw ErroConversao(QStringLiteral("'%1' não é um valor inteiro válido").arg(t));
        return n;
    }
    }
}

// --- editing --------------------------------------------------------------

Dataset::Estado Dataset::state() const { return d->estado; }

void Dataset::append()
{
    d->checaAberto();
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        post();
    // The new row exists only in this buffer, one null per field, until post(). `pos` is left
    // alone, so cancel() can return to the row that was current.
    d->buf = QVector<QVariant>(d->campos.size());
    d->editada = nullptr;
    d->estado = Estado::Inserindo;
}

void Dataset::edit()
{
    d->checaAberto();
    // An edit or insertion under way keeps the values set so far, whereas append() would post them
    // first.
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        return;
    if (d->pos < 0 || d->pos >= int(d->vis.size()))
        throw Erro(QStringLiteral("%1: não há registro para alterar.").arg(d->nome));
    d->editada = d->vis[size_t(d->pos)];
    // The row keeps its own values while the buffer changes; cancel() depends on that, and post()
    // compares the two.
    d->buf = d->editada->v;
    d->estado = Estado::Editando;
}

void Dataset::setValue(const QString &campo, const QVariant &valor)
{
    const int i = d->exigeCampo(campo);
    if (d->estado != Estado::Editando && d->estado != Estado::Inserindo)
        throw Erro(QStringLiteral("%1: a tabela não está em modo de edição ou inclusão.").arg(d->nome));
    // A value that converte() refuses raises before the assignment, so the buffer keeps the
    // field's previous value.
    d->buf[i] = d->converte(i, valor);
}

// Works in three steps: check the required fields, store the buffer in a new or the edited row,
// then place that row in the view. The check comes first so that a failure leaves buffer and state
// untouched, and the caller can fill the field and post again.
void Dataset::post()
{
    if (d->estado != Estado::Editando && d->estado != Estado::Inserindo)
        return;
    // Required: the fields of a memory table and the declared fields marked so.
    // NOT NULL columns of a query are left to the database (a trigger may fill them).
    for (int i = 0; i < d->campos.size(); ++i)
        if (d->exigido.value(i) && nulo(d->buf[i]))
            throw Erro(QStringLiteral("O campo '%1' precisa ter um valor.").arg(d->campos[i].nome));
    Linha *l;
    if (d->estado == Estado::Inserindo) {
        auto nova = std::make_unique<Linha>();
        nova->v = std::move(d->buf);
        // A memory table has no log to write back; its rows are plain rows.
        nova->st = d->cx ? Linha::St::Inserida : Linha::St::Lida;
        // Each change entering the log takes the next number, so `seq` tells the order in which
        // changes were made.
        nova->seq = d->proxSeq++;
        // The pointer stays good after the move and when `linhas` grows, because only the owning
        // pointer changes place, not the row.
        l = nova.get();
        d->linhas.push_back(std::move(nova));
    } else {
        l = d->editada;
        bool mudou = false;
        // A null against a value counts as a change whatever compara() returns for the pair.
        for (int i = 0; i < d->campos.size() && !mudou; ++i)
            mudou = nulo(l->v[i]) != nulo(d->buf[i]) || d->compara(l->v[i], d->buf[i], i) != 0;
        // Only the first change of a row as read fills `orig` and takes a number. A field edited
        // from 10 to 20 and then to 30 still has 10 in `orig`. An inserted row stays Inserida
        // through later edits, and posting equal values logs nothing.
        if (mudou && d->cx && l->st == Linha::St::Lida) {
            l->orig = l->v;
            l->st = Linha::St::Alterada;
            l->seq = d->proxSeq++;
        }
        l->v = std::move(d->buf);
    }
    // Taken before the state is reset below, since the placement still depends on it.
    const bool novo = d->estado == Estado::Inserindo;
    d->buf.clear();
    d->editada = nullptr;
    d->estado = Estado::Navegando;
    int p;
    if (!novo && d->idxCampos.isEmpty() && d->pos >= 0 && d->vis[size_t(d->pos)] == l) {
        // Natural order: an edited row keeps its place unless the filter drops it.
        p = d->pos;
        if (!d->passaFiltro(l)) {
            d->vis.erase(d->vis.begin() + p);
            p = -1;
        }
    } else {
        // An existing row must leave the view before colocaNaVisao() puts it in again, or it could
        // stand there twice. The cursor position is tried first, which spares a search when the
        // row is still there.
        if (!novo) {
            if (d->pos >= 0 && d->pos < int(d->vis.size()) && d->vis[size_t(d->pos)] == l)
                d->vis.erase(d->vis.begin() + d->pos);
            else
                d->tiraDaVisao(l);
        }
        p = d->colocaNaVisao(l);
    }
    // A negative p means that the row is not visible, and the cursor keeps its position. If the
    // row at position 2 of 5 was dropped, the one formerly at 3 is now under the cursor.
    d->vaiPara(p >= 0 ? p : d->pos);
    d->avisa();
}

void Dataset::cancel()
{
    if (d->estado != Estado::Editando && d->estado != Estado::Inserindo)
        return;
    // setValue() wrote only to the buffer, so dropping it undoes the edit or the insertion without
    // touching a row.
    d->buf.clear();
    d->editada = nullptr;
    d->estado = Estado::Navegando;
    d->vaiPara(d->pos);
    d->avisa();
}

void Dataset::remove()
{
    d->checaAberto();
    if (d->estado == Estado::Inserindo) {
        cancel();
        return;
    }
    if (d->estado == Estado::Editando)
        cancel();
    if (d->pos < 0 || d->pos >= int(d->vis.size()))
        throw Erro(QStringLiteral("%1: não há registro para excluir.").arg(d->nome));
    Linha *l = d->vis[size_t(d->pos)];
    // A row that was only inserted here needs no DELETE, so it is discarded and leaves the change
    // count.
    if (!d->cx || l->st == Linha::St::Inserida) {
        l->st = Linha::St::Descartada;
    } else {
        // An altered row already has its earlier values in `orig`, and they must not be replaced
        // by edited ones: 10 changed to 20 and then deleted keeps 10.
        if (l->st == Linha::St::Lida)
            l->orig = l->v;
        l->st = Linha::St::Excluida;
        l->seq = d->proxSeq++;
    }
    const int p = d->pos;
    d->vis.erase(d->vis.begin() + p);
    // After the erase the same position holds the following row; if the last one went, p equals
    // the new size.
    d->vaiPara(p);
    d->avisa();
}

int Dataset::changeCount() const
{
    // Counts rows, not edits: one edited three times counts once, and one inserted and then
    // removed does not count.
    int n = 0;
    for (const auto &l : d->linhas)
        if (l->st == Linha::St::Inserida || l->st == Linha::St::Alterada || l->st == Linha::St::Excluida)
            ++n;
    return n;
}

void Dataset::cancelUpdates()
{
    // Ends an open edit first, so that no buffer is left to be posted over the values restored
    // below.
    cancel();
    for (auto &l : d->linhas) {
        switch (l->st) {
        case Linha::St::Inserida:
            l->st = Linha::St::Descartada;
            break;
        case Linha::St::Alterada:
        // Both states keep the earlier values in `orig`, so the same move brings back a changed
        // row and a deleted one.
        case Linha::St::Excluida:
            l->v = std::move(l->orig);
            l->orig.clear();
            l->st = Linha::St::Lida;
            break;
        default:
            break;
        }
    }
    d->refazVisao();
    d->avisa();
}

void Dataset::guardaAlteracoes()
{
    // Replaces what an earlier call kept. Each entry pairs a row's address with a full copy, and
    // the restore writes into that same object, so the row must still exist by then.
    d->alteracoesGuardadas.clear();
    for (Linha *l : d->logAlteracoes())
        d->alteracoesGuardadas.emplace_back(l, *l);
}

void Dataset::restauraAlteracoes()
{
    // Also the case when the log was empty at the time of keeping, or when the copies were already
    // put back.
    if (d->alteracoesGuardadas.empty())
        return;
    for (auto &[l, copia] : d->alteracoesGuardadas)
        *l = std::move(copia);
    d->alteracoesGuardadas.clear();
    d->refazVisao();
    d->avisa();
}

QString Dataset::erroAplicacao() const { return d->erroAplicacao; }
QVector<qint64> Dataset::codigosErroAplicacao() const { return d->codigosErroAplicacao; }

// --- index, search, filter ----------------------------------------------------

void Dataset::setIndexFieldNames(const QString &campos, bool descendente)
{
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        post();
    const QString antes = d->indice;
    const bool descAntes = d->descendente;
    d->indice = campos;
    d->descendente = descendente;
    // ativaIndice() works from the two fields just set. If it raises, the old pair is put back and
    // activated again, so the table keeps its previous order.
    try {
        d->ativaIndice();
    } catch (...) {
        d->indice = antes;
        d->descendente = descAntes;
        d->ativaIndice();
        throw;
    }
    if (d->aberto) {
        d->refazVisao();
        d->avisa();
    }
}

QString Dataset::indexFieldNames() const { return d->indice; }

bool Dataset::findKey(const QVariantList &valores)
{
    d->checaAberto();
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        post();
    if (d->idxCampos.isEmpty())
        throw Erro(QStringLiteral("%1: busca por chave sem índice definido.").arg(d->nome));
    // Fewer values than index fields search by the leading ones: on "evento;grupo" a single value
    // finds the first row of that evento. Extra values are ignored.
    const int n = std::min<int>(valores.size(), d->idxCampos.size());
    if (n == 0)
        return false;
    QVector<QVariant> chave(n);
    for (int k = 0; k < n; ++k) {
        try {
            chave[k] = d->converte(d->idxCampos[k], valores[k], false);
        } catch (const ErroConversao &) {
            return false; // a value that the field cannot hold matches no row
        }
    }
    // <0 when the row sorts before the key.
    auto comparaLinha = [&](const Linha *l) {
        for (int k = 0; k < n; ++k) {
            const int f = d->idxCampos[k];
            int r = d->compara(l->v[f], chave[k], f);
            // The direction applies to all index fields alike; turning the sign keeps "before the
            // key" true to the order of the view.
            if (r)
                return d->descendente ? -r : r;
        }
        return 0;
    };
    // This binary search depends on `vis` being sorted by these same fields. With keys 3, 5, 5, 9,
    // looking for 5 stops at position 1, the first of the equals. Looking for 4 stops there too,
    // which is why the row found is compared again.
    auto it = std::partition_point(d->vis.begin(), d->vis.end(), [&](const Linha *l) { return comparaLinha(l) < 0; });
    if (it == d->vis.end() || comparaLinha(*it) != 0)
        return false;
    d->vaiPara(int(it - d->vis.begin()));
    return true;
}

bool Dataset::locate(const QString &campo, const QVariant &valor)
{
    d->checaAberto();
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        post();
    const int f = d->exigeCampo(campo);
    QVariant alvo;
    try {
        alvo = d->converte(f, valor, false);
    } catch (const ErroConversao &) {
        return false;
    }
    // Scans the view from the top and needs no index; rows hidden by the filter are not found.
    for (size_t i = 0; i < d->vis.size(); ++i) {
        const QVariant &v = d->vis[i]->v[f];
        // A null on one side only is no match, whatever compara() returns.
        if (nulo(v) == nulo(alvo) && d->compara(v, alvo, f) == 0) {
            d->vaiPara(int(i));
            return true;
        }
    }
    return false;
}

void Dataset::setFilter(const QString &campo, const QVariant &valor)
{
    if (d->aberto && d->filtrado && !campo.isEmpty())
        d->exigeCampo(campo); // an unknown field fails here, leaving the old filter
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        post();
    d->filtroCampo = campo;
    d->filtroValor = valor;
    d->ativaFiltro();
    if (d->aberto) {
        d->refazVisao();
        d->avisa();
    }
}

void Dataset::setFiltered(bool b)
{
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        post();
    const bool antes = d->filtrado;
    d->filtrado = b;
    // setFilter() skips its own field check while filtering is off, so an unknown field can first
    // show up here; the old setting is then put back.
    try {
        d->ativaFiltro();
    } catch (...) {
        d->filtrado = antes;
        d->ativaFiltro();
        throw;
    }
    if (d->aberto) {
        d->refazVisao();
        d->avisa();
    }
}

bool Dataset::filtered() const { return d->filtrado; }

// --- views --------------------------------------------------------------------

QVariant Dataset::valorEm(int linha, int campo) const
{
    // Positions out of range give a null value here, where value() raises for a wrong field
    // number.
    if (linha < 0 || linha >= int(d->vis.size()) || campo < 0 || campo >= d->campos.size())
        return {};
    // The row being edited shows its buffer, so new values are seen before post(). A row being
    // appended has no position in the view yet.
    if (d->estado == Estado::Editando && d->pos == linha)
        return d->buf[campo];
    return d->vis[size_t(linha)]->v[campo];
}

int Dataset::adicionaObservador(std::function<void()> aoMudar)
{
    // Numbers are not reused after a removal, so an old id cannot remove a later observer.
    const int id = d->proxObservador++;
    d->observadores[id] = std::move(aoMudar);
    return id;
}

void Dataset::removeObservador(int id) { d->observadores.erase(id); }

QString TextoData(QDate data)
{
    if (!data.isValid())
        return {};
    int ano = 0, mes = 0, dia = 0;
    data.getDate(&ano, &mes, &dia);
    if (ano < 1000 || ano > 9999)   // beyond four digits: Qt's own rule
        return data.toString(QStringLiteral("dd/MM/yyyy"));
    // The check above guarantees four year digits, which fixes the length at ten. For 2024: 2024 /
    // 1000 = 2, 20 % 10 = 0, 202 % 10 = 2 and 2024 % 10 = 4. Day 5 gives "05", since 5 / 10 is 0.
    const char16_t t[10] = {char16_t(u'0' + dia / 10), char16_t(u'0' + dia % 10), u'/',
                            char16_t(u'0' + mes / 10), char16_t(u'0' + mes % 10), u'/',
                            char16_t(u'0' + ano / 1000), char16_t(u'0' + ano / 100 % 10),
                            char16_t(u'0' + ano / 10 % 10), char16_t(u'0' + ano % 10)};
    // The length is given because the array has no terminating zero; QString copies the
    // characters, so the local array may go.
    return QString(reinterpret_cast<const QChar *>(t), 10);
}
