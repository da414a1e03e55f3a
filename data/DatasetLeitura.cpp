// Dataset: reading a query or a data packet into rows, at once or a row at a
// time (sequential reading).

#include "data/DatasetImpl.h"

std::unique_ptr<QSqlQuery> PreparaCursor(ConexaoBanco &cx, const QString &sql, const QVariantList &parametros)
{
    if (!cx.conectada())
        cx.abre();
    auto q = std::make_unique<QSqlQuery>(cx.db());
    q->setForwardOnly(true);
    q->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q->prepare(sql))
        throw ErroBanco(textoErro(q->lastError()));
    for (const QVariant &p : parametros)
        q->addBindValue(p);
    return q;
}

QString ExecutaCursor(QSqlQuery &q)
{
    return q.exec() ? QString() : textoErro(q.lastError());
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
    const QString erro = ExecutaCursor(*lei->q);
    if (!erro.isEmpty())
        throw ErroBanco(erro);
    return lei;
}

// A result column as a field: its type, width and how its values are read;
// `largura` gets the declared characters of a CHAR column.
static void descreveColuna(const QSqlField &f, Dataset::Campo &c, InfoCampo &ic, int &largura)
{
    c.nome = f.name();
    c.obrigatorio = f.requiredStatus() == QSqlField::Required;
    const int tipo = f.typeID() & ~1;
    largura = 0;
    switch (tipo) {
    case FbTexto:
    case FbVarying:
        ic.origem = tipo == FbTexto ? Origem::TextoFixo : Origem::Texto;
        c.tipo = QMetaType::QString;
        c.tamanho = f.length() > 0 ? int(f.length()) / BytesPorCaractere : 0;
        largura = c.tamanho;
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
}

// The fields of the open result; the cursor keeps how each column is read.
QList<Dataset::Campo> Dataset::Impl::descreveResultado(Leitura &lei) const
{
    const QSqlRecord rec = lei.q->record();
    QList<Campo> cs;
    for (int i = 0; i < rec.count(); ++i) {
        Campo c;
        InfoCampo ic;
        int larg = 0;
        descreveColuna(rec.field(i), c, ic, larg);
        cs.push_back(c);
        lei.inf.push_back(ic);
        lei.largura.push_back(larg);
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
    while (lei->q->next())
        linhas.push_back(leLinha(*lei));
    confirmaFim(*lei->q);
}

// A cursor that stops giving rows has either reached its end or failed to
// fetch (cancelled, connection lost): the failure must not pass for the end
// of a shorter result.
void Dataset::Impl::confirmaFim(const QSqlQuery &q) const
{
    if (q.lastError().isValid())
        throw ErroBanco(textoErro(q.lastError()));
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
    const std::unique_ptr<Leitura> terminada = std::move(leitura);   // the cursor ends with the result
    pos = -1;
    fimArq = true;
    if (terminada)
        confirmaFim(*terminada->q);
}

void Dataset::abreComCursor(std::unique_ptr<QSqlQuery> cursor, const QString &sql)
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
