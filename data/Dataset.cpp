#include "data/Dataset.h"

#include "config/Erro.h"
#include "data/ConexaoBanco.h"
#include "data/Decimal.h"
#include "data/ExpressaoFiltro.h"
#include "data/PacoteXml.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// Firebird's SQL type codes as the QIBASE driver reports them in
// QSqlField::typeID() (the lowest bit marks a nullable column).
enum TipoFirebird {
    FbVarying = 448,
    FbTexto = 452,
    FbDouble = 480,
    FbFloat = 482,
    FbDFloat = 530,
    FbTimestamp = 510,
    FbBlob = 520,
    FbHora = 560,
    FbData = 570,
    FbLong = 496,
    FbShort = 500,
    FbInt64 = 580,
    FbLogico = 32764,
};

// With the connection character set UTF8 the client describes text lengths
// in bytes, four per character.
constexpr int BytesPorCaractere = 4;

// The driver hands scaled NUMERIC/DECIMAL values over as double; below this
// magnitude (in units of the last decimal place) the scaled integer is
// recovered exactly from it.
constexpr double LimiteExato = 1e15;

enum class Origem { Memoria, Texto, TextoFixo, Inteiro, Decimal, Flutuante, Data, DataHora, Hora, Blob, Logico, Outro };

struct InfoCampo {
    Origem origem = Origem::Memoria;
    int escala = 0; // decimal places of a NUMERIC/DECIMAL column
};

struct Linha {
    enum class St : quint8 { Lida, Inserida, Alterada, Excluida, Descartada };
    QVector<QVariant> v;
    QVector<QVariant> orig; // values as read, kept from the first change on
    St st = St::Lida;
    qint64 seq = 0;         // position in the change log
    bool visivel() const { return st == St::Lida || st == St::Inserida || st == St::Alterada; }
};

inline bool nulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

inline const QString &textoDe(const QVariant &v, QString &tmp)
{
    if (v.metaType().id() == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    tmp = v.toString();
    return tmp;
}

QString textoData(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QDate leData(const QString &t)
{
    const QString s = t.trimmed();
    QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(s.left(10), Qt::ISODate);
    return d;
}

template <typename T> int cmp3(const T &a, const T &b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Keyword FROM at parenthesis depth 0, outside quotes and comments; returns
// the name that follows it (quotes removed; `entreAspas` tells).
QString primeiraTabela(const QString &sql, bool &entreAspas)
{
    entreAspas = false;
    const qsizetype n = sql.size();
    int nivel = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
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
                entreAspas = true;
                return sql.mid(j + 1, k - j - 1);
            }
            qsizetype k = j;
            while (k < n && (sql[k].isLetterOrNumber() || sql[k] == QLatin1Char('_') || sql[k] == QLatin1Char('$')))
                ++k;
            return sql.mid(j, k - j).toUpper();
        }
    }
    return {};
}

} // namespace

// Keeps one copy of each short text seen in a column while a result is read.
struct Reserva {
    QSet<QString> vistos;
    bool cheia = false;

