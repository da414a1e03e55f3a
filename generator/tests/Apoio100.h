#pragma once

// A generator driven directly for the record-100 engine tests: the run state
// set by hand, the exercise year and municipality CNPJ in a memory QrCliente,
// the signatories in a memory table of the fixture's own, each source as a memory table in
// a dataset of their own, and the pending lines written to a file in the fixture's folder.

#include "GeradorTeste.h"
#include "data/LinhasConsulta.h"
#include "generator/Layout100.h"
#include "generator/MotorRegistro100.h"
#include "generator/Registro100.h"

#include <QDir>
#include <QStringList>
#include <memory>

namespace apoio100 {

using Linha = QVariantList;

// Fills `ds` as a memory table: one column per name, typed by the first
// non-null value of the column (QDate, integer, or text).
inline void tabela(Dataset &ds, const QStringList &colunas, const QList<Linha> &linhas)
{
    QList<Dataset::Campo> campos;
    for (int c = 0; c < colunas.size(); ++c) {
        Dataset::Campo f;
        f.nome = colunas[c];
        f.tipo = QMetaType::QString;
        for (const Linha &l : linhas) {
            if (c < l.size() && !l[c].isNull()) {
                if (l[c].typeId() == QMetaType::QDate)
                    f.tipo = QMetaType::QDate;
                else if (l[c].typeId() == QMetaType::Int || l[c].typeId() == QMetaType::LongLong)
                    f.tipo = QMetaType::LongLong;
                break;
            }
        }
        campos << f;
    }
    ds.createDataSet(campos);
    for (const Linha &l : linhas) {
        ds.append();
        for (int c = 0; c < colunas.size() && c < l.size(); ++c)
            ds.setValue(colunas[c], l[c]);
        ds.post();
    }
    ds.first();
}

class Gerador100 {
public:
    // `periodo` as the period choice reads ("401 - 1º QUADRIMESTRE", or just "999").
    Gerador100(BancoTeste &banco, const QString &periodo, int ano, int eventos = 0,
               const QString &entidade = QStringLiteral("0"))
        : m_banco(banco)
    {
        m_dm = std::make_unique<TDM>(banco.ambiente(), m_msgs);
        m_g = std::make_unique<ExecucaoGeracao>(*m_dm, m_obs);
        m_g->Descreve(DescricaoExecucao(periodo.left(3), entidade.toInt(), ano, {}, false, {},
                                        ModoEventos(eventos)));
        cliente(QString::number(ano), QStringLiteral("12.345.678/0001-90"));
        // entity 1 has both signatories unless a test says otherwise
        assinantes({{1, "1", "11111111111"}, {1, "2", "22222222222"}});
    }

    TDM &dm() { return *m_dm; }
    ExecucaoGeracao &g() { return *m_g; }
    SaidaGeracao &saida() { return m_g->saida(); }
    // The engine of the current run, created on first use over the run's
    // description, the data module and the fixture's signatories.
    MotorRegistro100 &motor()
    {
        if (!m_motor)
            m_motor = std::make_unique<MotorRegistro100>(m_g->descricao(), *m_dm, m_g->saida(), m_assinantes);
        return *m_motor;
    }

    void cliente(const QString &mexer, const QString &cgc)
    {
        tabela(m_dm->QrCliente, {"MEXER", "CGC"}, {{mexer, cgc}});
    }
    void assinantes(const QList<Linha> &linhas) { tabela(m_assinantes, {"EMPRESA", "TIPO", "CPF"}, linhas); }

    // One source: its rows handed to the processor under a progress line.
    void fonte(const QStringList &colunas, const QList<Linha> &linhas,
               const QString &titulo = QStringLiteral("100 - Teste"))
    {
        Dataset ds(QStringLiteral("CdsFonte"));
        tabela(ds, colunas, linhas);
        saida().abreBloco(titulo);
        const std::unique_ptr<LinhasConsulta> rows = LinhasDoDataset(ds);
        motor().Processa_Fonte(*rows);
        saida().fechaBloco(int(rows->lidas()));
    }

    // Writes what the engine produces (`registro` true: the whole record,
    // sources included, which ends the engine's run) and returns the file's lines
    // (Windows-1252, each checked for its CR LF).
    QStringList grava(bool registro = false)
    {
        const QString arquivo = QDir(m_banco.pasta()).filePath(QStringLiteral("saida%1.txt").arg(++m_arquivos));
        return linhasPeriodo(gravaArquivo(saida(), arquivo, [&] {
            if (registro) {
                motor().executa();
                m_motor.reset();
            } else {
                motor().GravaPendentes();
            }
        }));
    }

    QStringList logs() const
    {
        QStringList r;
        for (const EntradaLog &e : m_g->CdsLog())
            r << e.DESCRICAO;
        return r;
    }

    // Column of pending line i ("c24").
    QString coluna(int i, const char *nome) { return motor().pendentes()->coluna(i, QString::fromLatin1(nome)); }

private:
    BancoTeste &m_banco;
    MensagensRoteiro m_msgs;
    ObservadorGeracao m_obs;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<ExecucaoGeracao> m_g;
    Dataset m_assinantes{QStringLiteral("CdsAssinantes")};   // outlives the engine that reads it
    std::unique_ptr<MotorRegistro100> m_motor;
    int m_arquivos = 0;
};

// Field `numero` of a written line.
inline QString campo(const QString &linha, int numero)
{
    const CampoLayout100 &c = Layout100::campo(numero);
    return linha.mid(c.inicio - 1, c.tamanho);
}

} // namespace apoio100
