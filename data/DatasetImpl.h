/*
 * Holds a result set in memory and presents it as a sorted, filtered list with a current row.
 * Reading turns each column into a Campo plus an InfoCampo and each fetched row into a Linha; one
 * list owns the rows and another points at those to show. After fields change, the order is
 * defineCampos, then ativaIndice and ativaFiltro, which turn names into positions, then
 * refazVisao, which uses those positions. Sorting and filtering share compara, which expects
 * values already in the field's type, the job of converte for values from outside.
 */
#pragma once

// Inside of Dataset, shared by its source files (reading, editing, writing
// back): the row store, the visible view, the index and the filter.

#include "data/Dataset.h"

#include "config/Erro.h"
#include "data/ConexaoBanco.h"
#include "data/Decimal.h"
#include "data/PacoteXml.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace DatasetInterno {

// Picks the cursor call that fetches a column's value. It is kept apart from the field's type
// because several origins end in the same one: decimals, floats and blobs all become text fields.
// Memoria is the default and stays for fields that come from no query.
enum class Origem { Memoria, Texto, TextoFixo, Inteiro, Decimal, Flutuante, Data, DataHora, Hora, Blob, Logico, Outro };

struct InfoCampo {
    Origem origem = Origem::Memoria;
    int escala = 0; // decimal places of a NUMERIC/DECIMAL column
};

// Excluida and Descartada rows fail visivel() yet can stay in the row list, so code that walks
// `linhas` must test the state. An empty `orig` also has a meaning: sequential reading overwrites
// a row in place only when it is Lida and `orig` is empty.
struct Linha {
    enum class St : quint8 { Lida, Inserida, Alterada, Excluida, Descartada };
    QVector<QVariant> v;
    QVector<QVariant> orig; // values as read, kept from the first change on
    St st = St::Lida;
    qint64 seq = 0;         // position in the change log
    bool visivel() const { return st == St::Lida || st == St::Inserida || st == St::Alterada; }
};

// An empty text is not null here: it is a valid QVariant holding a QString, so it sorts after the
// nulls and can match a filter.
inline bool nulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Avoids copying a string at each comparison of a sort. The result refers either to the text
// inside `v` or to `tmp`, so both must outlive it, and two calls in one expression need two
// different buffers.
inline const QString &textoDe(const QVariant &v, QString &tmp)
{
    if (v.metaType().id() == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    tmp = v.toString();
    return tmp;
}

inline QString textoData(const QDate &d) { return TextoData(d); }

// Day comes before month: 05/03/2024 is 5 March. A text that fits no format gives an invalid date
// rather than an exception, so the caller has to test it.
inline QDate leData(const QString &t)
{
    const QString s = t.trimmed();
    QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("d/M/yyyy"));
    // Cutting to ten characters lets an ISO timestamp through: 2024-03-05T10:30:00 is read as
    // 2024-03-05.
    if (!d.isValid())
        d = QDate::fromString(s.left(10), Qt::ISODate);
    return d;
}

