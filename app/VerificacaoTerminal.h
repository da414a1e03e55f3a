#pragma once

#include <QByteArray>
#include <QStringList>

struct ResultadoVerificacao;

// `tcmpa check FILE [--csv FILE]`: checks a period file and prints every
// finding with its line, positions and field, then a summary (lines per
// record type, totals of the amounts per record type and side). With --csv
// the findings are also written as CSV. `argumentos` are those after "check".
// Exit status: 0 no defect (warnings may be printed); 3 defects found; 1 the
// file could not be read (or the CSV written); 2 bad arguments.
int ExecutaVerificacaoTerminal(const QStringList &argumentos);

// The report printed by the command.
QString TextoVerificacao(const QString &arquivo, const ResultadoVerificacao &r);

// The findings as CSV: UTF-8, header LINHA;POSICAO;TAMANHO;CAMPO;GRAVIDADE;DESCRICAO,
// lines ended by CR LF, a field holding ';', '"' or a line break quoted.
QByteArray VerificacaoCsv(const ResultadoVerificacao &r);
