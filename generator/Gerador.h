#pragma once

#include "generator/DescricaoExecucao.h"
#include "generator/SaidaGeracao.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class TDM;
class CursoresAntecipados;
class TransacaoBanco;
class VerificacaoGerado;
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
    // Replace a period file written for another entity or exercise without
    // asking (the command line's --substituir).
    bool substituir = false;
};

// A generation run ("Confirmar"): the start-up checks turn the user's
// choices into the run's description; the steps then run on a worker thread
// that writes the records through the run's output, and the period's
// sequence is stored with the file put in place. The window, the `tcmpa
// generate` command and the tests drive the same object.
class ExecucaoGeracao {
public:
    enum class Resultado { NaoIniciado, Sucesso, ComErros, Falhou };

    ExecucaoGeracao(TDM &dm, ObservadorGeracao &observador);
    ~ExecucaoGeracao();

    // "Confirmar": checks, run, summary message.
    Resultado Confirmar(const OpcoesGeracao &opcoes);
    bool emExecucao() const { return m_emExecucao; }
    // The summary message ends with the file written and its line count
    // (LinhaArquivoGravado); off where that line is printed on its own.
    void nomeiaArquivoNaMensagem(bool nomeia) { m_nomeiaArquivo = nomeia; }
    // The last Confirmar did not run because the period file in the folder
    // belongs to another entity or exercise and its replacement was refused.
    bool substituicaoRecusada() const { return m_substituicaoRecusada; }
    // Close button during a run: the run stops at once (its running
    // statement is cancelled) and ends as a failed run with its own message.
    void Cancela();

    // What the run wrote and logged: the counters, the log, the hook called
    // at every block (tests), a fixed date (tests).
    SaidaGeracao &saida() { return m_saida; }
    const QVector<EntradaLog> &CdsLog() const { return m_saida.CdsLog(); }

    // What the run writes, fixed by the start-up checks of Confirmar. Raises
    // Erro while there is none. Descreve() gives it to a run driven without
    // Confirmar (a record writer on its own).
    const DescricaoExecucao &descricao() const;
    bool descrita() const { return m_descricao.has_value(); }
    void Descreve(const DescricaoExecucao &d) { m_descricao.emplace(d); }

    TDM &dm;

    // Called at each step of the end of a run, on the run's thread, with the
    // step's name ("entre-renomear-e-gravar": the file is in place and the
    // sequence's commit is next): a test's way to act at a given moment.
    std::function<void(const char *etapa)> aoPassarEtapa;

private:
    void passaPor(const char *etapa);
    void executa();                  // the steps of the run, on the worker thread
    // Runs executa() on a worker thread with a data module (connections) of
    // its own, forwarding what it reports to this thread's observer; waits in
    // a local event loop, so the window stays responsive. Raises what the
    // run raised.
    void executaEmThread();
    // The checks; the run's description, or none (no run: the reason has
    // been shown).
    std::optional<DescricaoExecucao> verificaPreCondicoes(const OpcoesGeracao &opcoes);
    void reservaPeriodo();           // start of the run: the period's row of TCMPA_PARAM
    void avisaGravacaoForcada();     // one warning in the log when commits do not reach the disk at once
    void gravaSequencia();
    void acompanhaArquivo();         // the written bytes go through the file's checker
    void verificaArquivo();          // what it found, logged before the file is put in place
    ObservadorGeracao &m_obs;
    SaidaGeracao m_saida;
    std::optional<DescricaoExecucao> m_descricao;
    std::unique_ptr<TransacaoBanco> m_reserva;   // held from reservaPeriodo() to the end of the run
    bool m_emExecucao = false;
    bool m_nomeiaArquivo = true;
    std::unique_ptr<VerificacaoGerado> m_verificacao;
    int m_defeitosArquivo = 0;      // what verificaArquivo() found in the last run
    bool m_substituicaoRecusada = false;
    std::shared_ptr<ControleExecucao> m_controle;   // the run on its worker thread
    // The worker's connections that execute the record-100 sources ahead
    // and read their rows, when they read the run's moment; else none.
    CursoresAntecipados *m_adiante = nullptr;
};

