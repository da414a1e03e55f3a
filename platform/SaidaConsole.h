#pragma once

#include <QString>

#include <cstdio>

// Text for the user on stdout or stderr. On a Windows console the text is
// written as UTF-16 (the console's code page would garble the accents);
// everywhere else, and into pipes and files, as UTF-8.
void EscreveConsole(std::FILE *fluxo, const QString &texto);

// The text and a line break, flushed.
void EscreveLinhaConsole(std::FILE *fluxo, const QString &texto);

// Whether the stream is a terminal that takes "\r\033[K" (carriage return,
// erase to the end of the line), which draws a live progress line: a Linux
// terminal, or a Windows console that takes the terminal sequences.
bool ConsoleAceitaLinhaViva(std::FILE *fluxo);

// A program built without a console of its own (the Windows desktop
// executable) writes to the console of the command prompt that started it,
// when there is one and its output is not redirected. Nothing elsewhere.
void UsaConsoleDoPai();
