// Dataset: reading a query or a data packet into rows, at once or a row at a
// time (sequential reading).

#include "data/DatasetImpl.h"

#include "data/ConexaoPerdida.h"

#include <ibase.h>

std::unique_ptr<ComandoBanco> PreparaCursor(ConexaoBanco &cx, const QString &sql, const QVariantList &parametros)
{
    if (!cx.conectada())
        cx.abre();
    return std::make_unique<ComandoBanco>(cx, sql, parametros);
}

// Runs the query with its parameters and leaves the cursor before the first
// row; a cursor handed over ready (Dataset::abreComCursor) is taken as it is.
std::unique_ptr<Dataset::Impl::Leitura> Dataset::Impl::abreCursor()
{
    auto lei = std::make_unique<Leitura>();
    if (cursorPronto) {
        lei->q = std::move(cursorPronto);
        return lei;
    }
    if (!cx)
        throw ErroBanco(QStringLiteral("%1: nenhuma conexão definida.").arg(nome));
    lei->q = PreparaCursor(*cx, sql, params);
    lei->q->executa();
    return lei;
}

// A result column as a field: its type, width and how its values are read.
static void descreveColuna(const ColunaBanco &f, Dataset::Campo &c, InfoCampo &ic)
{
    c.nome = f.nome;
    c.obrigatorio = !f.anulavel;
    switch (f.tipo) {
    case SQL_TEXT:
    case SQL_VARYING:
        ic.origem = f.tipo == SQL_TEXT ? Origem::TextoFixo : Origem::Texto;
        c.tipo = QMetaType::QString;
        c.tamanho = f.caracteres;
        break;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (f.decimal()) {
            ic.origem = Origem::Decimal;
            ic.escala = f.escala;
            c.tipo = QMetaType::QString;
            c.decimal = true;
        } else {
            ic.origem = Origem::Inteiro;
            c.tipo = QMetaType::LongLong;
        }
        break;
    case SQL_DOUBLE:
    case SQL_FLOAT:
    case SQL_D_FLOAT:
        ic.origem = Origem::Flutuante;
        c.tipo = QMetaType::QString;
        c.decimal = true;
        break;
    case SQL_TYPE_DATE:
        ic.origem = Origem::Data;
        c.tipo = QMetaType::QDate;
        break;
    case SQL_TIMESTAMP:
        ic.origem = Origem::DataHora;
        c.tipo = QMetaType::QDate;
        break;
    case SQL_TYPE_TIME:
        ic.origem = Origem::Hora;
        c.tipo = QMetaType::QTime;
        break;
    case SQL_BLOB:
        ic.origem = Origem::Blob;
        c.tipo = QMetaType::QString;
        break;
    case SQL_BOOLEAN:
        ic.origem = Origem::Logico;
        c.tipo = QMetaType::Bool;
        break;
    default:
        ic.origem = Origem::Outro;
        c.tipo = QMetaType::QString;
        break;
    }
}

// The fields of the open result; the cursor keeps how each column is read.
QList<Dataset::Campo> Dataset::Impl::descreveResultado(Leitura &lei) const
{
    QList<Campo> cs;
    for (int i = 0; i < lei.q->colunas(); ++i) {
        Campo c;
        InfoCampo ic;
        descreveColuna(lei.q->coluna(i), c, ic);
        cs.push_back(c);
        lei.inf.push_back(ic);
    }
    return cs;
}

// Declared fields must be in the result; they lend it type, width and the
// required flag.
void Dataset::Impl::aplicaDeclarados(QList<Campo> &cs) const
{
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
}

void Dataset::Impl::leConsulta()
{
    auto lei = abreCursor();
    QList<Campo> cs = descreveResultado(*lei);
    aplicaDeclarados(cs);
    defineCampos(cs, lei->inf);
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
    while (lei->q->proxima()) {
        auto l = std::make_unique<Linha>();
        l->v.resize(cs.size());
        leLinha(*lei, *l, linhas.empty() ? nullptr : linhas.back().get(), false);
        linhas.push_back(std::move(l));
    }
}