// The database's own words for a failure when it gave any, else Qt's.
template <typename T> int cmp3(const T &a, const T &b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Keyword FROM at parenthesis depth 0, outside quotes and comments; returns
// the name that follows it (quotes removed; `entreAspas` tells).
inline QString primeiraTabela(const QString &sql, bool &entreAspas)
{
    entreAspas = false;
    const qsizetype n = sql.size();
    // Depth keeps inner FROMs out. In SELECT EXTRACT(YEAR FROM D) FROM VENDAS the first FROM is
    // met at depth 1 and passed over, the parenthesis closes back to 0, and the second one gives
    // VENDAS.
    int nivel = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // Jumps to the closing quote, so a FROM inside a literal is not seen. A doubled quote, as
        // in 'a''b', simply reads as two literals in a row. An unclosed quote ends the search with
        // an empty result.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = sql.indexOf(c, i + 1);
            if (j < 0)
                break;
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                break;
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            if (j < 0)
                break;
            // Stops on the comment's final slash; the loop's own increment then moves past it.
            i = j + 1;
        } else if (c == QLatin1Char('(')) {
            ++nivel;
        } else if (c == QLatin1Char(')')) {
            --nivel;
        } else if (nivel == 0 && (c == QLatin1Char('f') || c == QLatin1Char('F')) && i + 4 <= n
                   && sql.mid(i, 4).compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0
                   && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_') || sql[i - 1] == QLatin1Char('$')))
                   && (i + 4 == n || !(sql[i + 4].isLetterOrNumber() || sql[i + 4] == QLatin1Char('_') || sql[i + 4] == QLatin1Char('$')))) {
            qsizetype j = i + 4;
            while (j < n && sql[j].isSpace())
                ++j;
            if (j < n && sql[j] == QLatin1Char('"')) {
                qsizetype k = sql.indexOf(QLatin1Char('"'), j + 1);
                if (k < 0)
                    return {};
                // A quoted name keeps its case, while an unquoted one is upper-cased below, as the
                // database itself folds it. The flag tells the caller which of the two it got.
                entreAspas = true;
                return sql.mid(j + 1, k - j - 1);
            }
            // When FROM is followed by a parenthesis, as with a derived table, no character is
            // taken and the name comes back empty.
            qsizetype k = j;
            while (k < n && (sql[k].isLetterOrNumber() || sql[k] == QLatin1Char('_') || sql[k] == QLatin1Char('$')))
                ++k;
            return sql.mid(j, k - j).toUpper();
        }
    }
    return {};
}

} // namespace DatasetInterno

using namespace DatasetInterno;

// Keeps one copy of each short text seen in a column while a result is read.
struct Reserva {
    // QString is implicitly shared, so handing back the stored copy makes equal values of many
    // rows point at one buffer.
    QSet<QString> vistos;
    bool cheia = false;

    QString compartilha(QString s)
    {
        // Long texts bypass the set: they seldom repeat, and hashing them costs more.
        if (cheia || s.size() > 120)
            return s;
        const auto it = vistos.constFind(s);
        if (it != vistos.cend())
            return *it;
        // The 50,001st distinct text sets the flag and is returned unshared. From then on even
        // texts already in the set are no longer looked up, but rows that share them keep doing
        // so.
        if (vistos.size() >= 50000)
            cheia = true;   // a column of mostly distinct values: stop paying for the lookups
        else
            vistos.insert(s);
        return s;
    }
};

// Several members hold raw pointers to rows owned by `linhas`: `vis`, `editada` and
// `alteracoesGuardadas`. Whatever destroys a row must also drop it from these, as limpaLinhas
// does.
struct Dataset::Impl {
    QString nome;
    ConexaoBanco *cx = nullptr;
    QString sql;
    QVariantList params;
    QList<Campo> declarados;
    bool aspas = false;
    QString tabela;
    QStringList chave;
    QStringList gerados;

    bool aberto = false;
    // `campos`, `info`, `exigido` and each row's values are parallel: one position means the same
    // field in all of them.
    QList<Campo> campos;
    QVector<InfoCampo> info;
    // For a query this is set only for declared fields marked required, not for columns that are
    // merely NOT NULL in the database. createDataSet takes it from each field's own flag.
    QVector<bool> exigido;        // checked on post
    QHash<QString, int> porNome; // upper-case name -> position

    // Rows sit behind unique_ptr so that their addresses stay the same when the vector grows; the
    // raw pointers elsewhere depend on that.
    std::vector<std::unique_ptr<Linha>> linhas; // natural order
    std::vector<Linha *> vis;                   // visible rows in index order
    // The change log as guardaAlteracoes() found it: each logged row and a
    // copy of it then.
    std::vector<std::pair<Linha *, Linha>> alteracoesGuardadas;
    // Index into `vis`, not `linhas`; -1 means there is no current row.
    int pos = -1;
    bool fimArq = true, inicioArq = true;

    Estado estado = Estado::Fechado;
    QVector<QVariant> buf;
    Linha *editada = nullptr;
    qint64 proxSeq = 1;

    QString indice;
    bool descendente = false;
    QVector<int> idxCampos;

    // The filter as set (field and value) and, while active, the field's
    // position and the value in the field's type (null: matches no row).
    QString filtroCampo;
    QVariant filtroValor;
    bool filtrado = false;
    // `filtrado` says a filter is wanted; this says it has been resolved against the open fields,
    // so `filtroPosicao` and `filtroAlvo` may be used.
    bool filtroAtivo = false;
    int filtroPosicao = -1;
    QVariant filtroAlvo;

