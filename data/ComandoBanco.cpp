/*
 * Runs one SQL statement through the Firebird client interface and turns its raw message buffers
 * into Qt values. Construction chooses a transaction, prepares the statement, writes the input
 * message and lays out the output one. executa() then opens a cursor or runs the statement at
 * once, proxima() brings a row into m_saida, and the readers decode that buffer by the offsets
 * kept in m_colunas, so their values mean something after proxima() has returned true. A
 * transaction the statement made for itself ends with the run, while a borrowed one is left to its
 * owner.
 */
#include "data/ComandoBanco.h"

#include "config/Erro.h"
#include "data/ClienteFirebird.h"
#include "data/ConexaoBanco.h"
#include "data/Decimal.h"
#include "data/TransacaoBanco.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>

using Firebird::ThrowStatusWrapper;
using ClienteFirebird::chama;
using ClienteFirebird::tenta;

namespace {

// Character sets of the engine the program meets in results.
constexpr unsigned CsOctets = 1;
constexpr unsigned CsUnicodeFss = 3;
constexpr unsigned CsUtf8 = 4;

// The engine counts days from 17 November 1858 and times in 1/10000 s.
constexpr qint64 DiaZero = 2400001;   // QDate's Julian day of that date

// 1 January 1970 is Julian day 2440588, so it is sent as 40587; dataDe() adds the same constant
// back.
ISC_DATE dataFb(const QDate &d) { return ISC_DATE(d.toJulianDay() - DiaZero); }
ISC_TIME horaFb(const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }
QDate dataDe(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + DiaZero); }
// The division drops what is finer than a millisecond: 15007 becomes 1500 ms, that is
// 00:00:01.500.
QTime horaDe(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

// A text column's length comes in bytes, with room for the widest character of its set: a CHAR(10)
// in UTF-8 has 40 bytes, and 40 / 4 gives back the 10.
int bytesPorCaractere(unsigned charset)
{
    return charset == CsUtf8 ? 4 : charset == CsUnicodeFss ? 3 : 1;
}

// Values sit at byte offsets of a plain buffer; copying them out avoids reading through a cast
// pointer, which alignment and aliasing rules forbid.
template <typename T> T le(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// T decides how many bytes are written, so callers name it: a deduced int would put four bytes
// where a two-byte null flag belongs.
template <typename T> void grava(unsigned char *p, T v) { std::memcpy(p, &v, sizeof v); }

// Releases a client object when the scope ends, whatever ends it.
template <typename T> struct Solta {
    T *p = nullptr;
    ~Solta()
    {
        if (p)
            p->release();
    }
};

// Text of a CHAR column arrives padded to its byte length: cut to the
// declared characters, dropping nothing but blanks. The blanks at the end
// are counted on the bytes (one byte, one character in UTF-8), so the
// padding is never decoded.
QString textoFixo(const char *p, unsigned bytes, int caracteres)
{
    qsizetype n = qsizetype(bytes);
    while (n > 0 && p[n - 1] == ' ')
        --n;
    QString s = QString::fromUtf8(p, n);
    // A CHAR(5) holding "ab" comes as 20 bytes in UTF-8: n is 2, and min(18, 3) puts 3 blanks
    // back. A value that fills its width gives zero or less, and nothing is appended.
    const qsizetype brancos = qMin<qsizetype>(qsizetype(bytes) - n, caracteres - s.size());
    if (brancos > 0)
        s.append(QString(brancos, QLatin1Char(' ')));
    return s;
}

} // namespace

bool ColunaBanco::decimal() const
{
    return escala > 0 && (tipo == SQL_SHORT || tipo == SQL_LONG || tipo == SQL_INT64);
}

ComandoBanco::ComandoBanco(ConexaoBanco &conexao, const QString &sql, const QVariantList &parametros,
                           TransacaoBanco *transacao)
    : m_cx(conexao), m_sql(sql)
{
    // Opening can start the connection's explicit transaction, so it has to come before
    // transacao() is asked for one.
    if (!m_cx.conectada())
        m_cx.abre();
    m_tr = transacao ? transacao : m_cx.transacao();
    if (!m_tr) {
        m_propria = std::make_unique<TransacaoBanco>(m_cx, ParametrosTransacao::tpbDoComando());
        m_tr = m_propria.get();
    }
    try {
        const QByteArray texto = sql.toUtf8();
        m_st = chama(m_cx.mestre(), [&](ThrowStatusWrapper *s) {
            // Prefetching brings the type and both descriptions along with the prepare, sparing
            // further trips to the server for them.
            return m_cx.anexo()->prepare(s, m_tr->fb(), unsigned(texto.size()), texto.constData(), SQL_DIALECT_V6,
                                         Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        });
    } catch (...) {
        terminaPropria(false);
        throw;
    }
    // From here on the statement lives until encerra(), by the connection's
    // hand when it closes first.
    m_cx.registra(this);
    // A constructor that throws gets no destructor call. Without encerra() here the statement
    // would leak and the connection would keep a pointer to a dead object.
    try {
        const unsigned tipo = chama(m_cx.mestre(), [&](ThrowStatusWrapper *s) { return m_st->getType(s); });
        m_consulta = tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd;
        preparaEntrada(parametros);
        preparaSaida();
    } catch (...) {
        encerra();
        throw;
    }
}

ComandoBanco::~ComandoBanco()
{
    encerra();
}

// The input message: each "?" takes the type of the value given (the engine
// converts it to the column's), text in UTF-8, the connection's character set.
void ComandoBanco::preparaEntrada(const QVariantList &parametros)
{
    if (m_metaEntrada) {
        m_metaEntrada->release();
        m_metaEntrada = nullptr;
    }
    // Left empty when the statement takes no values, which executa() reads as "pass no input
    // buffer".
    m_entrada.clear();
    chama(m_cx.mestre(), [&](ThrowStatusWrapper *s) { montaEntrada(s, parametros); });
}

void ComandoBanco::montaEntrada(ThrowStatusWrapper *s, const QVariantList &parametros)
{
    Solta<Firebird::IMessageMetadata> original{m_st->getInputMetadata(s)};
    const unsigned n = original.p->getCount(s);
    // Checked before the loops, which index the given values by the statement's own count.
    if (n != unsigned(parametros.size()))
        throw ErroBanco(QStringLiteral("O comando espera %1 valores e recebeu %2: %3")
                            .arg(n).arg(parametros.size()).arg(m_sql));
    if (n == 0)
        return;
    // Kept because the builder replaces these types below. The low bit marks a nullable value:
    // SQL_LONG is 496, or 497 when nullable, and both are stored as 496.
    QVector<unsigned> tiposOriginais(qsizetype(n), 0u);
    for (unsigned i = 0; i < n; ++i)
        tiposOriginais[int(i)] = original.p->getType(s, i) & ~1u;
    Solta<Firebird::IMetadataBuilder> construtor{original.p->getBuilder(s)};
    Firebird::IMetadataBuilder *b = construtor.p;
    QVector<QByteArray> textos;
    textos.resize(qsizetype(n));
    for (unsigned i = 0; i < n; ++i) {
        const QVariant &v = parametros.at(int(i));
        if (!v.isValid() || v.isNull())
            continue;   // the statement's own type, flagged null
        // Adding 1 sets the nullable bit. The scale must be cleared: for a NUMERIC(15,2) the
        // statement describes scale -2, and an integer 5 sent under it would be taken as 0.05.
        auto tipo = [&](unsigned t, unsigned bytes) {
            b->setType(s, i, t + 1);
            b->setSubType(s, i, 0);
            b->setScale(s, i, 0);
            b->setLength(s, i, bytes);
        };
        switch (v.metaType().id()) {
        // A flag kept in a numeric column is sent as the integer 1 or 0; a true BOOLEAN parameter
        // keeps its type.
        case QMetaType::Bool:
            if (tiposOriginais[int(i)] == SQL_BOOLEAN)
                tipo(SQL_BOOLEAN, 1);
            else
                tipo(SQL_INT64, 8);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            tipo(SQL_INT64, 8);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            tipo(SQL_DOUBLE, 8);
            break;
        case QMetaType::QDate:
            tipo(SQL_TYPE_DATE, 4);
            break;
        case QMetaType::QDateTime:
            tipo(SQL_TIMESTAMP, 8);
            break;
        case QMetaType::QTime:
            tipo(SQL_TYPE_TIME, 4);
            break;
        case QMetaType::QByteArray:
            textos[int(i)] = v.toByteArray();
            // An empty value is declared one byte long, while the length written in front of its
            // data is still 0.
            tipo(SQL_VARYING, unsigned(qMax<qsizetype>(1, textos[int(i)].size())));
            // OCTETS keeps the engine from converting the bytes between character sets.
            b->setCharSet(s, i, CsOctets);
            break;
        // Whatever has no case above, a QString or an unsigned 64-bit number for instance, travels
        // as text for the engine to convert.
        default:
            textos[int(i)] = v.toString().toUtf8();
            tipo(SQL_VARYING, unsigned(qMax<qsizetype>(1, textos[int(i)].size())));
            b->setCharSet(s, i, CsUtf8);
            break;
        }
    }
    // Offsets depend on the type and length of every value, so they exist from here on; that is
    // why the data is written in a second pass.
    m_metaEntrada = b->getMetadata(s);

    m_entrada = QByteArray(int(m_metaEntrada->getMessageLength(s)), '\0');
    auto *buf = reinterpret_cast<unsigned char *>(m_entrada.data());
    for (unsigned i = 0; i < n; ++i) {
        const QVariant &v = parametros.at(int(i));
        const bool nulo = !v.isValid() || v.isNull();
        // The flag is a two-byte integer: -1 for null, 0 for a value. A null's data area stays
        // zeroed.
        grava<short>(buf + m_metaEntrada->getNullOffset(s, i), nulo ? -1 : 0);
        if (nulo)
            continue;
        unsigned char *p = buf + m_metaEntrada->getOffset(s, i);
        // Chosen by the type declared in the first pass, so that each value is written in the size
        // reserved for it.
        switch (m_metaEntrada->getType(s, i) & ~1u) {
        case SQL_BOOLEAN:
            *p = v.toBool() ? 1 : 0;
            break;
        case SQL_INT64:
            grava<qint64>(p, v.metaType().id() == QMetaType::Bool ? (v.toBool() ? 1 : 0) : v.toLongLong());
            break;
        case SQL_DOUBLE:
            grava<double>(p, v.toDouble());
            break;
        case SQL_TYPE_DATE:
            grava<ISC_DATE>(p, dataFb(v.toDate()));
            break;
        case SQL_TYPE_TIME:
            grava<ISC_TIME>(p, horaFb(v.toTime()));
            break;
        case SQL_TIMESTAMP: {
            // Date and time go as the QDateTime shows them, four bytes each; no time zone is sent
            // along.
            const QDateTime dt = v.toDateTime();
            grava<ISC_DATE>(p, dataFb(dt.date()));
            grava<ISC_TIME>(p + sizeof(ISC_DATE), horaFb(dt.time()));
            break;
        }
        // Layout of a VARCHAR: two bytes of length, then the bytes themselves. "abc" takes 2 + 3.
        case SQL_VARYING: {
            const QByteArray &t = textos[int(i)];
            grava<quint16>(p, quint16(t.size()));
            std::memcpy(p + 2, t.constData(), size_t(t.size()));
            break;
        }
        default:
            break;
        }
    }
}

// The output message as the engine lays it out, and how each column reads.
void ComandoBanco::preparaSaida()
{
    chama(m_cx.mestre(), [&](ThrowStatusWrapper *s) {
        // A statement that returns nothing has a count of 0 here, which leaves m_colunas empty.
        m_metaSaida = m_st->getOutputMetadata(s);
        const unsigned n = m_metaSaida->getCount(s);
        for (unsigned i = 0; i < n; ++i) {
            ColunaBanco c;
            c.nome = QString::fromUtf8(m_metaSaida->getAlias(s, i));
            if (c.nome.isEmpty())
                c.nome = QString::fromUtf8(m_metaSaida->getField(s, i));
            c.tipo = m_metaSaida->getType(s, i) & ~1u;
            c.subtipo = m_metaSaida->getSubType(s, i);
            c.anulavel = m_metaSaida->isNullable(s, i);
            c.bytes = m_metaSaida->getLength(s, i);
            c.charset = m_metaSaida->getCharSet(s, i);
            const int escala = m_metaSaida->getScale(s, i);
            // The engine gives decimal places as a negative scale: -2 for a NUMERIC(15,2), stored
            // as 2.
            c.escala = escala < 0 ? -escala : 0;
            if (c.tipo == SQL_TEXT || c.tipo == SQL_VARYING)
                c.caracteres = int(c.bytes) / bytesPorCaractere(c.charset);
            c.deslocamento = m_metaSaida->getOffset(s, i);
            c.deslocamentoNulo = m_metaSaida->getNullOffset(s, i);
            m_colunas.push_back(c);
        }
        m_saida = QByteArray(int(m_metaSaida->getMessageLength(s)), '\0');
    });
    // Both buffers have the same size and layout, so proxima() can swap them and the column
    // offsets hold for either.
    m_anterior = QByteArray(m_saida.size(), '\0');
}

// A run left before its last row keeps the transaction of its own, and the next executa() goes on
// in it. A RETURNING row not yet collected is dropped.
void ComandoBanco::associa(const QVariantList &parametros)
{
    if (!m_st)
        throw ErroBanco(QStringLiteral("Comando já encerrado: %1").arg(m_sql));
    fechaCursor();
    m_linhaUnica = false;
    preparaEntrada(parametros);
}

void ComandoBanco::executa()
{
    if (!m_st)
        throw ErroBanco(QStringLiteral("Comando já encerrado: %1").arg(m_sql));
    fechaCursor();
    m_temAnterior = m_temAtual = false;
    // Null just after terminaPropria(); a borrowed transaction's pointer stays set between runs.
    if (!m_tr) {   // its own transaction ended with the run before
        m_tr = m_cx.transacao();
        if (!m_tr) {
            m_propria = std::make_unique<TransacaoBanco>(m_cx, ParametrosTransacao::tpbDoComando());
            m_tr = m_propria.get();
        }
    }
    auto *entrada = m_entrada.isEmpty() ? nullptr : m_entrada.data();
    auto *saida = m_colunas.isEmpty() ? nullptr : m_metaSaida;
    try {
        chama(m_cx.mestre(), [&](ThrowStatusWrapper *s) {
            // A query gets no rows yet, and m_afetadas keeps its earlier value. Any other
            // statement is complete when execute() returns, with its row, if it has one, already
            // in m_saida.
            if (m_consulta) {
                m_rs = m_st->openCursor(s, m_tr->fb(), m_metaEntrada, entrada, m_metaSaida, 0);
                return;
            }
            m_st->execute(s, m_tr->fb(), m_metaEntrada, entrada, saida, saida ? m_saida.data() : nullptr);
            m_afetadas = qint64(m_st->getAffectedRecords(s));
            m_linhaUnica = saida != nullptr;
        });
    } catch (...) {
        terminaPropria(false);
        throw;
    }
    // Committing before the row is collected loses no column data, since proxima() then hands out
    // the buffer without asking the engine.
    if (!m_consulta)
        terminaPropria(true);
}

bool ComandoBanco::proxima()
{
    // The waiting row is reported once; the next call finds no cursor, clears the buffer and
    // returns false.
    if (m_linhaUnica) {
        m_linhaUnica = false;
        return true;
    }
    if (!m_rs) {
        std::memset(m_saida.data(), 0, size_t(m_saida.size()));
        return false;
    }
    // The row read last stays beside the new one, for repete().
    m_saida.swap(m_anterior);
    // On the first row this is false, on the second true. m_temAtual stays false until the fetch
    // succeeds, so a failed fetch cannot later pass for a row to compare with.
    m_temAnterior = m_temAtual;
    m_temAtual = false;
    // A failure (cancelled, connection lost) raises: never the end of a
    // shorter result.
    const int r = chama(m_cx.mestre(), [&](ThrowStatusWrapper *s) { return m_rs->fetchNext(s, m_saida.data()); });
    if (r == Firebird::IStatus::RESULT_OK) {
        m_temAtual = true;
        return true;
    }
    // End of the rows. The cursor is closed before the commit because it cannot outlive its
    // transaction.
    m_temAnterior = false;
    fechaCursor();
    std::memset(m_saida.data(), 0, size_t(m_saida.size()));
    terminaPropria(true);
    return false;
}

bool ComandoBanco::nulo(int i) const
{
    const ColunaBanco &c = m_colunas.at(i);
    // The indicator is 0 for a value and nonzero for null; a column of type SQL_NULL counts as
    // null whatever it says.
    return c.tipo == SQL_NULL || le<short>(reinterpret_cast<const unsigned char *>(m_saida.constData())
                                           + c.deslocamentoNulo) != 0;
}

// Points into the current row's buffer. The next proxima() swaps the buffers, so the pointer must
// not be kept from one row to another.
const unsigned char *ComandoBanco::dado(int i) const
{
    return reinterpret_cast<const unsigned char *>(m_saida.constData()) + m_colunas.at(i).deslocamento;
}

QString ComandoBanco::texto(int i) const
{
    const ColunaBanco &c = m_colunas.at(i);
    const auto *p = reinterpret_cast<const char *>(dado(i));
    // A CHAR has no length in front and fills its whole width; a VARCHAR starts with a two-byte
    // length.
    if (c.tipo == SQL_TEXT)
        return textoFixo(p, c.bytes, c.caracteres);
    return QString::fromUtf8(p + 2, le<quint16>(reinterpret_cast<const unsigned char *>(p)));
}

// Gives the stored integer with no scale applied: 12.34 in a NUMERIC(9,2) comes out as 1234, and
// decimal() places the point.
qint64 ComandoBanco::inteiro(int i) const
{
    const unsigned char *p = dado(i);
    switch (m_colunas.at(i).tipo) {
    case SQL_SHORT:
        return le<qint16>(p);
    case SQL_LONG:
        return le<qint32>(p);
    default:
        return le<qint64>(p);
    }
}

QString ComandoBanco::decimal(int i) const
{
    return Decimal::deEscalado(inteiro(i), m_colunas.at(i).escala);
}

QDate ComandoBanco::data(int i) const
{
    return dataDe(le<ISC_DATE>(dado(i)));   // a TIMESTAMP starts with its date
}

bool ComandoBanco::repete(int i) const
{
    if (!m_temAnterior)
        return false;
    const ColunaBanco &c = m_colunas.at(i);
    if (c.tipo == SQL_NULL)
        return true;
    const auto *a = reinterpret_cast<const unsigned char *>(m_saida.constData());
    const auto *b = reinterpret_cast<const unsigned char *>(m_anterior.constData());
    const bool nuloA = le<short>(a + c.deslocamentoNulo) != 0, nuloB = le<short>(b + c.deslocamentoNulo) != 0;
    // Settled before the data is compared, since the bytes behind a null carry no value.
    if (nuloA || nuloB)
        return nuloA == nuloB;
    if (c.tipo == SQL_BLOB)
        return false;   // read again: the blob behind an id is read, not compared
    // A VARCHAR: its length, then as many bytes (the length compared with them).
    const size_t n = c.tipo == SQL_VARYING ? 2 + le<quint16>(a + c.deslocamento) : c.bytes;
    return std::memcmp(a + c.deslocamento, b + c.deslocamento, n) == 0;
}

QVariant ComandoBanco::valor(int i) const
{
    if (nulo(i))
        return {};
    const ColunaBanco &c = m_colunas.at(i);
    const unsigned char *p = dado(i);
    switch (c.tipo) {
    case SQL_TEXT:
        // Binary columns skip the text path: a byte equal to a blank is data there, so a CHAR
        // keeps its full length.
        if (c.charset == CsOctets)
            return QByteArray(reinterpret_cast<const char *>(p), qsizetype(c.bytes));
        return texto(i);
    case SQL_VARYING:
        if (c.charset == CsOctets)
            return QByteArray(reinterpret_cast<const char *>(p + 2), le<quint16>(p));
        return texto(i);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (c.escala > 0)
            return decimal(i);
        return inteiro(i);
    case SQL_FLOAT:
        return double(le<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return le<double>(p);
    case SQL_TYPE_DATE:
        return data(i);
    case SQL_TYPE_TIME:
        return horaDe(le<ISC_TIME>(p));
    case SQL_TIMESTAMP:
        // The QDateTime is built in local time, Qt's default.
        return QDateTime(dataDe(le<ISC_DATE>(p)), horaDe(le<ISC_TIME>(p + sizeof(ISC_DATE))));
    case SQL_BOOLEAN:
        return *p != 0;
    case SQL_BLOB: {
        const QByteArray b = leBlob(p);
        if (c.subtipo == isc_blob_text)
            return QString::fromUtf8(b);
        return b;
    }
    // A type with no case, INT128 for one, raises an error instead of having its bytes misread.
    default:
        throw ErroBanco(QStringLiteral("Tipo %1 da coluna %2 não é lido pelo programa.").arg(c.tipo).arg(c.nome));
    }
}

// The row holds just an eight-byte id; the content is fetched from the database here, and the id
// is good only within an open transaction.
QByteArray ComandoBanco::leBlob(const unsigned char *id) const
{
    if (!m_tr || !m_tr->aberta())
        throw ErroBanco(QStringLiteral("Texto longo lido fora da sua transação: %1").arg(m_sql));
    ISC_QUAD q;
    std::memcpy(&q, id, sizeof q);
    return chama(m_cx.mestre(), [&](ThrowStatusWrapper *s) {
        Firebird::IBlob *blob = m_cx.anexo()->openBlob(s, m_tr->fb(), &q, 0, nullptr);
        QByteArray r;
        try {
            char pedaco[32768];
            for (;;) {
                unsigned lidos = 0;
                // RESULT_SEGMENT means the segment has more to give. One of 70000 bytes arrives as
                // 32768, 32768 and 4464; the pieces are joined and segment limits are not kept.
                const int res = blob->getSegment(s, sizeof pedaco, pedaco, &lidos);
                if (res != Firebird::IStatus::RESULT_OK && res != Firebird::IStatus::RESULT_SEGMENT)
                    break;
                r.append(pedaco, qsizetype(lidos));
            }
            blob->close(s);   // released by the close
        } catch (...) {
            blob->release();
            throw;
        }
        return r;
    });
}

void ComandoBanco::terminaPropria(bool confirma)
{
    if (!m_propria)
        return;
    // Both members are cleared before the commit, so if it raises, the object no longer points to
    // the ended transaction and a later executa() can begin another.
    std::unique_ptr<TransacaoBanco> t = std::move(m_propria);
    m_tr = nullptr;
    if (confirma)
        t->commit();
    else
        t->rollback();
}

void ComandoBanco::fechaCursor()
{
    if (!m_rs)
        return;
    // A successful close() also releases the cursor, so release() is called just when the close
    // fails; doing both would free it twice.
    Firebird::IResultSet *rs = std::exchange(m_rs, nullptr);
    // A cursor a lost connection already ended is only released.
    if (!tenta(m_cx.mestre(), [&](ThrowStatusWrapper *s) { rs->close(s); }))
        rs->release();
}

void ComandoBanco::encerra()
{
    if (!m_st)
        return;   // ended already (perhaps with its connection, which may be gone)
    fechaCursor();
    // A null m_st marks the object as ended, which makes a second call, such as the destructor's
    // after the connection closed, return at once.
    Firebird::IStatement *st = std::exchange(m_st, nullptr);
    if (!tenta(m_cx.mestre(), [&](ThrowStatusWrapper *s) { st->free(s); }))
        st->release();
    for (Firebird::IMessageMetadata **m : {&m_metaEntrada, &m_metaSaida})
        if (*m) {
            (*m)->release();
            *m = nullptr;
        }
    m_linhaUnica = false;
    // Reached with a transaction still open when, for example, a query was left before its last
    // row.
    try {
        terminaPropria(true);
    } catch (const ErroBanco &) {
        // rolled back: a reading has nothing to keep
    }
    m_cx.desregistra(this);
}
