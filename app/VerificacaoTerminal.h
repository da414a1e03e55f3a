#pragma once

#include <QByteArray>
#include <QStringList>

struct Ambiente;
struct ResultadoVerificacao;

// `tcmpa check FILE [--csv FILE]`: checks a period file and prints every
// finding with its line, positions and field, then a summary (lines per
// record type, totals of the amounts per record type and side). With --csv
// the findings are also written as CSV. `argumentos` are those after "check".
// With `amb` (--config given), the file is also reconciled with the journal
// of that database (app/ConciliacaoTerminal), for the entity of --entity.
// Exit status: 0 no defect (warnings may be printed); 3 defects found, or
// journal legs that do not reach the file; 1 the file could not be read (or
// the CSV written, or the database read); 2 bad arguments.
int ExecutaVerificacaoTerminal(const QStringList &argumentos, const Ambiente *amb = nullptr);

// The report printed by the command.
QString TextoVerificacao(const QString &arquivo, const ResultadoVerificacao &r);

// The findings as CSV: UTF-8, header LINHA;POSICAO;TAMANHO;CAMPO;GRAVIDADE;DESCRICAO,
// lines ended by CR LF, a field holding ';', '"' or a line break quoted.
QByteArray VerificacaoCsv(const ResultadoVerificacao &r);
