#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Windows-1252, the code page of the period file and of the configuration
// files written on Windows, from a table of the program's own: no converter
// of the system (iconv, ICU) is needed, so it reads and writes the same on
// every platform.
//
// 0x00-0x7F and 0xA0-0xFF are the same code points; 0x80-0x9F hold 27
// typographic characters (euro sign, quotes, dashes...). The bytes 0x81,
// 0x8D, 0x8F, 0x90 and 0x9D are not assigned.

// Bytes -> text. An unassigned byte becomes U+FFFD, the replacement character.
QString DecodificaWindows1252(const QByteArray &bytes);

// Text -> bytes, one byte per UTF-16 unit: a unit the code page lacks becomes
// '?' (a character beyond the Basic Multilingual Plane, two units, "??").
QByteArray CodificaWindows1252(QStringView texto);

// Appends the bytes of `texto` to `destino` (same rule); for writers that
// build large buffers.
void AcrescentaWindows1252(QByteArray &destino, QStringView texto);

// The byte of one UTF-16 unit; '?' when the code page lacks it.
char ByteWindows1252(char16_t unidade);