    QString erroAplicacao;
    QVector<qint64> codigosErroAplicacao;
    // Rows of the last write-back that another connection changed or
    // deleted after they were read.
    QVector<ConflitoGravacao> conflitos;
    std::map<int, std::function<void()>> observadores;
    int proxObservador = 1;

    // ------------------------------------------------------------------
    void avisa()
    {
        if (observadores.empty())
            return;
        // Calls go through a copy, since a callback may add or remove observers and would
        // otherwise invalidate the loop. One removed during the round is still called in that
        // round.
        auto copia = observadores;
        for (auto &[id, f] : copia)
            f();
    }

    [[noreturn]] void erroCampo(const QString &c) const
    {
        throw Erro(QStringLiteral("%1: Campo '%2' não encontrado.").arg(nome, c));
    }

    // Names are matched without regard to case; an unknown one gives -1 here, while exigeCampo
    // throws for it.
    int posicaoCampo(const QString &c) const
    {
        auto it = porNome.constFind(c.toUpper());
        return it == porNome.constEnd() ? -1 : it.value();
    }

    int exigeCampo(const QString &c) const
    {
        int i = posicaoCampo(c);
        if (i < 0)
            erroCampo(c);
        return i;
    }

    void checaAberto() const
    {
        if (!aberto)
            throw Erro(QStringLiteral("%1: a tabela não está aberta.").arg(nome));
    }

    // Clears every required flag, so callers set `exigido` after this call, not before. If two
    // fields have the same name apart from case, the later one wins in `porNome`: with ID at 0 and
    // 2, a lookup returns 2.
    void defineCampos(const QList<Campo> &cs, const QVector<InfoCampo> &inf)
    {
        campos = cs;
        info = inf;
        exigido = QVector<bool>(cs.size(), false);
        porNome.clear();
        for (int i = 0; i < campos.size(); ++i)
            porNome.insert(campos[i].nome.toUpper(), i);
    }

    // While a row is edited or inserted, readers get the working buffer, so they see values not
    // yet posted. The pointer holds only until the rows or the buffer change; it is null when
    // there is no current row.
    const QVector<QVariant> *linhaAtual() const
    {
        if (estado == Estado::Editando || estado == Estado::Inserindo)
            return &buf;
        if (pos < 0 || pos >= int(vis.size()))
            return nullptr;
        return &vis[size_t(pos)]->v;
    }

    // --- comparison of two values of one field (nulls first)
    int compara(const QVariant &a, const QVariant &b, int campo) const
    {
        // Two nulls are equal, which a strict ordering needs for sorting. With a descending index
        // the sign is turned, so nulls come last.
        const bool na = nulo(a), nb = nulo(b);
        if (na || nb)
            return na == nb ? 0 : (na ? -1 : 1);
        const Campo &c = campos[campo];
        QString ta, tb;
        // Must come before the switch: decimals are stored as text, and the text comparison at the
        // end would put "10" before "9".
        if (c.decimal)
            return Decimal::compara(textoDe(a, ta), textoDe(b, tb));
        switch (c.tipo) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            return cmp3(a.toLongLong(), b.toLongLong());
        case QMetaType::QDate:
            return cmp3(a.toDate(), b.toDate());
        case QMetaType::QDateTime:
            return cmp3(a.toDateTime(), b.toDateTime());
        case QMetaType::QTime:
            return cmp3(a.toTime(), b.toTime());
        case QMetaType::Bool:
            return cmp3(a.toBool(), b.toBool());
        case QMetaType::QByteArray:
            return cmp3(a.toByteArray(), b.toByteArray());
        default: {
            // Compares by character code, so case counts and "Z" comes before "a".
            int r = textoDe(a, ta).compare(textoDe(b, tb));
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        }
    }

    // The first field that differs decides. The descending flag applies to the whole key, not
    // field by field.
    int comparaChave(const Linha *a, const Linha *b) const
    {
        for (int f : idxCampos) {
            int r = compara(a->v[f], b->v[f], f);
            if (r)
                return descendente ? -r : r;
        }
        return 0;
    }

