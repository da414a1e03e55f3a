#pragma once

#include "generator/ObservadorGeracao.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class ArquivoSaida;
class LayoutRegistro;
class LinhaRegistro;
struct AlteracaoCampo;
struct ControleExecucao;

// A progress bar: stops at full when advanced beyond its total; with a total
// of 0 (a source read row by row) it counts the rows.
struct Barra {
    int feitos = 0;
    int total = 0;
};

// What a run has written and logged so far, handed from the run's worker
// thread to the thread that started it.
struct EstadoSaida {
    QVector<EntradaLog> log;
    bool comErros = false;
    int sequencia = 0;
    qint64 sequenciaContabil = 0;
    QString tituloAtual;
    bool blocoAberto = false;
};

// The largest accounting sequence field 6 of record 100 holds (10 digits).
inline constexpr qint64 LimiteCampoSequenciaContabil = 9999999999;

// What a run writes and shows as it goes: the period file's lines (a
// temporary file put in place at the end), the line counters, the progress
// blocks and bars, and the error log. The record writers write through it;
// every report reaches the run's observer. Any call may raise the cancel
// error once the run has been asked to stop.
class SaidaGeracao {
public:
    explicit SaidaGeracao(ObservadorGeracao &observador);
    ~SaidaGeracao();
    SaidaGeracao(const SaidaGeracao &) = delete;
    SaidaGeracao &operator=(const SaidaGeracao &) = delete;

    // --- counters of the file being written. A writer counts a line before
    // it builds it: the number goes into the line and into what is logged
    // about it, and a line that fails while built leaves the counters at it.
    int sequencia() const { return m_sequencia; }   // lines counted (field 2 of the last one)
    // The record-100 accounting sequence of the last line counted, continued
    // from the previous period.
    qint64 sequenciaContabil() const { return m_sequenciaContabil; }
    // The largest accounting sequence the file and the database hold.
    qint64 limiteSequenciaContabil() const { return m_limiteSequenciaContabil; }
    // Counts one line of records 000 to 020 or 999 and returns its number.
    int proximaLinha() { return ++m_sequencia; }
    // Counts `linhas` record-100 lines: each takes the next line number and
    // the next accounting sequence.
    void contaLancamentos(int linhas);
    // The start of a run: the accounting sequence goes on from `anterior`,
    // the previous period's last one, up to `limite`.
    void continuaSequenciaContabil(qint64 anterior, qint64 limite = LimiteCampoSequenciaContabil);
    // A writer run on its own (tests, benchmarks) goes on after the
    // `anteriores` lines of the records before it.
    void continuaLinhas(int anteriores) { m_sequencia = anteriores; }
    // Raises Erro, before any of them is written, when `linhas` more record-100
    // lines would take the accounting sequence past its limit.
    void exigeSequenciaContabil(qint64 linhas) const;
    bool blocoComErros() const { return m_blocoComErros; }   // the open block logged a problem
    bool comErros() const { return m_comErros; }             // the run logged a problem
    Barra p1, p2;                // blocks of the run; lines of the open block

    // Called whenever a block opens, before it reads anything (tests look at
    // the run or change the database there, between two blocks).
    std::function<void(const SaidaGeracao &saida, const QString &titulo)> aoAbrirBloco;

    // --- progress blocks: one line of the progress list per block of lines
    void abreBloco(const QString &titulo);
    // Closes the open block with the number of records it wrote (0: "no
    // records"; with a problem logged since it opened: "with errors").
    void fechaBloco(int registros);
    QString TituloAtual() const { return m_tituloAtual; }
    bool blocoAberto() const { return m_blocoAberto; }
    void iniciaBlocos(int total);
    void zeraP2(int total);
    void avancaP2(int linhas = 1);