    QString compartilha(QString s)
    {
        if (cheia || s.size() > 120)
            return s;
        const auto it = vistos.constFind(s);
        if (it != vistos.cend())
            return *it;
        if (vistos.size() >= 50000)
            cheia = true;   // a column of mostly distinct values: stop paying for the lookups
        else
            vistos.insert(s);
        return s;
    }
};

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
    QList<Campo> campos;
    QVector<InfoCampo> info;
    QVector<bool> exigido;        // checked on post
    QHash<QString, int> porNome; // upper-case name -> position

    std::vector<std::unique_ptr<Linha>> linhas; // natural order
    std::vector<Linha *> vis;                   // visible rows in index order
    int pos = -1;
    bool fimArq = true, inicioArq = true;

    Estado estado = Estado::Fechado;
    QVector<QVariant> buf;
    Linha *editada = nullptr;
    qint64 proxSeq = 1;

    QString indice;
    bool descendente = false;
    QVector<int> idxCampos;

    QString filtroTexto;
    bool filtrado = false;
    std::unique_ptr<ExpressaoFiltro> filtro;
    bool filtroAtivo = false;

    QString erroAplicacao;
    std::map<int, std::function<void()>> observadores;
    int proxObservador = 1;

    // ------------------------------------------------------------------
    void avisa()
    {
        if (observadores.empty())
            return;
        auto copia = observadores;
        for (auto &[id, f] : copia)
            f();
    }

    [[noreturn]] void erroCampo(const QString &c) const
    {
        throw Erro(QStringLiteral("%1: Campo '%2' não encontrado.").arg(nome, c));
    }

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

    void defineCampos(const QList<Campo> &cs, const QVector<InfoCampo> &inf)
    {
        campos = cs;
        info = inf;
        exigido = QVector<bool>(cs.size(), false);
        porNome.clear();
        for (int i = 0; i < campos.size(); ++i)
            porNome.insert(campos[i].nome.toUpper(), i);
    }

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
        const bool na = nulo(a), nb = nulo(b);
        if (na || nb)
            return na == nb ? 0 : (na ? -1 : 1);
        const Campo &c = campos[campo];
        QString ta, tb;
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
            int r = textoDe(a, ta).compare(textoDe(b, tb));
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        }
    }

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
        return filtro->avalia([&](int campo, const QVariant &lit) -> std::optional<int> {
            const QVariant &v = l->v[campo];
            if (nulo(v))
                return std::nullopt;
            if (nulo(lit))
                return std::nullopt;
            return compara(v, lit, campo);
        });
    }

    void resolveFiltro(ExpressaoFiltro &f)
    {
        f.resolve([this](const QString &c) { return posicaoCampo(c); },
                  [this](int campo, const QString &literal, bool) -> QVariant {
                      try {
                          return converte(campo, literal, false);
                      } catch (const ErroConversao &) {
                          // A literal that the field cannot hold matches no value:
                          // compare it as text instead.
                          return literal;
                      }
                  });
    }

    void ativaFiltro()
    {
        filtroAtivo = false;
        if (!aberto || !filtrado || !filtro)
            return;
        resolveFiltro(*filtro);
        filtroAtivo = true;
    }

    void ativaIndice()
    {
        idxCampos.clear();
        if (!aberto || indice.trimmed().isEmpty())
            return;
        const QStringList nomes = indice.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &n : nomes)
            idxCampos.push_back(exigeCampo(n.trimmed()));
    }

    void refazVisao()
    {
        const Linha *atual = (pos >= 0 && pos < int(vis.size())) ? vis[size_t(pos)] : nullptr;
        vis.clear();
        vis.reserve(linhas.size());
        for (auto &l : linhas)
            if (l->visivel() && passaFiltro(l.get()))
                vis.push_back(l.get());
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
        if (!passaFiltro(l))
            return -1;
        if (idxCampos.isEmpty()) {
            // Natural order: a row sits after every row that precedes it in `linhas`.
            if (vis.empty() || vis.back() == l || isAfterAll(l)) {
                vis.push_back(l);
                return int(vis.size()) - 1;
            }
            refazVisao();
            auto it = std::find(vis.begin(), vis.end(), l);
            return it == vis.end() ? -1 : int(it - vis.begin());
        }
        auto it = std::upper_bound(vis.begin(), vis.end(), l,
                                   [this](const Linha *a, const Linha *b) { return comparaChave(a, b) < 0; });
        it = vis.insert(it, l);
        return int(it - vis.begin());
    }

    bool isAfterAll(const Linha *l) const { return !linhas.empty() && linhas.back().get() == l; }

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
        pos = std::clamp(p, 0, int(vis.size()) - 1);
        inicioArq = false;
        fimArq = false;
    }

    void limpaLinhas()
    {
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
        std::unique_ptr<QSqlQuery> q;
        QVector<InfoCampo> inf;
        QVector<int> largura;     // declared characters of CHAR columns
        std::vector<Reserva> reservas;
    };
    bool sequencial = false;
    std::unique_ptr<Leitura> leitura;   // kept open only by a sequential table
    qint64 lidasSequencial = 0;
    void leConsulta();
    std::unique_ptr<Linha> leLinha(Leitura &l);
    void leProximaSequencial();
    int aplica();
};

