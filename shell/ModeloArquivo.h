#pragma once

#include "generator/VerificaArquivo.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QVector>

struct CampoRegistro;

// The lines of a period file as the viewer lists them: columns "Linha",
// "Registro", "Contador", "Sequência" (the accounting sequence of the records
// 100) and "Achados"; a line with a defect is painted red, one with only
// warnings yellow, and its findings are its tooltip.
class ModeloLinhasArquivo : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { ColLinha, ColRegistro, ColContador, ColSequencia, ColAchados, NumColunas };

    using QAbstractTableModel::QAbstractTableModel;

    // `linhas` decoded one character per byte; `achados` of the checker.
    void define(const QStringList &linhas, const QVector<Achado> &achados);

    QString linha(int indice) const { return m_linhas.value(indice); }
    QVector<Achado> achados(int indice) const { return m_achados.value(indice + 1); }

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    QStringList m_linhas;
    QHash<int, QVector<Achado>> m_achados;   // by line number (from 1)
};

// Filter of the viewer: one record type (empty = all), a text searched in
// the whole line without regard to case, and optionally only the lines with
// findings.
class FiltroLinhasArquivo : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void defineTipo(const QString &tipo);
    void defineTexto(const QString &texto);
    void defineSoAchados(bool so);

protected:
    bool filterAcceptsRow(int linha, const QModelIndex &pai) const override;

private:
    QString m_tipo, m_texto;
    bool m_soAchados = false;
};

// A field's text as the court reads it: a date dd/mm/yyyy, an amount
// 1.234,56, a number without its leading zeros, a text without its trailing
// blanks; a note in parentheses when the text does not fit the format.
QString ValorLido(const CampoRegistro &c, QStringView texto);
