/*
 * Turns an XML data packet into field descriptions and typed rows. LePacoteXml first settles the
 * encoding from the XML declaration or from the bytes themselves, then lePacote walks the elements
 * once, from start to end. Each FIELD adds one entry to a private list of parsing kinds and one to
 * the packet's own list, at the same position, and each ROW is converted by that private list.
 * Field definitions must therefore come before the rows. Any failure ends in an exception that
 * carries the file's name, so no partly read packet is returned.
 */
#include "data/PacoteXml.h"

#include "config/Erro.h"
#include "data/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <iterator>

namespace {

// Indexed by the byte minus 0x80: the 32 entries serve 0x80 to 0x9F, the only range where
// Windows-1252 departs from the code point of the same number.
const char16_t Cp1252Alto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// How an attribute's text is parsed, which is not the same as the type the value ends in: Decimal
// yields text, not a floating number.
enum class TipoXml { Inteiro, Decimal, Texto, Data, DataHora, Hora, Logico };

// Kept in step with PacoteXml::campos: position i here describes the same field as position i
// there.
struct CampoXml {
    QString nome;
    TipoXml tipo = TipoXml::Texto;
};

// The encoding named in the XML declaration, or empty when there is none.
QByteArray codificacaoDeclarada(const QByteArray &b)
{
    // The offset of the declaration, past a UTF-8 byte order mark when there is one.
    qsizetype ini = 0;
    if (b.startsWith("\xEF\xBB\xBF"))
        ini = 3;
    if (b.mid(ini, 5) != "<?xml")
        return {};
    const qsizetype fim = b.indexOf("?>", ini);
    if (fim < 0)
        return {};
    // Only the declaration is searched, so the word "encoding" further down in the data cannot be
    // taken for it.
    const QByteArray decl = b.mid(ini, fim - ini);
    qsizetype p = decl.indexOf("encoding");
    if (p < 0)
        return {};
    p = decl.indexOf('=', p);
    if (p < 0)
        return {};
    ++p;
    while (p < decl.size() && (decl[p] == ' ' || decl[p] == '\t'))
        ++p;
    if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\''))
        return {};
    // The value ends at the same kind of quote that opened it: encoding='utf-8' gives UTF-8. The
    // upper case matters, since LePacoteXml compares with upper-case names.
    const char aspa = decl[p];
    const qsizetype q = decl.indexOf(aspa, p + 1);
    if (q < 0)
        return {};
    return decl.mid(p + 1, q - p - 1).trimmed().toUpper();
}

[[noreturn]] void invalido(const QString &arquivo, const QString &motivo)
{
    throw Erro(QStringLiteral("Arquivo XML inválido: \"%1\" (%2).").arg(arquivo, motivo));
}

QVariant converte(const CampoXml &c, const QString &t, const QString &arquivo)
{
    // Declared as returning QVariant only so that it can stand in the conditional expressions
    // below; invalido always throws.
    auto falha = [&]() -> QVariant {
        invalido(arquivo, QStringLiteral("valor '%1' inválido para o campo %2").arg(t, c.nome));
    };
    switch (c.tipo) {
    case TipoXml::Texto:
        return t;
    case TipoXml::Inteiro: {
        bool ok = false;
        // Empty text fails here, so an attribute that is present but empty is an error for an
        // integer field, while an absent one is null. An unsigned value above the signed 64-bit
        // range fails too.
        qlonglong n = t.trimmed().toLongLong(&ok);
        return ok ? QVariant(n) : falha();
    }
    case TipoXml::Decimal: {
        QString s;
        // Tried first, so that an amount it accepts keeps its decimal digits and never passes
        // through a double.
        if (Decimal::normaliza(t, s))
            return s;
        bool ok = false;
        double v = t.trimmed().toDouble(&ok); // "1E-5" style
        return ok ? QVariant(Decimal::deDouble(v)) : falha();
    }
    case TipoXml::Data: {
        // Only the first eight characters count: "19880503" is 3 May 1988, and whatever follows is
        // ignored.
        QDate d = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? QVariant(d) : falha();
    }
    case TipoXml::DataHora: {
        // 19880503T12:00:00000 (milliseconds glued to the seconds), or a date alone.
        QDate d = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            return falha();
        QTime h(0, 0);
        // For "19880503T12:00:00250" the part after the T is "12:00:00250": its first eight
        // characters give 12:00:00 and the next three add 250 ms. A date alone, or one that ends
        // at the T, stays at midnight.
        if (t.size() > 9 && t[8] == QLatin1Char('T')) {
            const QString r = t.mid(9);
            h = QTime::fromString(r.left(8), QStringLiteral("HH:mm:ss"));
            if (!h.isValid())
                return falha();
            bool ok = true;
            if (r.size() > 8)
                h = h.addMSecs(r.mid(8, 3).toInt(&ok));
            if (!ok)
                return falha();
        }
        return QDateTime(d, h);
    }
    case TipoXml::Hora: {
        // Both "08:30:15" and "083015" are accepted, the form with colons being tried first.
        QTime h = QTime::fromString(t.left(8), QStringLiteral("HH:mm:ss"));
        if (!h.isValid())
            h = QTime::fromString(t.left(6), QStringLiteral("HHmmss"));
        return h.isValid() ? QVariant(h) : falha();
    }
    case TipoXml::Logico: {
        const QString u = t.trimmed().toUpper();
        if (u == QLatin1String("TRUE") || u == QLatin1String("1"))
            return true;
        if (u == QLatin1String("FALSE") || u == QLatin1String("0"))
            return false;
        return falha();
    }
    }
    // Every enumerator returns inside the switch, so none of them reaches this line.
    return t;
}

