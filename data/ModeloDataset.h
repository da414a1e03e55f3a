#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

class Dataset;

// Item model over a Dataset for the grids of the forms: one row per visible
// row (index order, filter applied), one column per field. Follows the table:
// any change of rows, order or filter resets the view.
class ModeloDataset : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloDataset(Dataset &ds, QObject *parent = nullptr);
    ~ModeloDataset() override;

    Dataset &dataset() const { return m_ds; }

    // Column title; the field name when none was set.
    void setTitulo(const QString &campo, const QString &titulo);
    // Editing from the grid: each change goes through edit/setValue/post of the table.
    void setEditavel(bool);
    QString ultimoErro() const { return m_erro; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    Dataset &m_ds;
    int m_observador = 0;
    QHash<QString, QString> m_titulos; // upper-case field name -> title
    bool m_editavel = false;
    bool m_gravandoCelula = false;
    bool m_avisoPendente = false;
    QString m_erro;
};
