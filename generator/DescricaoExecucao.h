#pragma once

#include "generator/Periodos.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariantList>

// Which events the annual balance uses for its record-100 lines.
enum class ModoEventos { Evento9000 = 0, EventoTce = 1 };

// The code of the last declaration, as record 000 carries it: digits only,
// up to 20 (empty for none).
inline constexpr int DigitosDeclaracao = 20;
bool DeclaracaoValida(const QString &declaracao);
QString TextoDeclaracaoInvalida(const QString &declaracao);

// What one generation run writes: the period (from the period table), the
// entity (0 = all), the exercise year and the dates that follow from them,
// the rectifying flag, the declaration, the events and the output folder.
// Built once by the start-up checks; it never changes afterwards, and the
// record writers read it instead of options or captions.
class DescricaoExecucao {
public:
    // Raises Erro for a period code that is not in the period table, a
    // negative entity or a year out of 1900..9999.
    DescricaoExecucao(QStringView codigoPeriodo, int entidade, int ano, const QString &pasta = {},
                      bool retificadora = false, const QString &declaracao = {},
                      ModoEventos eventos = ModoEventos::Evento9000);

    const PeriodoGeracao &periodo() const { return m_periodo; }
    const QString &codigoPeriodo() const { return m_periodo.codigo; }
    TipoPeriodo tipo() const { return m_periodo.tipo; }
    bool loa() const { return m_periodo.tipo == TipoPeriodo::Loa; }
    bool balanco() const { return m_periodo.tipo == TipoPeriodo::Balanco; }
    int entidade() const { return m_entidade; }
    bool todasEntidades() const { return m_entidade == 0; }
    int ano() const { return m_ano; }
    // First and last day of the period; null dates for the LOA, which has none.
    QDate inicio() const { return m_inicio; }
    QDate fim() const { return m_fim; }
    bool temDatas() const { return m_inicio.isValid(); }
    bool retificadora() const { return m_retificadora; }
    const QString &declaracao() const { return m_declaracao; }
    ModoEventos eventos() const { return m_eventos; }
    // The output folder, ending with a separator (empty when none was given).
    const QString &pasta() const { return m_pasta; }
    // Where the period file goes: the folder and the court's file name.
    QString arquivo() const { return m_pasta + m_periodo.arquivo; }
    // The annual balance of an exercise from 2014 on (events by pair, source
    // of funds checks).
    bool modoBalanco() const;

    // The run's condition on the journal (alias A): its dates, and its entity
    // when one is chosen. Text with placeholders and the values bound to them;
    // empty for the LOA.
    QString condicaoDiario() const;
    QVariantList valoresDiario() const;

private:
    PeriodoGeracao m_periodo;
    int m_entidade = 0;
    int m_ano = 0;
    QDate m_inicio, m_fim;
    bool m_retificadora = false;
    QString m_declaracao;
    ModoEventos m_eventos = ModoEventos::Evento9000;
    QString m_pasta;
};
