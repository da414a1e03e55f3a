#pragma once

#include "data/ConexaoBanco.h"
#include "data/Dataset.h"

#include <QDialog>
#include <QVariant>

struct Ambiente;
class GradeDataset;

// "Pesquisa Evento": picks one of the court's events from TCE.FDB, through a
// connection of its own (the folder of path key "TB", the TCE user and
// password of ZORB.INI), which closes with the dialog. A double click on a
// row or "&Confirmar" accepts it; "Fecha&r" cancels.
class TFrmLocEvento : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLocEvento(const Ambiente &ambiente, QWidget *parent = nullptr);
    ~TFrmLocEvento() override;

    // Opens the connection; raises Erro when the events database cannot be reached.
    void conecta();
    // The events of `ano` whose grouping begins with the longest part of
    // `prefixo` that has any (see TabelasEmpenho::abreEventos).
    void buscaEventos(const QString &ano, const QString &prefixo);

    ConexaoBanco &conexao() { return ConexaoTCE; }
    Dataset &tabela() { return m_eventos; }
    GradeDataset *grade() const { return m_grade; }

    // The EVENTO of the chosen row; null when there is none.
    QVariant eventoEscolhido() const;

private:
    const Ambiente &m_ambiente;
    ConexaoBanco ConexaoTCE;
    Dataset m_eventos{QStringLiteral("QrEvento")};
    GradeDataset *m_grade = nullptr;
};
