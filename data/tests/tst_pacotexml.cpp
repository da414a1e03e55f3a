/*
 * Feeds small XML packets, built as raw bytes, to the table loader and checks the fields and rows
 * that come out. Most tests write their bytes to a file in one temporary folder, load it into a
 * fresh Dataset and read values back through the cursor, so first() comes before the reads. The
 * data-driven tests pair a _data method, which lists the cases, with a test method run once per
 * case. Bad or absent files must end in an exception whose message names the file.
 */
#include "config/Erro.h"
#include "data/Dataset.h"
#include "data/PacoteXml.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The XML data packet reader: both ways real files are encoded, field types,
// nulls, row states, and malformed files.
class TstPacoteXml : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Writes the bytes unchanged and returns the full path. Opening with WriteOnly truncates, so
    // cases that reuse a name replace the earlier file. A failure ends the program through qFatal,
    // because the QVERIFY macros return without a value and can't be used in a function that
    // returns a string.
    QString grava(const QString &nome, const QByteArray &bytes)
    {
        const QString caminho = dir.filePath(nome);
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("não gravou %s", qPrintable(caminho));
        return caminho;
    }

    // Both arguments go in as raw bytes, so the caller decides the real encoding of the text
    // independently of the one declared. The second row has no DESCRICAO at all, which is what the
    // null check in codificacoes reads.
    static QByteArray historicos(const QByteArray &declaracao, const QByteArray &descricao)
    {
        return declaracao + "  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                            "<FIELD attrname=\"CODIGO\" fieldtype=\"i4\" required=\"true\"/>"
                            "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"200\"/>"
                            "</FIELDS><PARAMS/></METADATA><ROWDATA>"
                            "<ROW CODIGO=\"11000\" DESCRICAO=\"" + descricao + "\"/>"
                            "<ROW CODIGO=\"11001\"/></ROWDATA></DATAPACKET>";
    }

