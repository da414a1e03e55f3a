// The program's own Windows-1252 table, both ways, against the system's
// converter where there is one (glibc's iconv) and against known characters.
#include "config/Windows1252.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <iconv.h>
#endif

// Checks the Windows-1252 conversion in three ways: fixed pairs of bytes and text, input with no
// counterpart on the other side, and a full sweep against iconv. The fixed pairs run once per data
// row and go through decoding, encoding and appending. The sweeps walk every byte value and every
// UTF-16 unit outside the surrogate range, and skip themselves where iconv or its 1252 page is
// absent. Off Unix the fixed pairs carry the check alone.
class TstWindows1252 : public QObject {
    Q_OBJECT

private slots:
    void caracteresConhecidos_data();
    void caracteresConhecidos();
    void bytesSemCaractere();
    void textoSemByte();
    void todosOsBytesComoIconv();
    void todasAsUnidadesComoIconv();
};

void TstWindows1252::caracteresConhecidos_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("texto");
    QTest::newRow("ascii") << QByteArray("Ano=2024;\r\n") << QStringLiteral("Ano=2024;\r\n");
    // A hex escape takes in every hex digit after it, so the letter that follows must not be one:
    // in \xe3o the escape ends at the o, but \xe3a would be read as one longer number.
    QTest::newRow("acentos") << QByteArray("Concei\xe7\xe3o \xc1GUA \xfc") << QStringLiteral("Conceição ÁGUA ü");
    QTest::newRow("euro e aspas") << QByteArray("\x80 \x93x\x94 \x91y\x92") << QStringLiteral("€ “x” ‘y’");
    QTest::newRow("travessoes e reticencias") << QByteArray("\x96\x97\x85") << QStringLiteral("–—…");
    QTest::newRow("letras da faixa 0x80") << QByteArray("\x8a\x8c\x8e\x9a\x9c\x9e\x9f\x83")
                                          << QStringLiteral("ŠŒŽšœžŸƒ");
    QTest::newRow("sinais da faixa 0x80") << QByteArray("\x82\x84\x86\x87\x88\x89\x8b\x95\x98\x99\x9b")
                                          << QStringLiteral("‚„†‡ˆ‰‹•˜™›");
    QTest::newRow("nbsp e 0xff") << QByteArray("\xa0\xff") << QStringLiteral("\u00A0ÿ");
    // Both sides are null here, so the append check expects the "x" to come back alone.
    QTest::newRow("vazio") << QByteArray() << QString();
}

void TstWindows1252::caracteresConhecidos()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, texto);
    QCOMPARE(DecodificaWindows1252(bytes), texto);
    QCOMPARE(CodificaWindows1252(texto), bytes);
    // Starting from a non-empty array shows that the call adds at the end and keeps what was
    // there.
    QByteArray acrescido("x");
    AcrescentaWindows1252(acrescido, texto);
    QCOMPARE(acrescido, QByteArray("x") + bytes);
}

void TstWindows1252::bytesSemCaractere()
{
    // The five bytes the code page leaves unassigned read as U+FFFD, which
    // writes back as '?', never as a byte of its own.
    const QByteArray bytes("\x81\x8d\x8f\x90\x9d");
    QCOMPARE(DecodificaWindows1252(bytes), QString(5, QChar(0xFFFD)));
    QCOMPARE(CodificaWindows1252(DecodificaWindows1252(bytes)), QByteArray("?????"));
    // The C1 controls of the same numbers are not characters of the page.
    QCOMPARE(CodificaWindows1252(QStringLiteral("\u0081\u008D\u0080")), QByteArray("???"));
}

void TstWindows1252::textoSemByte()
{
    // U+0100 must give '?', not the similar letter A: the table makes no approximations.
    QCOMPARE(CodificaWindows1252(QStringLiteral("a\u0100b\u4E2D")), QByteArray("a?b?"));
    // A character beyond the BMP is two UTF-16 units, two question marks.
    QCOMPARE(CodificaWindows1252(QString::fromUcs4(U"x\U0001F600")), QByteArray("x??"));
}