// ---------------------------------------------------------------------------

Dataset::Dataset(const QString &nome) : d(new Impl)
{
    d->nome = nome;
}

Dataset::~Dataset() = default;

QString Dataset::nome() const { return d->nome; }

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

void Dataset::Impl::leConsulta()
{
    if (!cx)
        throw ErroBanco(QStringLiteral("%1: nenhuma conexão definida.").arg(nome));
    if (!cx->conectada())
        cx->abre();
    auto lei = std::make_unique<Leitura>();
    lei->q = std::make_unique<QSqlQuery>(cx->db());
    QSqlQuery &q = *lei->q;
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.prepare(sql))
        throw ErroBanco(q.lastError().databaseText().trimmed().isEmpty() ? q.lastError().text()
                                                                          : q.lastError().databaseText().trimmed());
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw ErroBanco(q.lastError().databaseText().trimmed().isEmpty() ? q.lastError().text()
                                                                          : q.lastError().databaseText().trimmed());

    const QSqlRecord rec = q.record();
    QList<Campo> cs;
    QVector<InfoCampo> &inf = lei->inf;
    QVector<int> &largura = lei->largura;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        Campo c;
        InfoCampo ic;
        c.nome = f.name();
        c.obrigatorio = f.requiredStatus() == QSqlField::Required;
        const int tipo = f.typeID() & ~1;
        int larg = 0;
        switch (tipo) {
        case FbTexto:
        case FbVarying:
            ic.origem = tipo == FbTexto ? Origem::TextoFixo : Origem::Texto;
            c.tipo = QMetaType::QString;
            c.tamanho = f.length() > 0 ? int(f.length()) / BytesPorCaractere : 0;
            larg = c.tamanho;
            break;
        case FbShort:
        case FbLong:
        case FbInt64:
            if (f.precision() > 0) {
                ic.origem = Origem::Decimal;
                ic.escala = f.precision();
                c.tipo = QMetaType::QString;
                c.decimal = true;
            } else {
                ic.origem = Origem::Inteiro;
                c.tipo = QMetaType::LongLong;
            }
            break;
        case FbDouble:
        case FbFloat:
        case FbDFloat:
            ic.origem = Origem::Flutuante;
            c.tipo = QMetaType::QString;
            c.decimal = true;
            break;
        case FbData:
            ic.origem = Origem::Data;
            c.tipo = QMetaType::QDate;
            break;
        case FbTimestamp:
            ic.origem = Origem::DataHora;
            c.tipo = QMetaType::QDate;
            break;
        case FbHora:
            ic.origem = Origem::Hora;
            c.tipo = QMetaType::QTime;
            break;
        case FbBlob:
            ic.origem = Origem::Blob;
            c.tipo = QMetaType::QString;
            break;
        case FbLogico:
            ic.origem = Origem::Logico;
            c.tipo = QMetaType::Bool;
            break;
        default:
            ic.origem = Origem::Outro;
            c.tipo = QMetaType::Type(f.metaType().id());
            break;
        }
        cs.push_back(c);
        inf.push_back(ic);
        largura.push_back(larg);
    }
    // Declared fields must be in the result; they lend it type, width and the
    // required flag.
    for (const Campo &dc : declarados) {
        int achado = -1;
        for (int i = 0; i < cs.size(); ++i)
            if (cs[i].nome.compare(dc.nome, Qt::CaseInsensitive) == 0) {
                achado = i;
                break;
            }
        if (achado < 0)
            throw ErroBanco(QStringLiteral("%1: Campo '%2' não encontrado.").arg(nome, dc.nome));
        Campo &c = cs[achado];
        if (dc.tamanho > 0)
            c.tamanho = dc.tamanho;
        c.obrigatorio = c.obrigatorio || dc.obrigatorio;
    }
    defineCampos(cs, inf);
    for (const Campo &dc : declarados)
        if (dc.obrigatorio)
            exigido[posicaoCampo(dc.nome)] = true;

    // Result rows repeat the same texts column after column (names, codes,
    // sides, amounts): one shared copy per distinct value saves most of the
    // memory of a large source. A sequential table drops its rows at once:
    // nothing to share.
    lei->reservas.resize(size_t(cs.size()));
    if (sequencial) {
        for (Reserva &r : lei->reservas)
            r.cheia = true;
        leitura = std::move(lei);
        lidasSequencial = 0;
        leProximaSequencial();
        return;
    }
    while (q.next())
        linhas.push_back(leLinha(*lei));
}

