#pragma once

#include "generator/Gerador.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QVector>

// The error log of a run as the "Log de Erros" tab shows it: one row per
// distinct problem (the same file, description and hint), with its count
// in "Ocorrências", its entries below it, shown on demand (a problem that
// happened once has none). Columns "Arquivo", "Ocorrências",
// "N.º Registros", "Descrição do Erro", "Como Resolver", "Data de Geração",
// "Hora". The run's log itself keeps every entry (the CSV and the printed
// log list them all). Rows are appended while the run goes on, so the grid
// stays cheap with thousands of entries.
class ModeloLog : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Coluna { Arquivo, Ocorrencias, Registro, Descricao, Resolver, Data, Hora, NumColunas };

    using QAbstractItemModel::QAbstractItemModel;

    void limpa();
    void adiciona(const EntradaLog &e);
    void define(const QVector<EntradaLog> &entradas);

    // Every entry, in the order logged.
    int totalEntradas() const { return int(m_entradas.size()); }
    // The entry behind a row: a problem's row stands for its first entry.
    const EntradaLog *entrada(const QModelIndex &indice) const;
    // The row that shows entry `n` (its problem's row, or the entry's own
    // row below it when the problem happened more than once).
    QModelIndex indiceDaEntrada(int n, int coluna = 0) const;

    QModelIndex index(int linha, int coluna, const QModelIndex &pai = {}) const override;
    QModelIndex parent(const QModelIndex &indice) const override;
    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    struct Grupo {
        QVector<int> entradas; // positions in m_entradas
    };
    static QString chave(const EntradaLog &e);
    void agrupa(int n, bool avisa);
    // The entry of a row, -1 for none.
    int posicao(const QModelIndex &indice) const;

    QVector<EntradaLog> m_entradas;
    QVector<Grupo> m_grupos;
    QHash<QString, int> m_grupoDaChave;
    QVector<int> m_grupoDaEntrada;
};
