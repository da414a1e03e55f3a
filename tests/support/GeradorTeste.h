#pragma once

// A generator over the fixture installation, as the record and run tests
// drive it: the fixture databases (with the rows a test needs first), the
// scripted message service, the data module, a recording observer, the
// generator and an empty output folder. Build one in init() and check ok()
// there; tear it down by destroying it.
//
// Also the helpers every test of the written files needs: run a writer with
// the output file open, read a period file back as lines (Windows-1252,
// CR LF), and run a program of the project.

#include "BancoTeste.h"
#include "ObservadorTeste.h"

#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "generator/Gerador.h"
#include "generator/Registros.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class GeradorTeste {
public:
    // `sql` runs on the accounting database of year `ano` before anything
    // connects. With `abreConexao` false the data module stays unconnected,
    // for a test that inserts its own rows first and opens dm.Conexao itself.
    // A failure (databases not built, refused SQL, no connection) is kept in
    // erro(); nothing here raises.
    explicit GeradorTeste(int ano = 2015, const QString &sql = QString(), bool abreConexao = true);

    bool ok() const { return m_erro.isEmpty(); }
    QString erro() const { return m_erro; }

    QTemporaryDir saida;   // the output folder
    BancoTeste banco;
    MensagensRoteiro msgs;
    TDM dm;
    ObservadorTeste obs;
    ExecucaoGeracao g;

    // Options of a whole run (Confirmar) writing into the output folder, for
    // the period and entity as the window's choices read ("401 - 1º
    // QUADRIMESTRE" or "401", "0001 - PREFEITURA"; no number = none chosen).
    OpcoesGeracao opcoes(const QString &periodo, const QString &entidade) const;

    // Runs `escreve` with the output file R.TXT open and returns what the
    // concluded file holds: its bytes, or its lines (see linhasPeriodo).
    QByteArray grava(const std::function<void()> &escreve);
    QStringList gravaLinhas(const std::function<void()> &escreve);

private:
    QString m_erro;
};

// Opens `arquivo` for the output `s`, runs `escreve`, concludes the file and
// returns its bytes (empty when there is no file).
QByteArray gravaArquivo(SaidaGeracao &s, const QString &arquivo, const std::function<void()> &escreve);

// The bytes of a file; empty when it cannot be read.
QByteArray leBytes(const QString &arquivo);
// Writes `bytes` as the whole of `arquivo` (a previous file, say); the running
// test fails when it cannot.
void escreveBytes(const QString &arquivo, const QByteArray &bytes);
// Every file of a folder, hidden ones included, by name.
QStringList arquivosDa(const QString &pasta);

// The lines of a period file, decoded as Windows-1252, without their line
// ends; no bytes, no lines. Every line must end in CR LF, the last one
// included, and hold no other CR or LF: otherwise the running test fails
// (the lines split at each CR LF are still returned).
QStringList linhasPeriodo(const QByteArray &bytes);
QStringList leLinhas(const QString &arquivo);

// Runs `programa` with its output and errors merged into `*saida`, in
// `ambiente` (empty: this process's environment). Returns its exit code; -1
// when it did not start, did not end within `limiteMs` or crashed.
int rodaPrograma(const QString &programa, const QStringList &argumentos, QByteArray *saida,
                 int limiteMs = 300000, const QProcessEnvironment &ambiente = {});
// Builds the demo installation (demo/cria-demo.sh) in `pasta`; the script's
// exit status (-1 when it did not end), its output in `relato`.
int criaDemo(const QString &pasta, QByteArray *relato);

// The tcmpa program ctest hands the tests that run it (TCMPA_TCMPA); empty
// when the variable names no existing file.
QString ProgramaTcmpa();
// Puts the program into `variavel`, or skips the running test when there is
// none (a test program started outside ctest).
#define EXIGE_PROGRAMA_TCMPA(variavel)                                            \
    do {                                                                          \
        variavel = ProgramaTcmpa();                                               \
        if (variavel.isEmpty())                                                   \
            QSKIP("TCMPA_TCMPA não indica o programa tcmpa (rode pelo ctest)");   \
    } while (0)