private slots:
    void codificacoes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString texto = QStringLiteral("ALTERAÇÃO DO ORÇAMENTO “5%”");
        QTest::newRow("UTF-8 declarado")
            << historicos("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", texto.toUtf8());
        // With no encoding declared, the bytes have to decide: C7 followed by C3 is not valid
        // UTF-8, so the text can only be read as Windows-1252. The literals are split after \xC7
        // and \x93 because the next characters, A and 5, are hex digits and would be taken into
        // the escape.
        QTest::newRow("Windows-1252 sem declaração")
            << historicos("<?xml version=\"1.0\" standalone=\"yes\"?>",
                          QByteArray("ALTERA\xC7\xC3O DO OR\xC7" "AMENTO \x93" "5%\x94"));
        // The same declaration as the case before, but with valid UTF-8 bytes, so treating each
        // undeclared file as Windows-1252 would garble this one.
        QTest::newRow("UTF-8 sem declaração")
            << historicos("<?xml version=\"1.0\" standalone=\"yes\"?>", texto.toUtf8());
        QTest::newRow("Windows-1252 declarado")
            << historicos("<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
                          QByteArray("ALTERA\xC7\xC3O DO OR\xC7" "AMENTO \x93" "5%\x94"));
    }

    void codificacoes()
    {
        QFETCH(QByteArray, bytes);
        Dataset t(QStringLiteral("CdsXML"));
        t.loadFromFile(grava(QStringLiteral("TCMPA_HISTO.XML"), bytes));
        QCOMPARE(t.recordCount(), 2);
        t.first();
        QCOMPARE(t.asInteger(QStringLiteral("CODIGO")), 11000);
        QCOMPARE(t.asString(QStringLiteral("DESCRICAO")), QStringLiteral("ALTERAÇÃO DO ORÇAMENTO “5%”"));
        QCOMPARE(t.campo(1).tamanho, 200);
        t.next();
        QVERIFY(t.isNull(QStringLiteral("DESCRICAO")));
    }

    void tiposEEstados()
    {
        // Five rows go in and two come out: those with RowState 5, 6 and 14 are dropped, while 12
        // and the row without a RowState stay. Id 1 appears twice, and the copy that survives is
        // the one with Valor 1234.5.
        const QByteArray xml =
            "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
            "<FIELD attrname=\"Id\" fieldtype=\"i4\"/><FIELD attrname=\"Valor\" fieldtype=\"r8\" SUBTYPE=\"Money\"/>"
            "<FIELD attrname=\"Dia\" fieldtype=\"date\"/><FIELD attrname=\"Momento\" fieldtype=\"dateTime\"/>"
            "<FIELD attrname=\"Ativo\" fieldtype=\"boolean\"/><FIELD attrname=\"Texto\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
            "</FIELDS><PARAMS CHANGE_LOG=\"1 0 4 2 1 8\"/></METADATA><ROWDATA>"
            "<ROW RowState=\"5\" Id=\"1\" Valor=\"1\"/>"
            "<ROW RowState=\"12\" Id=\"1\" Valor=\"1234.5\" Dia=\"20150105\" Momento=\"19880503T12:00:30250\" Ativo=\"TRUE\" "
            "Texto=\"linha 1&#013;&#010;linha 2\"/>"
            "<ROW RowState=\"6\" Id=\"2\"/>"
            "<ROW Id=\"3\" Valor=\"-0.01\" Momento=\"19880412\" Ativo=\"FALSE\" Texto=\"\"/>"
            "<ROW RowState=\"14\" Id=\"4\"/>"
            "</ROWDATA></DATAPACKET>";
        Dataset t;
        t.loadFromFile(grava(QStringLiteral("tipos.xml"), xml));
        QCOMPARE(t.recordCount(), 2); // superseded and deleted rows left out
        t.first();
        // The packet spells this field Id; the lookup by ID shows that names match whatever their
        // case.
        QCOMPARE(t.asInteger(QStringLiteral("ID")), 1);
        QCOMPARE(t.asString(QStringLiteral("VALOR")), QStringLiteral("1234.5"));
        QVERIFY(t.campo(t.fieldIndex(QStringLiteral("Valor"))).decimal);
        QCOMPARE(t.value(QStringLiteral("Dia")).toDate(), QDate(2015, 1, 5));
        QCOMPARE(t.asString(QStringLiteral("Dia")), QStringLiteral("05/01/2015"));
        // The digits after the last colon run seconds and milliseconds together: 30250 is 30 s and
        // 250 ms.
        QCOMPARE(t.value(QStringLiteral("Momento")).toDateTime(), QDateTime(QDate(1988, 5, 3), QTime(12, 0, 30, 250)));
        QCOMPARE(t.value(QStringLiteral("Ativo")).toBool(), true);
        // The line break is written as character references because an XML parser turns a literal
        // one inside an attribute into a space.
        QCOMPARE(t.asString(QStringLiteral("Texto")), QStringLiteral("linha 1\r\nlinha 2"));
        t.next();
        QCOMPARE(t.asInteger(QStringLiteral("ID")), 3);
        QCOMPARE(t.asString(QStringLiteral("Valor")), QStringLiteral("-0.01"));
        // A dateTime holding only a date, 19880412, reads as midnight of that day.
        QCOMPARE(t.value(QStringLiteral("Momento")).toDateTime(), QDateTime(QDate(1988, 4, 12), QTime(0, 0)));
        QCOMPARE(t.value(QStringLiteral("Ativo")).toBool(), false);
        QVERIFY(t.isNull(QStringLiteral("Dia")));              // missing attribute: null
        QVERIFY(!t.isNull(QStringLiteral("Texto")));           // empty attribute: empty text
        QCOMPARE(t.asString(QStringLiteral("Texto")), QString());
    }

    // Every field type name the desktop programs write, and what it becomes.
    void tiposDeCampo_data()
    {
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<int>("metaTipo");
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<QVariant>("lido");
        // The upper-case I4 at the end checks that type names are matched whatever their case.
        for (const char *t : {"i1", "i2", "i4", "i8", "ui1", "ui2", "ui4", "ui8", "I4"})
            QTest::newRow(t) << QByteArray(t) << QByteArray("12") << int(QMetaType::LongLong) << false << QVariant(12LL);
        // These become text flagged as decimal, so 1.50 keeps its final zero, which a binary
        // floating value would lose.
        for (const char *t : {"r8", "r4", "fixed", "fixedFMT"})
            QTest::newRow(t) << QByteArray(t) << QByteArray("1.50") << int(QMetaType::QString) << true
                             << QVariant(QStringLiteral("1.50"));
        QTest::newRow("date") << QByteArray("date") << QByteArray("20150105") << int(QMetaType::QDate) << false
                              << QVariant(QDate(2015, 1, 5));
        for (const char *t : {"dateTime", "SQLdateTime"})
            QTest::newRow(t) << QByteArray(t) << QByteArray("20150105T10:20:30000") << int(QMetaType::QDateTime) << false
                             << QVariant(QDateTime(QDate(2015, 1, 5), QTime(10, 20, 30)));
        QTest::newRow("time") << QByteArray("time") << QByteArray("10:20:30") << int(QMetaType::QTime) << false
                              << QVariant(QTime(10, 20, 30));
        // Here true is written as 1; tiposEEstados covers the TRUE and FALSE spellings.
        QTest::newRow("boolean") << QByteArray("boolean") << QByteArray("1") << int(QMetaType::Bool) << false << QVariant(true);
        QTest::newRow("string.uni") << QByteArray("string.uni") << QByteArray("12") << int(QMetaType::QString) << false
                                    << QVariant(QStringLiteral("12"));
        // A type name the reader doesn't know falls back to plain text instead of refusing the
        // file.
        QTest::newRow("desconhecido") << QByteArray("i16") << QByteArray("12") << int(QMetaType::QString) << false
                                      << QVariant(QStringLiteral("12"));
    }

    void tiposDeCampo()
    {
        QFETCH(QByteArray, tipo);
        QFETCH(QByteArray, valor);
        QFETCH(int, metaTipo);
        QFETCH(bool, decimal);
        QFETCH(QVariant, lido);
        const QByteArray xml = "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"C\" fieldtype=\"" + tipo
                               + "\"/></FIELDS></METADATA><ROWDATA><ROW C=\"" + valor + "\"/></ROWDATA></DATAPACKET>";
        Dataset t;
        t.loadFromFile(grava(QStringLiteral("tipo.xml"), xml));
        QCOMPARE(int(t.campo(0).tipo), metaTipo);
        QCOMPARE(t.campo(0).decimal, decimal);
        t.first();
        QCOMPARE(t.value(QStringLiteral("C")), lido);
    }

    // The cases fail at different depths: XML cut short, another root element, a packet without
    // fields, a value that doesn't fit its type ("doze" in an i4), no bytes, and text that isn't
    // XML.
    void arquivoInvalido_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cortado") << QByteArray("<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/>");
        QTest::newRow("outra raiz") << QByteArray("<?xml version=\"1.0\"?><LISTA><ITEM/></LISTA>");
        QTest::newRow("sem campos") << QByteArray("<DATAPACKET><ROWDATA/></DATAPACKET>");
        QTest::newRow("valor inválido")
            << QByteArray("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA>"
                          "<ROWDATA><ROW A=\"doze\"/></ROWDATA></DATAPACKET>");
        QTest::newRow("vazio") << QByteArray();
        QTest::newRow("não é XML") << QByteArray("CODIGO;DESCRICAO\n1;X\n");
    }

    void arquivoInvalido()
    {
        QFETCH(QByteArray, bytes);
        const QString caminho = grava(QStringLiteral("ruim.xml"), bytes);
        Dataset t;
        try {
            t.loadFromFile(caminho);
            // Reached only when the load throws nothing, which is the failure here.
            QFAIL("arquivo aceito");
        } catch (const Erro &e) {
            QVERIFY2(e.mensagem().contains(caminho), qPrintable(e.mensagem()));
        }
    }

    void arquivoAusente()
    {
        const QString caminho = dir.filePath(QStringLiteral("nao-existe.xml"));
        try {
            // Calls the reader directly, without a table, and expects the more specific
            // ErroArquivo.
            LePacoteXml(caminho);
            QFAIL("arquivo ausente aceito");
        } catch (const ErroArquivo &e) {
            // The message names the file as the system writes its paths.
            QVERIFY2(e.mensagem().contains(QDir::toNativeSeparators(caminho)), qPrintable(e.mensagem()));
        }
    }

    void windows1252()
    {
        // Bytes 80 to 9F are where Windows-1252 differs from Latin-1, hence €, Š and Ÿ; A0 and E7
        // are the same in both. The space after \xE7 ends the escape, which would otherwise take
        // in the A.
        QCOMPARE(DeWindows1252("\x80\x8A\x9F\xA0\xE7 A"), QStringLiteral("€ŠŸ\u00A0ç A"));
    }
};

QTEST_GUILESS_MAIN(TstPacoteXml)
#include "tst_pacotexml.moc"