// One value of the cursor's current row, read from the statement's message
// into the type the dataset keeps: texts and decimals shared between rows,
// times of day dropped from timestamps.
static void leValor(ComandoBanco &q, int i, const InfoCampo &inf, Reserva &reserva, QVariant &v)
{
    switch (inf.origem) {
    case Origem::TextoFixo:
    case Origem::Texto:
        if (q.coluna(i).charset == 1)   // OCTETS: the bytes as they are
            v = q.valor(i);
        else
            v = reserva.compartilha(q.texto(i));
        break;
    case Origem::Decimal:
        v = reserva.compartilha(q.decimal(i));
        break;
    case Origem::Inteiro:
        v = qlonglong(q.inteiro(i));
        break;
    case Origem::Flutuante:
        v = Decimal::deDouble(q.valor(i).toDouble());
        break;
    case Origem::Data:
    case Origem::DataHora:
        v = q.data(i);
        break;
    case Origem::Blob: {
        QVariant bruto = q.valor(i);
        if (bruto.metaType().id() == QMetaType::QByteArray) {
            const QByteArray b = bruto.toByteArray();
            auto dec = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString s = dec(b);
            v = dec.hasError() ? QVariant(b) : QVariant(s);
        } else {
            v = std::move(bruto);
        }
        break;
    }
    default:
        v = q.valor(i);
        break;
    }
}

// The cursor's current row into `l`, whose values have the row's size. A
// column that holds what it held in the row before is not read again: it
// takes that row's value from `anterior`, or keeps its own when `l` holds
// the row before (`emCima`: read over it, in place).
void Dataset::Impl::leLinha(Leitura &lei, Linha &l, const Linha *anterior, bool emCima)
{
    ComandoBanco &q = *lei.q;
    const QVector<InfoCampo> &inf = lei.inf;
    const int n = inf.size();
    QVariant *v = l.v.data();
    for (int i = 0; i < n; ++i) {
        if ((anterior || emCima) && q.repete(i)) {
            if (anterior)
                v[i] = anterior->v[i];
            continue;
        }
        if (q.nulo(i))
            v[i] = QVariant();
        else
            leValor(q, i, inf[i], lei.reservas[size_t(i)], v[i]);
    }
}

// A sequential table holds one row and reads each next one over it (a new
// one when the row was changed).
void Dataset::Impl::leProximaSequencial()
{
    alteracoesGuardadas.clear();
    Linha *atual = linhas.size() == 1 ? linhas.front().get() : nullptr;
    vis.clear();
    if (leitura && leitura->q->proxima()) {
        const bool emCima = atual && atual->st == Linha::St::Lida && atual->orig.isEmpty();
        if (!emCima) {
            linhas.clear();
            linhas.push_back(std::make_unique<Linha>());
            atual = linhas.back().get();
            atual->v.resize(leitura->inf.size());
        }
        leLinha(*leitura, *atual, nullptr, emCima);
        vis.push_back(atual);
        ++lidasSequencial;
        pos = 0;
        fimArq = false;
        inicioArq = lidasSequencial == 1;
        return;
    }
    linhas.clear();
    leitura.reset();   // the cursor ends with the result
    pos = -1;
    fimArq = true;
}

void Dataset::abreComCursor(std::unique_ptr<ComandoBanco> cursor, const QString &sql)
{
    close();
    d->sql = sql;
    d->params.clear();
    d->cursorPronto = std::move(cursor);
    struct Descarta {   // a cursor that failed to open is not kept for the next
        Impl &d;
        ~Descarta() { d.cursorPronto.reset(); }
    } descarta{*d};
    open();
}

void Dataset::open()
{
    if (d->aberto)
        return;
    d->limpaLinhas();
    if (d->cx && !d->cursorPronto) {
        // A read leaves nothing behind: on a connection the server dropped
        // it runs again once the connection is open again.
        RepeteSePerdida(*d->cx, [this] {
            d->leitura.reset();
            d->limpaLinhas();
            d->leConsulta();
        });
    } else {
        d->leConsulta();
    }
    d->aberto = true;
    d->estado = Estado::Navegando;
    d->erroAplicacao.clear();
    d->codigosErroAplicacao.clear();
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

void Dataset::loadFromFile(const QString &arquivoXml, const LeituraXml &leitura)
{
    PacoteXml p = LePacoteXml(arquivoXml, leitura);
    createDataSet(p.campos);
    d->linhas.reserve(size_t(p.linhas.size()));
    for (auto &valores : p.linhas) {
        auto l = std::make_unique<Linha>();
        l->v = std::move(valores);
        if (l->v.size() != d->campos.size())
            l->v.resize(d->campos.size());
        d->linhas.push_back(std::move(l));
    }
    d->refazVisao();
    first();
    d->avisa();
}
