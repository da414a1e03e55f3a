#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVector>
#include <functional>

struct Ambiente;
struct CabecalhoLog;
struct EntradaLog;

// Writes the printed error log of a run as a PDF; false with a message in
// *erro. The program hands in the report library's writer: painting needs a
// Gui application, which the program starts only when a PDF is asked for.
using GravaLogPdf = std::function<bool(const QString &arquivo, const CabecalhoLog &cabecalho,
                                       const QVector<EntradaLog> &log, QString *erro)>;

// Termination signals of the headless command. The program hands them in
// (the command installs no handlers of its own): `instala` runs once the
// accounting connection has opened, since Firebird's embedded engine installs
// its own handlers when it loads; `recebido` names the signal received (0:
// none) and is polled while the run goes on. A signal stops the run between
// two lines: the previous period file is kept, the temporary one removed,
// and the command exits with status 1.
struct SinaisGeracao {
    std::function<bool()> instala;
    std::function<int()> recebido;
};

// `tcmpa [--config DIR] generate --period CODE --entity N --out DIR
//        [--rectify] [--declaration TEXT] [--events 9000|tce] [--substituir] [--log FILE]
//        [--log-pdf FILE]`
// Runs a generation without widgets. `argumentos` are the arguments after
// "generate". Progress lines go to stdout, messages to stderr.
// Exit status: 0 file written, nothing logged; 3 file written with logged
// problems; 1 the run failed or was refused; 2 bad arguments, or the folder
// holds the period file of another entity or exercise and --substituir was
// not given (nothing written).
// `--log-pdf` needs `gravaPdf`.
int ExecutaGeracaoTerminal(const Ambiente &amb, const QStringList &argumentos, const GravaLogPdf &gravaPdf = {},
                           const SinaisGeracao &sinais = {});

// The error log as CSV: UTF-8, header ARQUIVO;REGISTRO;DESCRICAO;RESOLVER;DATA;HORA,
// lines ended by CR LF, a field holding ';', '"' or a line break quoted
// (quotes doubled).
QByteArray LogCsv(const QVector<EntradaLog> &log);