#ifdef Q_OS_UNIX

namespace {

// One conversion through iconv; false when iconv refuses the input.
bool converte(const char *para, const char *de, const QByteArray &entrada, QByteArray &saida)
{
    iconv_t cd = iconv_open(para, de);
    if (cd == iconv_t(-1))
        return false;
    // iconv takes a non-const input pointer and moves it along, so it works on a copy.
    QByteArray copia = entrada;
    char buffer[16];
    char *pe = copia.data(), *ps = buffer;
    size_t le = size_t(copia.size()), ls = sizeof buffer;
    // Success needs the whole input consumed. ls counts the free bytes left, so 16 - ls is the
    // output length: 2 for one UTF-16 unit.
    const bool ok = iconv(cd, &pe, &le, &ps, &ls) != size_t(-1) && le == 0;
    iconv_close(cd);
    saida = QByteArray(buffer, qsizetype(sizeof buffer - ls));
    return ok;
}

// converte() also returns false when the page is unknown. Without this probe, a system lacking it
// would seem to refuse every byte, and the sweeps would expect replacements everywhere.
bool iconvConhece1252()
{
    iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1252");
    if (cd == iconv_t(-1))
        return false;
    iconv_close(cd);
    return true;
}

} // namespace

void TstWindows1252::todosOsBytesComoIconv()
{
    if (!iconvConhece1252())
        QSKIP("o iconv deste sistema não tem a página de código WINDOWS-1252");
    for (int b = 0; b < 0x100; ++b) {
        const QByteArray byte(1, char(b));
        QByteArray utf16;
        const QString nosso = DecodificaWindows1252(byte);
        if (converte("UTF-16LE", "WINDOWS-1252", byte, utf16)) {
            QCOMPARE(utf16.size(), 2);
            // Low byte first: 0x80 gives AC 20, which is 0x20AC, the euro sign.
            const char16_t esperado = char16_t(uchar(utf16[0]) | (uchar(utf16[1]) << 8));
            QVERIFY2(nosso == QString(QChar(esperado)), qPrintable(QString::number(b, 16)));
        } else {
            QVERIFY2(nosso == QString(QChar(0xFFFD)), qPrintable(QString::number(b, 16)));
        }
    }
}

void TstWindows1252::todasAsUnidadesComoIconv()
{
    if (!iconvConhece1252())
        QSKIP("o iconv deste sistema não tem a página de código WINDOWS-1252");
    for (int u = 0; u < 0x10000; ++u) {
        if (u >= 0xD800 && u < 0xE000)
            continue;   // halves of a pair, no character on their own
        const char16_t unidade = char16_t(u);
        const QByteArray utf16(reinterpret_cast<const char *>(&unidade), 2);
        QByteArray byte;
        // Without a transliteration suffix iconv refuses a character the page lacks, and '?' is
        // then expected. U+003F converts to the same byte in its own right.
        const char esperado = converte("WINDOWS-1252", "UTF-16LE", utf16, byte) && byte.size() == 1 ? byte[0] : '?';
        if (ByteWindows1252(unidade) != esperado)
            QFAIL(qPrintable(QStringLiteral("U+%1").arg(u, 4, 16, QLatin1Char('0'))));
    }
}

#else

// The slots are declared on every platform and the generated meta-object code calls them, so they
// need a body here too.
void TstWindows1252::todosOsBytesComoIconv()
{
    QSKIP("sem iconv nesta plataforma; os casos conhecidos cobrem a faixa 0x80-0x9F");
}

void TstWindows1252::todasAsUnidadesComoIconv()
{
    QSKIP("sem iconv nesta plataforma; os casos conhecidos cobrem a faixa 0x80-0x9F");
}

#endif

QTEST_GUILESS_MAIN(TstWindows1252)
#include "tst_windows1252.moc"