// The packet's field types and what each holds; any other type is text.
struct TipoConhecido {
    QLatin1StringView nome;
    TipoXml tipo;
    QMetaType::Type meta;
};

// Names are in lower case because leCampo lowers the fieldtype before it searches here. Integers
// of every width share one 64-bit type, and decimals are declared as text to match what converte
// returns.
const TipoConhecido TiposConhecidos[] = {
    {QLatin1StringView("i1"), TipoXml::Inteiro, QMetaType::LongLong},
    {QLatin1StringView("i2"), TipoXml::Inteiro, QMetaType::LongLong},
    {QLatin1StringView("i4"), TipoXml::Inteiro, QMetaType::LongLong},
    {QLatin1StringView("i8"), TipoXml::Inteiro, QMetaType::LongLong},
    {QLatin1StringView("ui1"), TipoXml::Inteiro, QMetaType::LongLong},
    {QLatin1StringView("ui2"), TipoXml::Inteiro, QMetaType::LongLong},
    {QLatin1StringView("ui4"), TipoXml::Inteiro, QMetaType::LongLong},
    {QLatin1StringView("ui8"), TipoXml::Inteiro, QMetaType::LongLong},
    {QLatin1StringView("r8"), TipoXml::Decimal, QMetaType::QString},
    {QLatin1StringView("r4"), TipoXml::Decimal, QMetaType::QString},
    {QLatin1StringView("fixed"), TipoXml::Decimal, QMetaType::QString},
    {QLatin1StringView("fixedfmt"), TipoXml::Decimal, QMetaType::QString},
    {QLatin1StringView("date"), TipoXml::Data, QMetaType::QDate},
    {QLatin1StringView("datetime"), TipoXml::DataHora, QMetaType::QDateTime},
    {QLatin1StringView("sqldatetime"), TipoXml::DataHora, QMetaType::QDateTime},
    {QLatin1StringView("time"), TipoXml::Hora, QMetaType::QTime},
    {QLatin1StringView("boolean"), TipoXml::Logico, QMetaType::Bool},
};

