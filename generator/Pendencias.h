#pragma once

#include "generator/ComandoFonte.h"
#include "generator/Correcao.h"
#include "generator/Periodos.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QVector>

class Dataset;
class TDM;
class SaidaGeracao;
struct Ambiente;

// The parameters a period file will lack, found before the run by the same
// rules the run's writers apply when they log a problem: the list and the
// log agree. Read-only; nothing here blocks a run.

// What the rules read: the period, the entity (0 = all) and the exercise.
struct ContextoPendencias {
    QString periodo;   // the period's code ("401"...)
    TipoPeriodo tipo = TipoPeriodo::Quadrimestre;
    int entidade = 0;
    int ano = 0;       // MEXER of CADCLI
    QDate inicio, fim; // the period's days; invalid for the LOA

    bool loa() const { return tipo == TipoPeriodo::Loa; }
    // The annual balance from 2014 on: its own event and history codes, and
    // the court's check of the sources of funds.
    bool balanco() const { return tipo == TipoPeriodo::Balanco && ano >= 2014; }

    // Reads the exercise from CADCLI; raises Erro for an unknown period.
    static ContextoPendencias de(TDM &dm, const QString &periodo, int entidade);
};

struct Pendencia {
    Correcao correcao;
    QString descricao;   // names the entity, signatory, commitment or allocation
};

// Every pending item, grouped by the form that fixes it (the order of
// FormularioCorrecao), in a stable order inside each group. Raises ErroBanco.
QVector<Pendencia> ListaPendencias(TDM &dm, const ContextoPendencias &ctx);

// One line per item for the terminal: "[form] description".
QString TextoPendencia(const Pendencia &p);

// --- the rules the run's writers share with the list

// A code, a state or a history code left empty.
bool ValorAusente(const QString &valor);
// The court's history codes: CODIGO of TCMPA_HISTO.XML in the TABDEF
// folder, without blanks. Raises Erro naming the file when it cannot be read.
QSet<QString> HistoricosDoTcm(const Ambiente &amb);
// The text of the log and of the list for a commitment's history code the
// court's table does not hold.
QString TextoHistoricoDesconhecido(const QString &empenho, const QString &historico);
// The court's lists of source-of-funds groups and codes. A group or code
// that is not a whole number raises ErroConversao; blank passes.
bool GrupoFonteAceito(const QString &grupo);
bool CodigoFonteAceito(const QString &codigo);
// The signatories the record-100 entries carry: one row per entity, kind
// and CPF related to the period kind, for the entities with budget lines.
ComandoSql SqlAssinantesPeriodo(const QString &codigo);
// An entity number as a key: "05" and "5" are the same entity.
QString ChaveEntidade(const QString &entidade);
// The log's hint for an entity without an authorising officer (`ordenador`)
// or an accountant: what to relate, to which entity, and where.
QString DicaAssinante(bool ordenador, const QString &entidade);
// The commitment number of a record-100 source row, when its document is the
// commitment itself (commitment, annulment, liquidation); else empty.
QString ChaveEmpenhoDaLinha(const QString &tipoDocumento, const QString &numeroDocumento);

// Allocation lines that record 020 leaves out because their source of funds
// has no row in FONCODIGO (the file takes the source's description from
// there). The run logs each of them, with the hint, through
// RegistraFichasSemFonteCadastrada (the run's entity, 0 = all).
QVector<Pendencia> FichasSemFonteCadastrada(TDM &dm, const ContextoPendencias &ctx);
void RegistraFichasSemFonteCadastrada(TDM &dm, int entidade, const QString &bloco, SaidaGeracao &saida);

// Commitments with entries in the period whose court event (EVENTO_TCE)
// the events database (EVENTO of TCE.FDB, Pará, the exercise's year) does
// not hold. The events are read only when some commitment has one; raises
// ErroArquivo when TCE.FDB cannot be read then. The run logs each commitment
// once through ConferenciaEmpenhos.
QVector<Pendencia> EmpenhosComEventoDesconhecido(TDM &dm, const ContextoPendencias &ctx);

// Entities that reach the file (budget lines of record 020, entries of the
// period, the LOA's budget, signatories of the period kind) whose stored
// court code (CODAUDESP) is not among the organs of the municipality in
// TCMPA_ORGAO.XML. Nothing is known without the municipality's code (that is
// pending itself). The file is read only when some entity has a code; raises
// ErroArquivo naming it when it cannot be read then. Without its table each
// rule is left out of the list, and the run logs why. The run logs each entity once
// through RegistraEntidadesComOrgaoDesconhecido, inside the open block.
QVector<Pendencia> EntidadesComOrgaoDesconhecido(TDM &dm, const ContextoPendencias &ctx);
void RegistraEntidadesComOrgaoDesconhecido(TDM &dm, const QString &periodo, int entidade, SaidaGeracao &saida);

// Commitments with entries in the period whose process number names a bid
// that is not kept (TCMPA_LICITACAO). The run logs each of them through
// ConferenciaEmpenhos.
QVector<Pendencia> EmpenhosSemLicitacao(TDM &dm, const ContextoPendencias &ctx);

// The run's two checks of the commitments of its entries (the run's entity,
// 0 = all): a bid named and never kept, an event the court's table lacks.
// Each walks the period's journal: their statements are read ahead with the
// record-100 sources when the run has connections for it, and what their
// rows show is logged inside the block of the source that declares them.
class ConferenciaEmpenhos {
public:
    ConferenciaEmpenhos(TDM &dm, const QString &periodo, int entidade);
    // The statements, in order: the bids', then the events' when some
    // commitment keeps an event; none for the LOA.
    const QVector<ComandoSql> &comandos() const { return m_comandos; }
    // Logs what the rows of statement i show.
    void registra(int i, Dataset &linhas, SaidaGeracao &saida);

private:
    TDM &m_dm;
    ContextoPendencias m_ctx;
    QVector<ComandoSql> m_comandos;
};