std::unique_ptr<Linha> Dataset::Impl::leLinha(Leitura &lei)
{
    QSqlQuery &q = *lei.q;
    const QVector<InfoCampo> &inf = lei.inf;
    const QVector<int> &largura = lei.largura;
    std::vector<Reserva> &reservas = lei.reservas;
    const int n = inf.size();
    auto l = std::make_unique<Linha>();
    l->v.resize(n);
    for (int i = 0; i < n; ++i) {
        if (q.isNull(i))
            continue;
        const QVariant bruto = q.value(i);
        QVariant &v = l->v[i];
        switch (inf[i].origem) {
        case Origem::TextoFixo: {
            // CHAR values come padded to the byte length: cut to the
            // declared characters, but never drop anything but blanks.
            QString s = bruto.toString();
            const int larg = largura[i];
            if (larg > 0 && s.size() > larg) {
                qsizetype fim = s.size();
                while (fim > larg && s[fim - 1] == QLatin1Char(' '))
                    --fim;
                s.truncate(fim);
            }
            v = reservas[i].compartilha(std::move(s));
            break;
        }
        case Origem::Texto:
            v = reservas[i].compartilha(bruto.toString());
            break;
        case Origem::Inteiro:
            v = bruto.toLongLong();
            break;
        case Origem::Decimal: {
            const double dv = bruto.toDouble();
            const double escalado = dv * std::pow(10.0, inf[i].escala);
            if (!(std::fabs(escalado) < LimiteExato))
                throw ErroConversao(QStringLiteral("%1: o valor %2 do campo '%3' excede a faixa de leitura exata.")
                                        .arg(nome, QString::number(dv, 'f', inf[i].escala), campos[i].nome));
            v = reservas[i].compartilha(Decimal::deEscalado(std::llround(escalado), inf[i].escala));
            break;
        }
        case Origem::Flutuante:
            v = Decimal::deDouble(bruto.toDouble());
            break;
        case Origem::Data:
            v = bruto.toDate();
            break;
        case Origem::DataHora:
            v = bruto.toDateTime().date();
            break;
        case Origem::Hora:
            v = bruto.toTime();
            break;
        case Origem::Blob: {
            const QByteArray b = bruto.toByteArray();
            auto dec = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString s = dec(b);
            if (dec.hasError())
                v = b;
            else
                v = s;
            break;
        }
        case Origem::Logico:
            v = bruto.toBool();
            break;
        default:
            v = bruto;
            break;
        }
    }
    return l;
}

void Dataset::Impl::leProximaSequencial()
{
    linhas.clear();
    vis.clear();
    if (leitura && leitura->q->next()) {
        linhas.push_back(leLinha(*leitura));
        vis.push_back(linhas.back().get());
        ++lidasSequencial;
        pos = 0;
        fimArq = false;
        inicioArq = lidasSequencial == 1;
        return;
    }
    leitura.reset();   // the cursor ends with the result
    pos = -1;
    fimArq = true;
}

void Dataset::open()
{
    if (d->aberto)
        return;
    d->limpaLinhas();
    d->leConsulta();
    d->aberto = true;
    d->estado = Estado::Navegando;
    d->erroAplicacao.clear();
    try {
        d->ativaIndice();
        d->ativaFiltro();
    } catch (...) {
        close();
        throw;
    }
    d->refazVisao();
    first();
    d->avisa();
}