// A FIELD element: how its values are read and the field it becomes.
void leCampo(const QXmlStreamAttributes &a, const QString &arquivo, QVector<CampoXml> &campos, PacoteXml &p)
{
    CampoXml c;
    c.nome = a.value(QLatin1String("attrname")).toString();
    if (c.nome.isEmpty())
        invalido(arquivo, QStringLiteral("FIELD sem attrname"));
    const QString tipo = a.value(QLatin1String("fieldtype")).toString().toLower();
    Dataset::Campo dc;
    dc.nome = c.nome;
    dc.obrigatorio = a.value(QLatin1String("required")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    const auto *conhecido = std::find_if(std::begin(TiposConhecidos), std::end(TiposConhecidos),
                                         [&](const TipoConhecido &t) { return tipo == t.nome; });
    if (conhecido != std::end(TiposConhecidos)) {
        c.tipo = conhecido->tipo;
        dc.tipo = conhecido->meta;
        dc.decimal = c.tipo == TipoXml::Decimal;
    } else {
        // string, string.uni, bin.hex memos and anything else: text.
        c.tipo = TipoXml::Texto;
        dc.tipo = QMetaType::QString;
        // The width is taken for string types alone; a missing or unreadable WIDTH gives 0.
        if (tipo.startsWith(QLatin1String("string")))
            dc.tamanho = a.value(QLatin1String("WIDTH")).toInt();
    }
    campos.push_back(c);
    p.campos.push_back(dc);
}

// A ROW element: one row of values, a missing attribute being null. Earlier
// versions of a row (RowState bit 1) and deleted rows (bit 2) are left out.
void leLinha(const QXmlStreamAttributes &a, const QString &arquivo, const QVector<CampoXml> &campos, PacoteXml &p)
{
    // A missing RowState reads as 0 and the row is kept. Other bits do not matter: 4 & 3 is 0, so
    // the row stays, while 5 & 3 is 1 and it is dropped.
    const int estado = a.value(QLatin1String("RowState")).toInt();
    if (estado & 3)
        return;
    // Starts with invalid variants, which stand for null, so each row has one value per field even
    // when attributes are missing.
    QVector<QVariant> linha(campos.size());
    for (int i = 0; i < campos.size(); ++i) {
        if (!a.hasAttribute(campos[i].nome))
            continue;
        linha[i] = converte(campos[i], a.value(campos[i].nome).toString(), arquivo);
    }
    p.linhas.push_back(std::move(linha));
}

void lePacote(QXmlStreamReader &x, const QString &arquivo, PacoteXml &p)
{
    QVector<CampoXml> campos;
    bool raiz = false, temCampos = false;
    while (!x.atEnd()) {
        const auto tk = x.readNext();
        if (tk != QXmlStreamReader::StartElement)
            continue;
        const QStringView nome = x.name();
        if (!raiz) {
            if (nome != QLatin1String("DATAPACKET"))
                invalido(arquivo, QStringLiteral("o elemento raiz não é DATAPACKET"));
            raiz = true;
            // The root is entered rather than skipped. METADATA, FIELDS and ROWDATA match no
            // branch below, so the loop simply passes on to their children.
            continue;
        }
        if (nome == QLatin1String("FIELD")) {
            leCampo(x.attributes(), arquivo, campos, p);
            temCampos = true;
            // Jumps to the end of this element, so a FIELD nested inside another does not become a
            // column of its own.
            x.skipCurrentElement();
        } else if (nome == QLatin1String("ROW")) {
            if (!temCampos)
                invalido(arquivo, QStringLiteral("ROW antes da definição dos campos"));
            // Copied before the skip, which moves the reader on to other tokens. Elements nested
            // in the ROW are passed over and add no rows.
            const auto a = x.attributes();
            x.skipCurrentElement();
            leLinha(a, arquivo, campos, p);
        }
    }
    // Asked before the checks for missing parts, because malformed or cut-off XML also ends the
    // loop and its position says more than a missing element.
    if (x.hasError())
        invalido(arquivo, QStringLiteral("linha %1, coluna %2: %3")
                              .arg(x.lineNumber()).arg(x.columnNumber()).arg(x.errorString()));
    if (!raiz)
        invalido(arquivo, QStringLiteral("sem elemento DATAPACKET"));
    if (!temCampos)
        invalido(arquivo, QStringLiteral("sem definição de campos (METADATA/FIELDS)"));
}

} // namespace

QString DeWindows1252(QByteArrayView bytes)
{
    // Each byte becomes exactly one UTF-16 unit, so the length is known beforehand and the loop
    // fills every position.
    QString r(bytes.size(), Qt::Uninitialized);
    QChar *o = r.data();
    for (char ch : bytes) {
        const uchar c = uchar(ch);
        *o++ = (c >= 0x80 && c < 0xA0) ? QChar(Cp1252Alto[c - 0x80]) : QChar(c);
    }
    return r;
}

PacoteXml LePacoteXml(const QByteArray &conteudo, const QString &nomeArquivo)
{
    PacoteXml p;
    const QByteArray cod = codificacaoDeclarada(conteudo);
    // For these encodings the raw bytes go to the XML reader, which decodes them itself; the other
    // accepted cases are decoded here first.
    if (cod == "UTF-8" || cod == "UTF8" || cod.startsWith("UTF-16")) {
        QXmlStreamReader x(conteudo);
        lePacote(x, nomeArquivo, p);
        return p;
    }
    QString texto;
    if (cod.isEmpty()) {
        // No declaration: UTF-8 when the bytes are valid UTF-8, otherwise the
        // Windows-1252 bytes that the desktop programs write.
        auto dec = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // hasError has an answer only after this decoding has run. Being stateless, the decoder
        // counts a sequence cut off at the end of the bytes as an error instead of waiting for
        // more input.
        texto = dec(conteudo);
        if (dec.hasError())
            texto = DeWindows1252(conteudo);
    } else if (cod == "WINDOWS-1252" || cod == "CP1252" || cod == "ISO-8859-1" || cod == "LATIN1"
               || cod == "ISO8859-1" || cod == "ISO-8859-15") {
        texto = DeWindows1252(conteudo);
    } else {
        invalido(nomeArquivo, QStringLiteral("codificação %1 não suportada").arg(QString::fromLatin1(cod)));
    }
    // Only the UTF-8 route could leave this mark, since DeWindows1252 never yields U+FEFF.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    QXmlStreamReader x(texto);
    lePacote(x, nomeArquivo, p);
    return p;
}

PacoteXml LePacoteXml(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(arquivo, f.errorString()));
    return LePacoteXml(f.readAll(), arquivo);
}
