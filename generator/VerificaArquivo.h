#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

// Checks a period file before it is sent: the form of every line (1200
// characters, "*" at 1200, CR LF, Windows-1252 without its undefined bytes),
// the order of the records (000, then 010, 020 and 100 blocks, 999 last),
// the line counter and record 999, the accounting sequence of the records
// 100, every field against its format in the record layouts, the dates of
// the period, and the CPFs (as warnings). It reads a line at a time and keeps
// at most one line's bytes (a longer line is reported and skipped to its
// end), so a file of any size, with or without line breaks, is checked in
// little memory. Only a regular file is read: a pipe or a device is refused.
//
//   VerificaArquivo v;
//   ResultadoVerificacao r = v.verificaArquivo(caminho);   // or linha() ... conclui()
//   for (const Achado &a : r.achados) ...

enum class Gravidade { Defeito, Aviso };

// One finding: where (line, positions, field) and what.
struct Achado {
    Gravidade gravidade = Gravidade::Defeito;
    int linha = 0;       // line of the file, from 1; 0 = the file as a whole
    int posicao = 0;     // first position of the field, from 1; 0 = the line as a whole
    int tamanho = 0;     // width of the field; 0 with posicao 0
    QString campo;       // "7 - Data do lançamento"; empty for the line or the file
    QString descricao;   // the defect, in Portuguese

    // "Linha 12, posições 36-43, campo 7 - Data do lançamento: ..."
    QString texto() const;
    // The same without the line ("Posições 36-43, campo 7 - ...: ..."), for
    // lists that show the line apart: one defect on many lines reads alike.
    QString textoSemLinha() const;
};

// Sum of an amount field over the lines of one record type and one side.
struct TotalValor {
    QString tipo;        // "100"
    QString campo;       // "13 - Valor"
    QString lado;        // "D", "C" or "" (records without a side)
    int linhas = 0;      // lines summed
    QString valor;       // exact total as "1234.56"
};

struct ResultadoVerificacao {
    bool legivel = true;          // false: the file could not be read (erroLeitura)
    QString erroLeitura;
    int linhas = 0;
    QVector<Achado> achados;      // in line order; the first LimiteAchados of them
    int defeitos = 0;             // every defect found, also those past the limit
    int avisos = 0;
    QMap<QString, int> linhasPorTipo;   // "000" -> 1, "100" -> 5230; "???" for an unknown type
    QVector<TotalValor> totais;

    static constexpr int LimiteAchados = 20000;
    bool limpo() const { return legivel && defeitos == 0; }
};

// The line ending found after a line.
enum class FimLinha { CrLf, SoLf, Nenhum };

// The text of Windows-1252 bytes, one character per byte (the undefined
// bytes read as U+FFFD), so that positions in the text are positions in the file.
QString DecodificaCp1252(QByteArrayView bytes);

// An exact decimal with the Brazilian separators.
QString FormataValorBr(const QString &decimal);   // "1234.56" -> "1.234,56"

class VerificaArquivo {
public:
    VerificaArquivo();
    ~VerificaArquivo();

    ResultadoVerificacao verificaArquivo(const QString &caminho);
    ResultadoVerificacao verificaBytes(const QByteArray &bytes);

    // Line by line: the bytes of each line without its line end, then conclui().
    void linha(QByteArrayView bytes, FimLinha fim);
    // A line longer than any line of the file (`bytes` with its line end),
    // reported without being kept.
    void linhaLonga(qint64 bytes);
    ResultadoVerificacao conclui();

    // The lines of a file's bytes (without their ends), as the checker splits them.
    static void divide(const QByteArray &bytes, const std::function<void(QByteArrayView, FimLinha)> &porLinha);

private:
    struct Estado;
    std::unique_ptr<Estado> d;
};