void Dataset::close()
{
    d->leitura.reset();
    d->limpaLinhas();
    d->aberto = false;
    d->estado = Estado::Fechado;
    d->filtroAtivo = false;
    d->idxCampos.clear();
    d->avisa();
}

bool Dataset::isOpen() const { return d->aberto; }

void Dataset::createDataSet(const QList<Campo> &campos)
{
    close();
    QVector<InfoCampo> inf(campos.size());
    d->defineCampos(campos, inf);
    for (int i = 0; i < campos.size(); ++i)
        d->exigido[i] = campos[i].obrigatorio;
    for (Campo &c : d->campos)
        if (c.decimal)
            c.tipo = QMetaType::QString;
    d->aberto = true;
    d->estado = Estado::Navegando;
    d->ativaIndice();
    d->ativaFiltro();
    d->refazVisao();
    d->avisa();
}

void Dataset::loadFromFile(const QString &arquivoXml)
{
    PacoteXml p = LePacoteXml(arquivoXml);
    createDataSet(p.campos);
    d->linhas.reserve(size_t(p.linhas.size()));
    for (auto &valores : p.linhas) {
        auto l = std::make_unique<Linha>();
        l->v = std::move(valores);
        l->v.resize(d->campos.size());
        d->linhas.push_back(std::move(l));
    }
    d->refazVisao();
    first();
    d->avisa();
}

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
    if (d->aberto && b != d->sequencial)
        throw Erro(QStringLiteral("%1: a leitura sequencial muda só com a tabela fechada.").arg(d->nome));
    d->sequencial = b;
}

bool Dataset::sequencial() const { return d->sequencial; }
bool Dataset::isEmpty() const { return d->vis.empty() && d->estado != Estado::Inserindo; }

void Dataset::first()
{
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        post();
    d->vaiPara(0);
    d->inicioArq = true;
    d->fimArq = d->vis.empty();
}

void Dataset::next()
{
    if (d->sequencial) {
        if (!d->fimArq)
            d->leProximaSequencial();
        return;
    }
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        post();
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
    const QVector<QVariant> *l = d->linhaAtual();
    if (!l)
        return {};
    return (*l)[campo];
}

bool Dataset::isNull(const QString &campo) const { return nulo(value(campo)); }

namespace {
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
    d->buf = QVector<QVariant>(d->campos.size());
    d->editada = nullptr;
    d->estado = Estado::Inserindo;
}

void Dataset::edit()
{
    d->checaAberto();
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        return;
    if (d->pos < 0 || d->pos >= int(d->vis.size()))
        throw Erro(QStringLiteral("%1: não há registro para alterar.").arg(d->nome));
    d->editada = d->vis[size_t(d->pos)];
    d->buf = d->editada->v;
    d->estado = Estado::Editando;
}

void Dataset::setValue(const QString &campo, const QVariant &valor)
{
    const int i = d->exigeCampo(campo);
    if (d->estado != Estado::Editando && d->estado != Estado::Inserindo)
        throw Erro(QStringLiteral("%1: a tabela não está em modo de edição ou inclusão.").arg(d->nome));
    d->buf[i] = d->converte(i, valor);
}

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
        nova->seq = d->proxSeq++;
        l = nova.get();
        d->linhas.push_back(std::move(nova));
    } else {
        l = d->editada;
        bool mudou = false;
        for (int i = 0; i < d->campos.size() && !mudou; ++i)
            mudou = nulo(l->v[i]) != nulo(d->buf[i]) || d->compara(l->v[i], d->buf[i], i) != 0;
        if (mudou && d->cx && l->st == Linha::St::Lida) {
            l->orig = l->v;
            l->st = Linha::St::Alterada;
            l->seq = d->proxSeq++;
        }
        l->v = std::move(d->buf);
    }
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
        if (!novo) {
            if (d->pos >= 0 && d->pos < int(d->vis.size()) && d->vis[size_t(d->pos)] == l)
                d->vis.erase(d->vis.begin() + d->pos);
            else
                d->tiraDaVisao(l);
        }
        p = d->colocaNaVisao(l);
    }
    d->vaiPara(p >= 0 ? p : d->pos);
    d->avisa();
}

