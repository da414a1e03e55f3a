#pragma once

#include "generator/Correcao.h"
#include "generator/DescricaoExecucao.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class TDM;
class Dataset;
class ServicoMensagens;
class ArquivoSaida;
class TransacaoNativa;
class TabelaTemp;    // Cdstemp: pending record-100 lines
class ListaEventos;  // cdsev: event codes of the balance
struct EstadoRegistro100; // record-100 engine state of one run
struct ComandoSql;        // SQL text and its bound values
struct ControleExecucao;  // cancel request shared with the run's worker thread

// What the user chose in the generator window (or on the command line), as
// codes: the start-up checks turn it into the run's DescricaoExecucao.
struct OpcoesGeracao {
    QString periodo;        // period code: "401"...; empty = none chosen
    int entidade = -1;      // entity number, 0 = all; negative = none chosen
    QString caminho;        // output folder
    bool retificadora = false;
    QString declaracao;     // code of the last declaration
    ModoEventos eventos = ModoEventos::Evento9000;
};

// One row of CdsLog.
struct EntradaLog {
    QString ARQUIVO;
    int REGISTRO = 0;
    QString DESCRICAO;
    QString RESOLVER;
    QDate DATA;
    QTime HORA;
    Correcao correcao;   // the parameter behind the problem, when known
};

// Progress line states (pictures of the progress list).
enum EstadoLinha { ComErros = 0, Sucesso = 1, SemRegistros = 2, Preenchendo = 3 };

// How a run is shown: the window, the headless command and the tests each
// implement it. Every call happens on the thread of the run.
class ObservadorGeracao {
public:
    virtual ~ObservadorGeracao() = default;
    virtual void linhaAberta(const QString &titulo) { Q_UNUSED(titulo); }
    virtual void linhaFechada(const QString &titulo, int registros, const QDate &data, EstadoLinha estado)
    { Q_UNUSED(titulo); Q_UNUSED(registros); Q_UNUSED(data); Q_UNUSED(estado); }
    virtual void logAdicionado(const EntradaLog &e) { Q_UNUSED(e); }
    virtual void barraBlocos(int feitos, int total) { Q_UNUSED(feitos); Q_UNUSED(total); }  // p1
    virtual void barraLinhas(int feitas, int total) { Q_UNUSED(feitas); Q_UNUSED(total); }  // p2
    virtual void processaEventos() {}     // let pending window messages run
    virtual void pedePasta() {}           // open the folder dialog (output folder missing)
    virtual void listaLimpa() {}          // the progress list is emptied (start of "Confirmar")
    // The run started (wait cursor, close button "Cancela&r") or ended
    // (default cursor, "Fecha&r").
    virtual void execucao(bool executando) { Q_UNUSED(executando); }
    // The run failed inside the open block: its line gets state 0.
    virtual void linhaInterrompida(const QString &titulo) { Q_UNUSED(titulo); }
    // The run has put the period file in place; called before the summary
    // message, so that what is logged here still counts in it.
    virtual void arquivoConcluido(const QString &arquivo) { Q_UNUSED(arquivo); }
};

// A progress bar: stops at full when advanced beyond its total; with a total
// of 0 (a source read row by row) it counts the rows.
struct Barra {
    int feitos = 0;
    int total = 0;
};

// The generation run and the record writers (the old program kept them in
// its generator form, TFrmGerador). The window, the `tcmpa generate` command
// and the tests drive the same object.
class ExecucaoGeracao {
public:
    enum class Resultado { NaoIniciado, Sucesso, ComErros, Falhou };

    ExecucaoGeracao(TDM &dm, ObservadorGeracao &observador);
    ~ExecucaoGeracao();

    // "Confirmar": checks, run, summary message.
    Resultado Confirmar(const OpcoesGeracao &opcoes);
    bool emExecucao() const { return m_emExecucao; }
    // Close button during a run: the run stops between two lines and ends as a
    // failed run with its own message.
    void Cancela();

    const QVector<EntradaLog> &CdsLog() const { return m_log; }

    // What the run writes, fixed by the start-up checks of Confirmar. Raises
    // Erro while there is none. Descreve() gives it to a run driven without
    // Confirmar (a record writer on its own, the run's worker thread).
    const DescricaoExecucao &descricao() const;
    bool descrita() const { return m_descricao.has_value(); }
    void Descreve(const DescricaoExecucao &d) { m_descricao.emplace(d); }

    // --- run state (read by the record writers)
    int Sequencia = 0;
    int SequenciaContabil = 0;
    QString Str;
    int Error = 0, ErrorGeral = 0;
    Barra p1, p2;

