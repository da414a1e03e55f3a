// Record 100: the engine's entry and the writer that turns the pending
// lines into numbered lines of the period file.

#include "generator/MotorRegistro100.h"

#include "data/BaseDados.h"
#include "generator/DescricaoExecucao.h"
#include "generator/Mapeamento.h"
#include "generator/LayoutRegistro.h"
#include "generator/Registros.h"
#include "generator/SaidaGeracao.h"
#include "generator/LinhasEmParalelo.h"

#include <exception>

MotorRegistro100::MotorRegistro100(const DescricaoExecucao &d, TDM &dmRun, SaidaGeracao &s, Dataset &assinantes,
                                   CursoresAntecipados *adiante)
    : m_d(d), dm(dmRun), saida(s), m_assinantes(assinantes), m_adiante(adiante)
{
}

MotorRegistro100::~MotorRegistro100() = default;

QString MotorRegistro100::CodigoPeriodo() const { return m_d.codigoPeriodo(); }
bool MotorRegistro100::ModoBalanco() const { return m_d.modoBalanco(); }
int MotorRegistro100::eventos() const { return int(m_d.eventos()); }

CachesMapeamento &MotorRegistro100::caches()
{
    if (!m_estado.caches)
        m_estado.caches = std::make_shared<CachesMapeamento>();
    return *m_estado.caches;
}

void Registro_100(const DescricaoExecucao &d, TDM &dm, SaidaGeracao &saida, Dataset &assinantes)
{
    MotorRegistro100(d, dm, saida, assinantes).executa();
}

void MotorRegistro100::executa()
{
    if (descricao().loa()) {
        LOA_Inicial();
        return;
    }
    leFontes();
    GravaPendentes();
}

void MotorRegistro100::leFontes()
{
    const ListaFontes fontes = LOA_Atual() + Arrecadacao_Receitas() + Execucao_Orcamentaria();
    // The reconciliation's sums of the journal run ahead with the sources.
    Executa_Fontes(fontes, SomaDoDiario(fontes, descricao()));
}

void MotorRegistro100::GravaPendentes()
{
    if (!Cdstemp)
        return;
    Cdstemp->ordenaPorEvento();
    if (ModoBalanco()) {
        // Event by event, all debits of the event before its credits; a line
        // on neither side is written by no pass.
        const QStringList eventos = cdsev ? cdsev->eventos() : QStringList();
        qint64 aGravar = 0;
        for (const QString &e : eventos)
            for (const QChar lado : {QLatin1Char('D'), QLatin1Char('C')}) {
                Cdstemp->filtra(lado, e.trimmed());
                aGravar += Cdstemp->visiveis();
            }
        saida.exigeSequenciaContabil(aGravar);
        for (const QString &e : eventos) {
            const QString evento = e.trimmed();
            Cdstemp->filtra(QLatin1Char('D'), evento);
            Grava_Registro_100();
            Cdstemp->filtra(QLatin1Char('C'), evento);
            Grava_Registro_100();
        }
        Cdstemp->tiraFiltro();
    } else {
        saida.exigeSequenciaContabil(Cdstemp->total());
        Grava_Registro_100();
    }
}

void MotorRegistro100::Grava_Registro_100()
{
    const qsizetype n = Cdstemp ? Cdstemp->visiveis() : 0;
    saida.zeraP2(int(n));
    // What was logged while a line was built now learns its line number.
    for (qsizetype i = 0; i < n && saida.temLogPendente(); ++i)
        saida.NumeraPendente(Cdstemp->adicionadaEm(i), saida.sequencia() + int(i) + 1);
    if (n < 2 * LinhasEmParalelo::LinhasPorPedaco) {
        QString linha;
        for (qsizetype i = 0; i < n; ++i) {
            saida.contaLancamentos(1);
            Cdstemp->monta(i, linha, saida.sequencia(), saida.sequenciaContabil());
            saida.Grava(linha);
            if (const AlteracoesLinha *a = Cdstemp->alteracoes(i))
                saida.LogAlteracoes(LayoutRegistro::r100(), *a, saida.sequencia());
            saida.avancaP2();
        }
        return;
    }
    LinhasEmParalelo linhas(*Cdstemp, n, saida.sequencia(), saida.sequenciaContabil());
    for (qsizetype k = 0; k < linhas.pedacos(); ++k) {
        LinhasEmParalelo::Pedaco p = linhas.toma(k);
        // The lines before a failed one are written, and the counters stand
        // at the failed line, as when the lines are built one by one.
        saida.GravaCodificadas(p.bytes, p.linhas, p.crc);
        const qsizetype primeira = k * LinhasEmParalelo::LinhasPorPedaco;
        for (qsizetype i = primeira; i < primeira + p.linhas; ++i)
            if (const AlteracoesLinha *a = Cdstemp->alteracoes(i))
                saida.LogAlteracoes(LayoutRegistro::r100(), *a, saida.sequencia() + int(i - primeira) + 1);
        saida.contaLancamentos(p.linhas);
        saida.avancaP2(p.linhas);
        if (p.falha) {
            saida.contaLancamentos(1);
            std::rethrow_exception(p.falha);
        }
    }
}