    // --- conversion of an outside value to a field's type
    QVariant converte(int campo, const QVariant &valor, bool corta = true) const
    {
        if (nulo(valor))
            return {};
        const Campo &c = campos[campo];
        const int id = valor.metaType().id();
        // A date goes through textoData because QVariant's own conversion would write it in ISO
        // form.
        auto textoEntrada = [&]() {
            if (id == QMetaType::QDate)
                return textoData(valor.toDate());
            return valor.toString();
        };
        if (c.decimal) {
            if (id == QMetaType::Double || id == QMetaType::Float)
                return Decimal::deDouble(valor.toDouble());
            const QString t = textoEntrada();
            if (t.trimmed().isEmpty())
                return {};
            QString s;
            if (!Decimal::normaliza(t, s))
                throw ErroConversao(QStringLiteral("'%1' não é um valor numérico válido").arg(t));
            return s;
        }
        switch (c.tipo) {
        case QMetaType::LongLong:
        case QMetaType::Int: {
            // Handled before the text route, where a Bool would become "true" and be refused as a
            // number.
            if (id == QMetaType::Bool)
                return qlonglong(valor.toBool() ? 1 : 0);
            const QString t = textoEntrada().trimmed();
            if (t.isEmpty())
                return {};
            bool ok = false;
            qlonglong n = t.toLongLong(&ok);
            if (!ok) {
                // "12.00" and "12,0" are whole numbers too.
                QString s;
                if (Decimal::normaliza(t, s)) {
                    const qsizetype p = s.indexOf(QLatin1Char('.'));
                    // Accepts a fraction only if it is all zeros. For "12.00" the point is at 2
                    // and the two zeros equal 5 - 2 - 1, so 12 is kept; "12.50" has one zero in
                    // two places and is refused.
                    if (p >= 0 && QStringView(s).mid(p + 1).count(QLatin1Char('0')) == s.size() - p - 1)
                        n = QStringView(s).left(p).toLongLong(&ok);
                }
            }
            if (!ok)
                throw ErroConversao(QStringLiteral("'%1' não é um valor inteiro válido").arg(t));
            return n;
        }
        case QMetaType::QDate: {
            if (id == QMetaType::QDate)
                return valor;
            if (id == QMetaType::QDateTime)
                return valor.toDateTime().date();
            const QString t = valor.toString();
            if (t.trimmed().isEmpty())
                return {};
            QDate d = leData(t);
            if (!d.isValid())
                throw ErroConversao(QStringLiteral("'%1' não é uma data válida").arg(t));
            return d;
        }
        case QMetaType::QDateTime: {
            if (id == QMetaType::QDateTime)
                return valor;
            if (id == QMetaType::QDate)
                return QDateTime(valor.toDate(), QTime(0, 0));
            const QString t = valor.toString().trimmed();
            if (t.isEmpty())
                return {};
            QDateTime dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime::fromString(t, Qt::ISODate);
            if (!dt.isValid()) {
                // Last resort for a text with a date alone, such as 05/03/2024: it becomes
                // midnight of that day.
                QDate d = leData(t);
                if (d.isValid())
                    dt = QDateTime(d, QTime(0, 0));
            }
            if (!dt.isValid())
                throw ErroConversao(QStringLiteral("'%1' não é uma data válida").arg(t));
            return dt;
        }
        case QMetaType::QTime: {
            if (id == QMetaType::QTime)
                return valor;
            const QString t = valor.toString().trimmed();
            if (t.isEmpty())
                return {};
            QTime h = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
            if (!h.isValid())
                h = QTime::fromString(t, QStringLiteral("hh:mm"));
            if (!h.isValid())
                throw ErroConversao(QStringLiteral("'%1' não é uma hora válida").arg(t));
            return h;
        }
        case QMetaType::Bool: {
            if (id == QMetaType::Bool)
                return valor;
            // Going through text lets numbers in as well: 1 and "s" both give true, 0 and "n"
            // false. Other non-blank values, such as 2, throw.
            const QString t = valor.toString().trimmed().toUpper();
            if (t.isEmpty())
                return {};
            if (t == QLatin1String("TRUE") || t == QLatin1String("1") || t == QLatin1String("S") || t == QLatin1String("T"))
                return true;
            if (t == QLatin1String("FALSE") || t == QLatin1String("0") || t == QLatin1String("N") || t == QLatin1String("F"))
                return false;
            throw ErroConversao(QStringLiteral("'%1' não é um valor lógico válido").arg(valor.toString()));
        }
        case QMetaType::QByteArray:
            return valor.toByteArray();
        default: {
            QString t = textoEntrada();
            // Text beyond the field's width is cut without an error; a width of 0 means no limit.
            if (corta && c.tamanho > 0 && t.size() > c.tamanho)
                t.truncate(c.tamanho);
            return t;
        }
        }
    }