    QString CodigoPeriodo() const { return descricao().codigoPeriodo(); }
    int eventos() const { return int(descricao().eventos()); }   // 0 event 9000, 1 court's events
    bool ModoBalanco() const { return descricao().modoBalanco(); }

    // Called on the run's own thread whenever a block opens, before it reads
    // anything, with the generator doing the run (tests look at the run or
    // change the database there, between two blocks).
    std::function<void(const ExecucaoGeracao &execucao, const QString &titulo)> aoAbrirBloco;

    // --- progress protocol and error log
    void CRIAR_ARQ(const QString &arq);
    void Fecha_arq(int tamanho);
    void Log(const QString &ARQU, const QString &DESCRICAO, const QString &RESOLVER, int REGISTRO);
    // The same, naming the parameter that fixes the problem.
    void Log(const QString &ARQU, const QString &DESCRICAO, const QString &RESOLVER, int REGISTRO,
             const Correcao &correcao);
    QString TituloAtual() const;     // caption of ilst
    void zeraP2(int total);
    void avancaP2();

    // Writes Str (or a given line) as one line of the output file. Raises the
    // cancel error when Cancela() was called.
    void Grava(const QString &linha);
    void Grava() { Grava(Str); }

    // Today's date for the records and the log; a fixed date may be set (tests).
    QDate Hoje() const;
    void DefineHoje(const QDate &data) { m_hoje = data; }

    // Output file outside Confirmar (record writers driven on their own):
    // lines go to a temporary file in the same folder that ConcluiArquivo()
    // puts in place as `arquivo`; DescartaArquivo() drops it.
    void AbreArquivo(const QString &arquivo);
    void ConcluiArquivo();
    void DescartaArquivo();

    // --- records
    void Registro_000();
    void Registro_010();
    void Registro_020();
    void Registro_100();
    void Registro_999();

    // --- record 100 engine (Registro100.cpp, ProcessaFonte.cpp, Mapeamento.cpp)
    void Grava_Registro_100();
    // Writes the pending lines of Cdstemp in the period's order (by event; in
    // the balance from 2014 on event by event, debits before credits).
    void GravaPendentes();
    void Processa_Fonte();
    QString Retorna_Grupo(const QString &evento, const QString &grupo, const QString &tipo);
    QString Retorna_plano(const QString &Tipo, const QString &S);
    bool DEVOLVE_CODRE(QString &X);
    QString Retorna(const QString &f);
    bool Valida_Grupo_Fonte(const QString &g);
    bool Valida_Codigo_Fonte(const QString &c);
    std::unique_ptr<TabelaTemp> Cdstemp;
    std::unique_ptr<ListaEventos> cdsev;
    // What the engine reads once per source (period, exercise year) and the
    // signatory index of the run; dropped at the end of Registro_100.
    std::shared_ptr<EstadoRegistro100> estado100;
    EstadoRegistro100 &Estado100();

    // --- record 100 sources (LoaInicial.cpp, FontesReceita.cpp, FontesExecucao.cpp)
    void LOA_Inicial();
    void LOA_Atual();
    void Arrecadacao_Receitas();
    void Execucao_Orcamentaria();
    void Executa_Fonte(const QString &title, const ComandoSql &sql);

    TDM &dm;

private:
    void executa();                  // steps 9 to 16 of the run
    // Runs executa() on a worker thread with a data module (connections) of
    // its own, forwarding what it reports to this thread's observer; waits in
    // a local event loop, so the window stays responsive. Raises what the
    // run raised.
    void executaEmThread();
    // Steps 2 to 6; the run's description, or none (no run: the reason has
    // been shown).
    std::optional<DescricaoExecucao> verificaPreCondicoes(const OpcoesGeracao &opcoes);
    void reservaPeriodo();           // start of the run: the period's row of TCMPA_PARAM
    void gravaSequencia();
    void verificaCancelamento();
    ObservadorGeracao &m_obs;
    std::optional<DescricaoExecucao> m_descricao;
    std::unique_ptr<ArquivoSaida> Arquivo;
    std::unique_ptr<TransacaoNativa> m_reserva;   // held from reservaPeriodo() to the end of the run
    QVector<EntradaLog> m_log;
    QString m_tituloAtual;
    bool m_linhaAberta = false;
    bool m_emExecucao = false;
    bool m_cancelar = false;
    std::shared_ptr<ControleExecucao> m_controle;   // the run on its worker thread
    QDate m_hoje;
    int m_linhasSemEventos = 0;
};

QString Completa_Zeros(const QString &s);
