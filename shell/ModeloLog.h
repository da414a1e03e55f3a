#pragma once

#include "generator/Gerador.h"

#include <QAbstractTableModel>
#include <QVector>

// The error log of a run as the "Log de Erros" grid shows it: one row per
// entry, columns "Arquivo", "N.º Registros", "Descrição do Erro",
// "Como Resolver", "Data de Geração", "Hora". Rows are appended while the
// run goes on, so the grid stays cheap with thousands of entries.
class ModeloLog : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void limpa();
    void adiciona(const EntradaLog &e);
    void define(const QVector<EntradaLog> &entradas);

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    QVector<EntradaLog> m_entradas;
};