    // --- visible rows
    bool passaFiltro(const Linha *l) const
    {
        if (!filtroAtivo)
            return true;
        const QVariant &v = l->v[filtroPosicao];
        // A null equals nothing here, although compara calls two nulls equal; without these tests
        // a target that could not be converted would match the rows with a null.
        return !nulo(v) && !nulo(filtroAlvo) && compara(v, filtroAlvo, filtroPosicao) == 0;
    }

    // The filter's value in the type of `campo`; one the field cannot hold
    // matches no row.
    QVariant alvoFiltro(int campo, const QVariant &valor) const
    {
        try {
            // Converts without cutting. In a field of width 3, a filter on "ABCD" would otherwise
            // become "ABC" and match rows it should not.
            return converte(campo, valor, false);
        } catch (const ErroConversao &) {
            return {};
        }
    }

    // Only resolves the filter; the visible rows change at the next refazVisao. The flag goes up
    // last, so an unknown field name throws with the filter left off.
    void ativaFiltro()
    {
        filtroAtivo = false;
        if (!aberto || !filtrado || filtroCampo.isEmpty())
            return;
        filtroPosicao = exigeCampo(filtroCampo);
        filtroAlvo = alvoFiltro(filtroPosicao, filtroValor);
        filtroAtivo = true;
    }

