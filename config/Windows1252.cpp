/*
 * Converts between Windows-1252 bytes and UTF-16 with one table for 0x80-0x9F: decoding indexes
 * it, encoding searches it, and the other bytes keep their own value.
 */
#include "config/Windows1252.h"

namespace {

constexpr char16_t Indefinido = 0xFFFD;

// The characters of the bytes 0x80-0x9F.
constexpr char16_t kFaixa80[32] = {
    0x20AC, Indefinido, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, Indefinido, 0x017D, Indefinido, // 88-8F
    Indefinido, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, Indefinido, 0x017E, 0x0178, // 98-9F
};

char16_t caractere(unsigned char b)
{
    // Byte 0x80 takes slot 0, U+20AC; byte 0xE3 is returned as U+00E3.
    return b >= 0x80 && b < 0xA0 ? kFaixa80[b - 0x80] : char16_t(b);
}

} // namespace

char ByteWindows1252(char16_t unidade)
{
    if (unidade < 0x80 || (unidade >= 0xA0 && unidade <= 0xFF))
        return char(unidade);
    // Without this test U+FFFD would match the first unassigned slot and come out as byte 0x81
    // instead of '?'.
    if (unidade != Indefinido)
        for (int i = 0; i < 32; ++i)
            if (kFaixa80[i] == unidade)
                return char(0x80 + i);
    return '?';
}

QString DecodificaWindows1252(const QByteArray &bytes)
{
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar *p = texto.data();
    for (char b : bytes)
        *p++ = QChar(caractere(static_cast<unsigned char>(b)));
    return texto;
}

void AcrescentaWindows1252(QByteArray &destino, QStringView texto)
{
    // Taken before the resize, so that writing starts right after the bytes already in the buffer.
    const qsizetype inicio = destino.size();
    destino.resize(inicio + texto.size());
    char *p = destino.data() + inicio;
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        *p++ = u < 0x80 ? char(u) : ByteWindows1252(u);   // nearly every character of a line is ASCII
    }
}

QByteArray CodificaWindows1252(QStringView texto)
{
    QByteArray bytes;
    AcrescentaWindows1252(bytes, texto);
    return bytes;
}
