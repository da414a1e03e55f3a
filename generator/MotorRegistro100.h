#pragma once

#include "generator/ComandoFonte.h"
#include "generator/Reconciliacao.h"
#include "generator/Registro100.h"

#include "data/CursoresAntecipados.h"
#include "generator/Correcao.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TDM;
class ComandoBanco;
class ConferenciaEmpenhos;
class CursoresAntecipados;
class Dataset;
class LinhasConsulta;
struct ContextoLinhas;
class DescricaoExecucao;
class SaidaGeracao;

// What building one pending line logs, kept in order until the line takes
// its place among the pending lines: only then does an entry know the line
// it is about. With `empenhoHistorico` set, it is a commitment's history
// code the court's table lacks (`historico`), logged by the first line of
// that commitment only.
struct RegistroAdiado {
    QString arquivo, descricao, resolver;
    Correcao correcao;
    QString empenhoHistorico, historico;
};
using RegistrosAdiados = std::vector<RegistroAdiado>;

// The record-100 engine of one run: reads the sources of the period, turns
// every source row into a pending line and writes the pending lines in the
// period's order. It owns everything it builds on the way: the pending
// lines (Cdstemp), the balance's event list (cdsev), the mapping's lookups
// and the signatory index.
class MotorRegistro100 {
public:
    // `assinantes` holds the period's signatories (EMPRESA, TIPO, CPF) as the
    // run loaded them. `adiante`: connections of the run that execute the
    // sources ahead and read their rows (none: every source runs on the
    // run's own connection, read as it is processed).
    MotorRegistro100(const DescricaoExecucao &d, TDM &dm, SaidaGeracao &saida, Dataset &assinantes,
                     CursoresAntecipados *adiante = nullptr);
    ~MotorRegistro100();
    MotorRegistro100(const MotorRegistro100 &) = delete;
    MotorRegistro100 &operator=(const MotorRegistro100 &) = delete;

    // The whole record: the LOA's own lines, or the sources followed by the
    // pending lines.
    void executa();
    // The sources alone, into pending lines, nothing written (a check of a
    // file against the journal).
    void leFontes();

    // --- sources (LoaInicial.cpp, FontesReceita.cpp, FontesExecucao.cpp)
    // Each source's title (its block in the log), pieces and statement.
    using ListaFontes = QVector<FonteRegistro100>;
    void LOA_Inicial();
    // The sources of each part of the period, in the order they run.
    ListaFontes LOA_Atual() const;
    ListaFontes Arrecadacao_Receitas() const;
    ListaFontes Execucao_Orcamentaria() const;
    // Sources in turn, each in a block of the log; each runs ahead while the
    // ones before are read, when the run has connections for it, and so do
    // the commitments' checks a source declares.
    // `depois`: a statement read after the sources (the journal's sums of
    // the reconciliation), run ahead with them; tomaSomaDoDiario() hands it.
    void Executa_Fontes(const ListaFontes &fontes, const ComandoSql &depois = {});
    // Turns every row of a source into a pending line.
    void Processa_Fonte(LinhasConsulta &linhas);
    void carregaHistoricosTcm();   // TCMPA_HISTO.XML, once per run

    // Writes the pending lines in the period's order (by event; in the
    // balance from 2014 on event by event, debits before credits).
    void GravaPendentes();
    // Writes the visible pending lines, numbered.
    void Grava_Registro_100();

    // --- mapping (Mapeamento.cpp)
    QString Retorna_Grupo(const QString &evento, const QString &grupo, const QString &tipo);
    QString Retorna_plano(const QString &Tipo, const QString &S);
    bool DEVOLVE_CODRE(QString &X);
    // CPF of the signatory of kind `f` ("1" authorising officer, "2"
    // accountant) for the row's entity (none: the row has no entity column);
    // logs a missing one.
    QString Retorna(const QString &f, const std::optional<QString> &entidadeDaLinha);
    // The same, what it logs kept in `registros` (a line being built on any
    // thread; the signatories are indexed).
    QString Retorna(const QString &f, const std::optional<QString> &entidadeDaLinha, RegistrosAdiados *registros);
    // Logs what building a line kept, now that the line has its place.
    void registra(const RegistroAdiado &r);
    bool Valida_Grupo_Fonte(const QString &g);
    bool Valida_Codigo_Fonte(const QString &c);

