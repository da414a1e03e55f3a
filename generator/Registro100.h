#pragma once

#include "generator/AlteracaoCampo.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TDM;
class Dataset;
struct CachesMapeamento;   // generator/Mapeamento.h

// Pending record-100 lines (Cdstemp). Each line is kept compact: the fields
// that are already in final form are stored in one byte string (I fields
// without their leading zeros, S fields without their trailing blanks, one
// byte per character when the text fits in Latin-1), the six amounts as the
// source's raw text, formatted only when the line is written. The event code
// and the debit/credit side are kept beside it for ordering and filtering.
// Beyond `limiteMemoria` bytes the encoded lines go to a temporary file, so a
// run of any size holds only the small per-line index in memory.
class TabelaTemp {
public:
    static constexpr int NumeroValores = 6; // fields 13, 43, 48, 49, 54, 55
    static constexpr qint64 LimiteMemoriaPadrao = qint64(32) << 20;

    explicit TabelaTemp(qint64 limiteMemoria = LimiteMemoriaPadrao);
    ~TabelaTemp();
    TabelaTemp(const TabelaTemp &) = delete;
    TabelaTemp &operator=(const TabelaTemp &) = delete;

    // Appends one line. `linha` is a 1200-character line whose column fields
    // are in final form (the counters and amount positions are not read);
    // `valores` holds the raw texts of the amount fields in line order.
    // `alteracoes`: what the fields' rules changed in the line's values,
    // kept for the log until the line is written and has its number.
    void adiciona(QStringView linha, const std::array<QString, NumeroValores> &valores,
                  const AlteracoesLinha &alteracoes = {});
    // The same in two steps: the line in the form the table keeps (its
    // bytes, its event code and side), which needs no table and may be
    // made on any thread, then that form appended.
    static void codifica(QStringView linha, const std::array<QString, NumeroValores> &valores, std::string &bytes,
                         char evento[4], char &lado);
    void adicionaCodificada(const std::string &bytes, const char evento[4], char lado, AlteracoesLinha &&alteracoes);
    // Appends every line of `outra`, in the order they were added there
    // (a table neither sorted nor filtered), with what their rules changed.
    void acrescenta(TabelaTemp &outra);

    qsizetype total() const { return qsizetype(m_linhas.size()); }

    // Index on "C8": a stable sort, lines with the same event keep the order
    // in which they were added. Drops the filter.
    void ordenaPorEvento();
    // Filter "C10 = lado AND C8 = evento": only those lines are visible, in
    // the current order.
    void filtra(QChar lado, QStringView evento);
    void tiraFiltro();
    bool filtrada() const { return m_filtrada; }

    // Visible lines (filter applied, current order).
    qsizetype visiveis() const;
    // The place at which visible line i was added (0 for the first added).
    qsizetype adicionadaEm(qsizetype i) const { return qsizetype(visivel(i).ordem); }
    // Builds visible line i in full: counters, amounts formatted (V 15; raises
    // ErroConversao for an amount that is not a number), filler and end mark.
    // With `leitura` (novaLeitura), the lines in the temporary file are read
    // through it: several threads, each with a reader of its own, may build
    // lines at once while the table does not change.
    struct Leitura;
    std::shared_ptr<Leitura> novaLeitura() const;   // shared: the type stays private
    void monta(qsizetype i, QString &destino, int sequencia, qint64 sequenciaContabil,
               Leitura *leitura = nullptr) const;
    // What the fields' rules changed in visible line i; null when nothing
    // (nearly every line: a flag of the line says so).
    const AlteracoesLinha *alteracoes(qsizetype i) const;
    // Final-form text of a work column ("c24") of visible line i; the raw
    // text for an amount column. Raises Erro for an unknown column.
    QString coluna(qsizetype i, QStringView nome) const;

    // Bytes held in memory by the lines and their index (for the
    // benchmark's figures), and bytes moved to the temporary file.
    qint64 bytesUsados() const;
    qint64 bytesEmArquivo() const;

private:
    struct Linha {
        quint64 posicao;   // in memory: block << 32 | offset; in the file: offset
        quint32 tamanho;
        char evento[4];
        char lado;
        bool emArquivo;
        quint32 ordem;     // place among the lines as added (fits the padding)
        bool alterada;     // has an entry in m_alteracoes
    };
    static quint64 chave(const Linha &l) { return l.posicao << 1 | quint64(l.emArquivo); }
    const Linha &visivel(qsizetype i) const;
    // The encoded bytes of a line: in its memory block, or read back from the
    // file into a buffer (valid until the next call).
    const char *dados(const Linha &l, Leitura *leitura = nullptr) const;
    void guardaEmArquivo(const std::string &s, Linha &l);

    std::vector<Linha> m_linhas;
    std::vector<quint32> m_filtro;      // visible rows when filtered
    bool m_filtrada = false;
    bool m_ordenada = false;
    std::vector<std::unique_ptr<char[]>> m_blocos;
    qsizetype m_livre = 0;              // free bytes in the last block
    qsizetype m_usadoBloco = 0;         // used bytes in the last block
    qint64 m_bytes = 0;
    qint64 m_limite;
    std::string m_rascunho;             // encoding buffer, reused
    std::unordered_map<quint64, AlteracoesLinha> m_alteracoes;   // by chave() of the line
    // Lines beyond the memory limit: written in large pieces, read back
    // through a window of the file around the last line read.
    struct Arquivo;
    std::unique_ptr<Arquivo> m_arquivo;
};

// Event codes used by the balance (cdsev), kept unique and in ascending order.
class ListaEventos {
public:
    bool contem(QStringView evento) const;
    void adiciona(const QString &evento);   // no effect when already there
    const QStringList &eventos() const { return m_eventos; }
    qsizetype total() const { return m_eventos.size(); }

private:
    QStringList m_eventos;
};

// State of the record-100 engine of one run: the index of the signatory
// table, the court's history codes and the mapping's lookups, each built
// once. What the run writes (period, exercise, events) is read from its
// description, never copied here.
struct EstadoRegistro100 {
    // The run's signatories indexed by (entity, kind) and by kind alone: the CPF of the
    // first row of each key, in the table's order.
    bool signatariosIndexados = false;
    QHash<QString, QString> cpfPorEntidadeTipo;  // key: entity + '\x1f' + kind
    QHash<QString, QString> cpfPorTipo;


    // The court's history codes (TCMPA_HISTO.XML, read once per run), and
    // the commitments whose code is not among them, logged once each.
    bool historicosCarregados = false;
    QSet<QString> historicosTcm;
    QSet<QString> historicosDesconhecidos;

    // The mapping's lookups (events, correlation, revenue accounts), loaded
    // once per run.
    std::shared_ptr<CachesMapeamento> caches;

};

// Text of a value read from a dataset, as a field's text: null -> "",
// dates dd/mm/yyyy, integers and exact decimals as their text.
QString TextoValor(const QVariant &v);
// Opens the data module's QrCliente ("SELECT * FROM CADCLI") when it is closed.
void AbreCliente(TDM &dm);
// Whole number of a text ("" = 0); ErroConversao otherwise.
qlonglong InteiroDe(QStringView texto);
