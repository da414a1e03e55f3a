#pragma once

#include "generator/ComandoFonte.h"

#include <QString>
#include <QStringView>
#include <QVector>
#include <unordered_map>

class TDM;
class DescricaoExecucao;
class MotorRegistro100;
class SaidaGeracao;

// The reconciliation of record 100 with the journal: every journal leg of
// the period that a source's written condition selects either reached a
// line, or is named in the log with the reason it did not.

// One record-100 source as the engine ran it: its title (its block in the
// log), its pieces (the reconciliation reads their condition and joins) and
// its statement with the run's filter.
struct FonteRegistro100 {
    QString titulo;       // its block in the log
    ComandoFonte comando; // the statement's pieces
    ComandoSql sql;       // the statement, with the run's filter
    // Once its rows are read, the commitments of the period's entries are
    // checked (ConferenciaEmpenhos): a bid named and never kept, an event
    // the court's table lacks; what they find is logged in its block.
    bool confereEmpenhos = false;

    static FonteRegistro100 de(const QString &titulo, const ComandoFonte &comando, const ComandoSql &filtro,
                               bool confereEmpenhos = false)
    {
        return {titulo, comando, comando.monta(filtro), confereEmpenhos};
    }
};

// An exact sum of decimal amounts, held in millionths: the journal's amounts
// have two places, so nothing is rounded; never a double.
class SomaValores {
public:
    // Adds a decimal text ("-1234.50"); empty counts as 0. False (nothing
    // added) for a text that is not a number.
    bool soma(QStringView valor);
    void soma(const SomaValores &outra) { m_milionesimos += outra.m_milionesimos; }
    void subtrai(const SomaValores &outra) { m_milionesimos -= outra.m_milionesimos; }
    bool zero() const { return m_milionesimos == 0; }
    bool operator==(const SomaValores &o) const { return m_milionesimos == o.m_milionesimos; }
    // "1.234,56": Brazilian form, two places (more when the sum has them).
    QString texto() const;

private:
    __int128 m_milionesimos = 0;
};

// What the engine's lines carry, per source, entity, event of the line and
// side of the journal leg ('D' the debit branch, 'C' the credit one; the
// line's own side may be the other, for a negative amount or an inverted
// account).
class TotaisLinhas {
public:
    struct Chave {
        QString fonte, entidade, evento;
        QChar lado;
        bool operator==(const Chave &o) const
        {
            return lado == o.lado && fonte == o.fonte && entidade == o.entidade && evento == o.evento;
        }
    };
    struct HashChave {
        size_t operator()(const Chave &c) const;
    };
    struct Total {
        SomaValores valor;
        qlonglong linhas = 0;
    };
    using Somas = std::unordered_map<Chave, Total, HashChave>;

    // Raises ErroConversao for an amount that is not a number (the line's
    // writing would refuse it too).
    void soma(const QString &fonte, QStringView entidade, QStringView evento, QStringView lado, QStringView valor);
    const Somas &somas() const { return m_somas; }
    // Adds the sums of another source's lines (its keys are its own).
    void acrescenta(const TotaisLinhas &outra);

private:
    Somas m_somas;
    // The last key, reused while the rows keep it (most rows in a row do);
    // the map's values do not move when it grows.
    Chave m_ultima;
    Total *m_ultimaSoma = nullptr;
};

// The statement that sums the period's journal for `fontes`, which the
// engine may run ahead with the sources (MotorRegistro100::tomaSomaDoDiario);
// empty for a run without dates.
ComandoSql SomaDoDiario(const QVector<FonteRegistro100> &fontes, const DescricaoExecucao &d);

// Compares the journal legs of the run's period and entity that the sources
// of `motor` (as it ran them) select with what their lines carry, in the
// run's snapshot. Logs, under "Conciliação do Diário", one row per leg
// that reached no line (or reached one that names an allocation record 020
// leaves out) for a reason of data, with its SEQUENCIA, entity, event, side
// and amount, then one row of totals per event (journal, file, listed,
// excluded by rule); a clean journal logs nothing. The LOA file (901),
// whose lines do not come from these sources, is not reconciled.
// With `sempreTotais` (tcmpa check), the rows of totals are logged for a
// clean journal too.
void ReconciliaDiario(const DescricaoExecucao &d, TDM &dm, SaidaGeracao &saida, MotorRegistro100 &motor,
                      bool sempreTotais = false);