    // The sources run so far, and what their rows put into lines: what the
    // reconciliation with the journal compares (generator/Reconciliacao).
    const ListaFontes &fontesExecutadas() const { return m_executadas; }
    const TotaisLinhas &totaisLinhas() const { return m_totais; }
    // The journal's sums run ahead with the sources, executed (waits for
    // them); none when the run read without connections ahead.
    std::unique_ptr<ComandoBanco> tomaSomaDoDiario();
    // The event field (8) a line of the source would get for a journal leg
    // of event `even` and group `greven`, `eventoFonte` being the source's
    // own EVENTO column: the rule of the row processor.
    QString eventoDaLinha(const QString &eventoFonte, const QString &even, const QString &greven);

    // What the engine holds (tests look at it).
    TabelaTemp *pendentes() { return Cdstemp.get(); }
    ListaEventos *eventosBalanco() { return cdsev.get(); }
    EstadoRegistro100 &estado() { return m_estado; }
    CachesMapeamento &caches();

private:
    const DescricaoExecucao &descricao() const { return m_d; }
    QString CodigoPeriodo() const;
    bool ModoBalanco() const;
    int eventos() const;   // 0 event 9000, 1 court's events

    const DescricaoExecucao &m_d;
    TDM &dm;
    SaidaGeracao &saida;
    Dataset &m_assinantes;
    std::unique_ptr<TabelaTemp> Cdstemp;
    std::unique_ptr<ListaEventos> cdsev;
    EstadoRegistro100 m_estado;
    ListaFontes m_executadas;
    TotaisLinhas m_totais;
    CursoresAntecipados *m_adiante;
    bool m_somaAdiante = false;   // the sums are the next query there
    std::mutex m_cargas;          // held while a lookup of the mapping is filled

    // Before a source's rows are built: the signatories indexed, and an
    // events table found empty asked again.
    void indexaAssinantes();
    void iniciaFonteMapeamento();

    // One source: its rows through the row processor, then the checks it
    // declares (`conferencia`, built when some source declares them).
    void Executa_Fonte(const FonteRegistro100 &fonte, ConferenciaEmpenhos *conferencia);
    // Every source read ahead at once (FontesAdiantadas.cpp): each one's rows
    // built into a part of its own as soon as its statement has executed,
    // the parts put in place in the sources' order.
    struct ParteFonte;
    struct FimParte {
        void operator()(ParteFonte *p) const;
    };
    using ParteAdiantada = std::unique_ptr<ParteFonte, FimParte>;
    void Executa_FontesAdiantadas(const ListaFontes &fontes, const QVector<CursoresAntecipados::Consulta> &lote,
                                  ConferenciaEmpenhos *conferencia, bool comSoma);
    // Starts building a source's rows (on threads of its own; any thread may
    // start it).
    ParteAdiantada iniciaParte(std::unique_ptr<LinhasConsulta> linhas, const QString &titulo,
                               const ContextoLinhas &contexto);
    qint64 poeParte(ParteFonte &p);
    // What every source's rows read, ready before any row is built.
    void preparaFontes();
    ContextoLinhas contextoConstrucao() const;
    std::unique_ptr<ComandoBanco> m_soma;   // the sums, taken ahead with the sources
    // Logs what the commitments' checks find; `executada` hands each
    // statement executed ahead, in order (none: each runs here).
    void confereEmpenhos(ConferenciaEmpenhos &conferencia,
                         const std::function<std::unique_ptr<ComandoBanco>()> &executada);
};