void Dataset::cancel()
{
    if (d->estado != Estado::Editando && d->estado != Estado::Inserindo)
        return;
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
    if (!d->cx || l->st == Linha::St::Inserida) {
        l->st = Linha::St::Descartada;
    } else {
        if (l->st == Linha::St::Lida)
            l->orig = l->v;
        l->st = Linha::St::Excluida;
        l->seq = d->proxSeq++;
    }
    const int p = d->pos;
    d->vis.erase(d->vis.begin() + p);
    d->vaiPara(p);
    d->avisa();
}

int Dataset::changeCount() const
{
    int n = 0;
    for (const auto &l : d->linhas)
        if (l->st == Linha::St::Inserida || l->st == Linha::St::Alterada || l->st == Linha::St::Excluida)
            ++n;
    return n;
}

void Dataset::cancelUpdates()
{
    cancel();
    for (auto &l : d->linhas) {
        switch (l->st) {
        case Linha::St::Inserida:
            l->st = Linha::St::Descartada;
            break;
        case Linha::St::Alterada:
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

QString Dataset::erroAplicacao() const { return d->erroAplicacao; }

// --- writing back -----------------------------------------------------------

namespace {
struct Comando {
    QString sql;
    QVariantList valores;
};
} // namespace

int Dataset::Impl::aplica()
{
    std::vector<Linha *> log;
    for (auto &l : linhas)
        if (l->st == Linha::St::Inserida || l->st == Linha::St::Alterada || l->st == Linha::St::Excluida)
            log.push_back(l.get());
    if (log.empty())
        return 0;
    if (!cx)
        throw Erro(QStringLiteral("%1: tabela sem conexão não pode gravar alterações.").arg(nome));
    std::sort(log.begin(), log.end(), [](const Linha *a, const Linha *b) { return a->seq < b->seq; });

    bool tabelaAspas = false;
    QString tab = tabela.trimmed();
    if (tab.isEmpty())
        tab = primeiraTabela(sql, tabelaAspas);
    else if (tab.startsWith(QLatin1Char('"')) && tab.endsWith(QLatin1Char('"')) && tab.size() > 1) {
        tab = tab.mid(1, tab.size() - 2);
        tabelaAspas = true;
    } else {
        tab = tab.toUpper();
    }
    if (tab.isEmpty())
        throw Erro(QStringLiteral("%1: não foi possível determinar a tabela a atualizar.").arg(nome));
    if (!cx->conectada())
        cx->abre();

    // Only columns of the table are written or compared (a query may carry
    // expressions and columns of other tables).
    const QSqlRecord colunasTabela = cx->db().record(tab);
    auto daTabela = [&](int i) {
        if (colunasTabela.isEmpty())
            return true;
        return colunasTabela.indexOf(campos[i].nome) >= 0;
    };
    auto nomeColuna = [&](const QString &n) {
        return aspas ? QLatin1Char('"') + QString(n).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"') : n;
    };
    const QString nomeTabela = (aspas || tabelaAspas)
                                   ? QLatin1Char('"') + QString(tab).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"')
                                   : tab;
    // A decimal travels as its text and becomes the column's exact type in the
    // database, never a binary floating-point value.
    auto marcador = [&](int i) {
        if (info[i].origem == Origem::Decimal)
            return QStringLiteral("CAST(CAST(? AS VARCHAR(40)) AS NUMERIC(18,%1))").arg(info[i].escala);
        return QStringLiteral("?");
    };
    auto comparavel = [&](int i) { return daTabela(i) && info[i].origem != Origem::Blob; };

    QVector<int> chaves;
    for (const QString &k : chave) {
        int i = posicaoCampo(k.trimmed());
        if (i < 0)
            erroCampo(k);
        chaves.push_back(i);
    }

    auto onde = [&](const Linha *l, Comando &c) {
        QStringList partes;
        const QVector<QVariant> &o = l->orig;
        auto uma = [&](int i) {
            QString col = nomeColuna(campos[i].nome);
            if (info[i].origem == Origem::DataHora)
                col = QStringLiteral("CAST(%1 AS DATE)").arg(col);
            if (nulo(o[i])) {
                partes << col + QStringLiteral(" IS NULL");
            } else {
                partes << col + QStringLiteral(" = ") + marcador(i);
                c.valores << o[i];
            }
        };
        if (!chaves.isEmpty()) {
            for (int i : chaves)
                uma(i);
        } else {
            for (int i = 0; i < campos.size(); ++i)
                if (comparavel(i))
                    uma(i);
        }
        if (partes.isEmpty())
            throw Erro(QStringLiteral("%1: nenhuma coluna para localizar o registro em %2.").arg(nome, tab));
        c.sql += QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
    };

    QVector<int> idxGerados;
    for (const QString &g : gerados) {
        int i = posicaoCampo(g.trimmed());
        if (i < 0)
            erroCampo(g);
        idxGerados.push_back(i);
    }
    QStringList colunasGeradas;
    for (int i : idxGerados)
        colunasGeradas << nomeColuna(campos[i].nome);
    // Values the database gave to inserted rows, taken over once final.
    std::vector<std::pair<Linha *, QVariantList>> devolvidos;

    const bool transacaoPropria = !cx->emTransacao();
    if (transacaoPropria)
        cx->iniciaTransacao();

    std::vector<Linha *> gravadas;
    int falhas = 0;
    erroAplicacao.clear();
    try {
        QSqlQuery sp(cx->db());
        for (Linha *l : log) {
            Comando c;
            if (l->st == Linha::St::Inserida) {
                QStringList cols, marcas;
                for (int i = 0; i < campos.size(); ++i)
                    if (daTabela(i) && !nulo(l->v[i])) {
                        cols << nomeColuna(campos[i].nome);
                        marcas << marcador(i);
                        c.valores << l->v[i];
                    }
                c.sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(nomeTabela)
                                       : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(nomeTabela, cols.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
                if (!colunasGeradas.isEmpty())
                    c.sql += QStringLiteral(" RETURNING ") + colunasGeradas.join(QStringLiteral(", "));
            } else if (l->st == Linha::St::Alterada) {
                QStringList sets;
                for (int i = 0; i < campos.size(); ++i) {
                    if (!daTabela(i))
                        continue;
                    const bool igual = nulo(l->v[i]) == nulo(l->orig[i]) && compara(l->v[i], l->orig[i], i) == 0;
                    if (igual)
                        continue;
                    sets << nomeColuna(campos[i].nome) + QStringLiteral(" = ") + marcador(i);
                    c.valores << l->v[i];
                }
                if (sets.isEmpty()) {
                    gravadas.push_back(l);
                    continue;
                }
                c.sql = QStringLiteral("UPDATE %1 SET %2").arg(nomeTabela, sets.join(QStringLiteral(", ")));
                onde(l, c);
            } else {
                c.sql = QStringLiteral("DELETE FROM %1").arg(nomeTabela);
                onde(l, c);
            }

            // Each row under a savepoint: a row that fails leaves nothing behind.
            if (!sp.exec(QStringLiteral("SAVEPOINT TCMPA_LINHA")))
                throw ErroBanco(sp.lastError().databaseText().trimmed().isEmpty() ? sp.lastError().text()
                                                                                   : sp.lastError().databaseText().trimmed());
            QSqlQuery q(cx->db());
            bool ok = q.prepare(c.sql);
            if (ok) {
                for (const QVariant &v : c.valores)
                    q.addBindValue(v);
                ok = q.exec();
            }
            const bool devolve = ok && l->st == Linha::St::Inserida && !colunasGeradas.isEmpty();
            if (devolve) {
                // INSERT ... RETURNING yields one row with the stored values.
                QVariantList vals;
                if (q.next())
                    for (int k = 0; k < idxGerados.size(); ++k)
                        vals << q.value(k);
                devolvidos.emplace_back(l, vals);
            }
            if (ok && !devolve && q.numRowsAffected() != 1) {
                ok = false;
                erroAplicacao = q.numRowsAffected() == 0
                                    ? QStringLiteral("O registro não foi encontrado ou foi alterado por outro usuário.")
                                    : QStringLiteral("Mais de um registro corresponde ao registro alterado.");
            } else if (!ok) {
                erroAplicacao = q.lastError().databaseText().trimmed().isEmpty() ? q.lastError().text()
                                                                                  : q.lastError().databaseText().trimmed();
            }
            q.finish();
            if (ok) {
                gravadas.push_back(l);
            } else {
                ++falhas;
                sp.exec(QStringLiteral("ROLLBACK TO SAVEPOINT TCMPA_LINHA"));
            }
        }
        sp.finish();
        if (transacaoPropria)
            cx->commit();
    } catch (...) {
        if (transacaoPropria)
            cx->rollback();
        throw;
    }

    // Inside the caller's transaction a failure means it will roll back: then
    // nothing written is final and every change stays in the log.
    if (!transacaoPropria && falhas > 0)
        return falhas;
    for (auto &[l, vals] : devolvidos)
        for (int k = 0; k < vals.size() && k < idxGerados.size(); ++k)
            l->v[idxGerados[k]] = converte(idxGerados[k], vals[k]);
    for (Linha *l : gravadas) {
        if (l->st == Linha::St::Excluida)
            l->st = Linha::St::Descartada;
        else
            l->st = Linha::St::Lida;
        l->orig.clear();
    }
    return falhas;
}

int Dataset::applyUpdates()
{
    d->checaAberto();
    post();
    const int r = d->aplica();
    d->avisa();
    return r;
}

// --- index, search, filter ----------------------------------------------------

void Dataset::setIndexFieldNames(const QString &campos, bool descendente)
{
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        post();
    const QString antes = d->indice;
    const bool descAntes = d->descendente;
    d->indice = campos;
    d->descendente = descendente;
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
            if (r)
                return d->descendente ? -r : r;
        }
        return 0;
    };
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
    for (size_t i = 0; i < d->vis.size(); ++i) {
        const QVariant &v = d->vis[i]->v[f];
        if (nulo(v) == nulo(alvo) && d->compara(v, alvo, f) == 0) {
            d->vaiPara(int(i));
            return true;
        }
    }
    return false;
}

void Dataset::setFilter(const QString &expressao)
{
    std::unique_ptr<ExpressaoFiltro> novo;
    if (!expressao.trimmed().isEmpty()) {
        novo = std::make_unique<ExpressaoFiltro>(expressao);
        if (d->aberto && d->filtrado)
            d->resolveFiltro(*novo); // an unknown field fails here, leaving the old filter
    }
    if (d->estado == Estado::Editando || d->estado == Estado::Inserindo)
        post();
    d->filtro = std::move(novo);
    d->filtroTexto = expressao;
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

QString Dataset::filter() const { return d->filtroTexto; }
bool Dataset::filtered() const { return d->filtrado; }

// --- views --------------------------------------------------------------------

QVariant Dataset::valorEm(int linha, int campo) const
{
    if (linha < 0 || linha >= int(d->vis.size()) || campo < 0 || campo >= d->campos.size())
        return {};
    if (d->estado == Estado::Editando && d->pos == linha)
        return d->buf[campo];
    return d->vis[size_t(linha)]->v[campo];
}

int Dataset::adicionaObservador(std::function<void()> aoMudar)
{
    const int id = d->proxObservador++;
    d->observadores[id] = std::move(aoMudar);
    return id;
}

void Dataset::removeObservador(int id) { d->observadores.erase(id); }