    void ativaIndice()
    {
        idxCampos.clear();
        if (!aberto || indice.trimmed().isEmpty())
            return;
        // Field names are separated by semicolons, as in "NOME;DATA", the first being the main
        // key. An unknown name throws.
        const QStringList nomes = indice.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &n : nomes)
            idxCampos.push_back(exigeCampo(n.trimmed()));
    }

    void refazVisao()
    {
        // Remembers the current row by address so the cursor can follow it to its new place. If it
        // is no longer shown, the cursor goes to the first row.
        const Linha *atual = (pos >= 0 && pos < int(vis.size())) ? vis[size_t(pos)] : nullptr;
        vis.clear();
        vis.reserve(linhas.size());
        for (auto &l : linhas)
            if (l->visivel() && passaFiltro(l.get()))
                vis.push_back(l.get());
        // A stable sort leaves rows with equal keys in natural order.
        if (!idxCampos.isEmpty())
            std::stable_sort(vis.begin(), vis.end(),
                             [this](const Linha *a, const Linha *b) { return comparaChave(a, b) < 0; });
        pos = -1;
        if (atual) {
            auto it = std::find(vis.begin(), vis.end(), atual);
            if (it != vis.end())
                pos = int(it - vis.begin());
        }
        if (pos < 0)
            pos = vis.empty() ? -1 : 0;
        inicioArq = pos <= 0;
        fimArq = vis.empty();
    }

    // Puts a row in its place among the visible rows (after its equals, so the
    // order stays stable) and returns that place, or -1 when filtered out.
    int colocaNaVisao(Linha *l)
    {
        // `pos` is not adjusted for the inserted row, so the caller has to set it from the
        // returned place. With an index, `l` must not be in `vis` already, since nothing here
        // looks for an earlier entry.
        if (!passaFiltro(l))
            return -1;
        if (idxCampos.isEmpty()) {
            // Natural order: a row sits after every row that precedes it in `linhas`.
            if (vis.empty() || vis.back() == l || isAfterAll(l)) {
                vis.push_back(l);
                return int(vis.size()) - 1;
            }
            // A row from the middle of `linhas` has no cheap way to find its place, so the view is
            // rebuilt. That works only if `linhas` already holds the row, and it may move `pos`.
            refazVisao();
            auto it = std::find(vis.begin(), vis.end(), l);
            return it == vis.end() ? -1 : int(it - vis.begin());
        }
        // Relies on `vis` being sorted by the current index. With keys 10, 20, 20, 30, a new 20
        // goes to position 3, after its equals.
        auto it = std::upper_bound(vis.begin(), vis.end(), l,
                                   [this](const Linha *a, const Linha *b) { return comparaChave(a, b) < 0; });
        it = vis.insert(it, l);
        return int(it - vis.begin());
    }

    bool isAfterAll(const Linha *l) const { return !linhas.empty() && linhas.back().get() == l; }

    // The row stays in `linhas`, and `pos` is left as it was, so it may now point at the next row
    // or past the end.
    void tiraDaVisao(const Linha *l)
    {
        auto it = std::find(vis.begin(), vis.end(), l);
        if (it != vis.end())
            vis.erase(it);
    }

    void vaiPara(int p)
    {
        if (vis.empty()) {
            pos = -1;
            inicioArq = fimArq = true;
            return;
        }
        // A target out of range goes to the nearest row: 7 among five rows gives 4. Both end flags
        // are then cleared, even on the first or last row.
        pos = std::clamp(p, 0, int(vis.size()) - 1);
        inicioArq = false;
        fimArq = false;
    }

    // Leaves the field definitions and any open cursor alone; open() and close() reset the cursor
    // themselves.
    void limpaLinhas()
    {
        alteracoesGuardadas.clear();
        linhas.clear();
        vis.clear();
        pos = -1;
        inicioArq = fimArq = true;
        editada = nullptr;
        buf.clear();
    }

    // --- reading a query
    // The open cursor of a query being read: column kinds and the texts
    // shared between rows.
    struct Leitura {
        std::unique_ptr<ComandoBanco> q;
        QVector<InfoCampo> inf;
        // One per column, in the order of `inf`. Sequential reading marks them all full from the
        // start, as its rows are not kept.
        std::vector<Reserva> reservas;
    };
    bool sequencial = false;
    std::unique_ptr<Leitura> leitura;   // kept open only by a sequential table
    std::unique_ptr<ComandoBanco> cursorPronto;   // executed elsewhere, read by the next open
    // Since the single row is always at position 0, this count is what tells the first row of the
    // result from later ones.
    qint64 lidasSequencial = 0;
    // Appends to `linhas` without emptying it, so open() clears the rows before each attempt,
    // including a repeat after a lost connection.
    void leConsulta();
    std::unique_ptr<Leitura> abreCursor();
    // Appends to the cursor's `inf`, so it runs once per cursor and before any leLinha, which
    // takes its number of columns from there.
    QList<Campo> descreveResultado(Leitura &lei) const;
    void aplicaDeclarados(QList<Campo> &cs) const;
    void leLinha(Leitura &l, Linha &linha, const Linha *anterior, bool emCima);
    // Pointers to the previous row do not survive this call: the row is overwritten, replaced, or
    // destroyed at the end of the result.
    void leProximaSequencial();

    // --- writing back
    struct Comando;
    // A declaration is enough here, even for members returning these types by value; the full
    // definition is needed only where such members are defined or called.
    struct Gravacao;
    int aplica(TransacaoBanco *tr = nullptr);
    std::vector<Linha *> logAlteracoes() const;
    Gravacao preparaGravacao();
    void resolveTabela(Gravacao &g) const;
    QVector<int> indicesCampos(const QStringList &nomes) const;
    QString nomeColuna(const QString &n) const;
    QString marcador(int i) const;
    bool daTabela(const Gravacao &g, int i) const;
    Comando comandoLinha(const Gravacao &g, const Linha *l) const;
    Comando comandoInsercao(const Gravacao &g, const Linha *l) const;
    Comando comandoAlteracao(const Gravacao &g, const Linha *l) const;
    void clausulaOnde(const Gravacao &g, const Linha *l, Comando &c, const QVector<int> &conferidas = {}) const;
    QVector<int> colunasConferiveis(const Gravacao &g) const;
    QVector<int> chavePrimaria(const Gravacao &g) const;
    QVector<int> colunasMudadas(const Gravacao &g, const Linha *l) const;
    bool diagnosticaConflito(Gravacao &g, Linha *l);
    void gravaLinha(Gravacao &g, Linha *l);
    bool executaComando(Gravacao &g, Linha *l, const Comando &c);
    void assumeGravacao(const Gravacao &g);
};