    // --- error log
    // Every entry has a hint: one left empty gets the path of the form that
    // fixes its parameter (correcao), or a general one.
    void Log(const QString &ARQU, const QString &DESCRICAO, const QString &RESOLVER, int REGISTRO);
    // The same, naming the parameter that fixes the problem.
    void Log(const QString &ARQU, const QString &DESCRICAO, const QString &RESOLVER, int REGISTRO,
             const Correcao &correcao);
    // A warning: logged like a problem, but the run still counts as clean.
    void Aviso(const QString &ARQU, const QString &DESCRICAO, const QString &RESOLVER);
    // One row for each change a field's rule made in line `linha` (a
    // character written as "?", digits cut, a sign dropped).
    void LogAlteracoes(const LayoutRegistro &layout, const std::vector<AlteracaoCampo> &alteracoes, int linha);
    const QVector<EntradaLog> &CdsLog() const { return m_log; }
    void limpaLog() { m_log.clear(); m_pendentes.clear(); }

    // Record-100 lines are built into a pending table and numbered only when
    // they are written, in another order. While one is built, LinhaPendente
    // holds its place in that table (-1 otherwise): what is logged meanwhile
    // waits for NumeraPendente to get the line the pending line is written
    // at, so that "N.º Registros" points at the line the entry is about.
    qsizetype LinhaPendente = -1;
    bool temLogPendente() const { return !m_pendentes.isEmpty(); }
    void NumeraPendente(qsizetype pendente, int linha);

    // --- the period file: lines go to a temporary file in the folder of
    // `arquivo`, which ConcluiArquivo() puts in place; DescartaArquivo()
    // drops it. A run that also stores its sequence places it in two steps
    // through arquivo().
    void AbreArquivo(const QString &arquivo);
    void Grava(const QString &linha);   // one line; raises the cancel error when asked to stop
    // The line built from its fields, and a log row for each change a
    // field's rule made in it (the line's number is the file's next one).
    void Grava(const LinhaRegistro &linha);
    // `linhas` lines encoded by ArquivoSaida::codificaLinha, as Grava would
    // write them one by one.
    void GravaCodificadas(const QByteArray &bytes, int linhas);
    // The same with their CRC-32 (ArquivoSaida::crc32), worked out elsewhere.
    void GravaCodificadas(const QByteArray &bytes, int linhas, quint32 crc);
    void ConcluiArquivo();
    void DescartaArquivo();
    ArquivoSaida &arquivo();            // raises ErroArquivo when none is open

    // Today's date for the records and the log; a fixed date may be set
    // (tests); an invalid date means today's.
    QDate Hoje() const { return m_hoje.isValid() ? m_hoje : QDate::currentDate(); }
    QDate hojeDefinido() const { return m_hoje; }
    void DefineHoje(const QDate &data) { m_hoje = data; }

    // --- cancel: asked here directly, or through the controller a run on a
    // worker thread shares with the thread that started it
    void cancela() { m_cancelar = true; }
    void vinculaControle(std::shared_ptr<ControleExecucao> controle) { m_controle = std::move(controle); }
    bool cancelada() const;
    void verificaCancelamento() const;

    // A new run: counters, bars and block back to zero, no cancel request
    // (the log stays until limpaLog()).
    void reinicia();
    // The counters, the log and the open block; taken back by the output of
    // the thread that started a run on a worker thread.
    EstadoSaida estado() const;
    void recebeEstado(const EstadoSaida &e);

private:
    void passaVezAposLinhas(int linhas);
    void adiciona(const QString &ARQU, const QString &DESCRICAO, const QString &RESOLVER, int REGISTRO,
                  const Correcao &correcao);
    ObservadorGeracao &m_obs;
    int m_sequencia = 0;
    qint64 m_sequenciaContabil = 0;
    qint64 m_limiteSequenciaContabil = LimiteCampoSequenciaContabil;
    bool m_blocoComErros = false;
    bool m_comErros = false;
    std::unique_ptr<ArquivoSaida> m_arquivo;
    QVector<EntradaLog> m_log;
    QHash<qsizetype, QVector<int>> m_pendentes;   // pending line -> entries of m_log
    QString m_tituloAtual;
    bool m_blocoAberto = false;
    std::atomic<bool> m_cancelar{false};
    std::shared_ptr<ControleExecucao> m_controle;
    QDate m_hoje;
    int m_linhasSemEventos = 0;
    QString m_linha;   // buffer of Grava(LinhaRegistro)
};
