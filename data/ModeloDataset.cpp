/*
 * Presents a Dataset to a Qt view as a flat table, asking the dataset for each value instead of
 * keeping a copy. An observer registered in the constructor turns the dataset's change notices
 * into model resets. While setData writes a cell, the observer only records that a notice came,
 * and setData then decides whether one row or the whole view is refreshed. The dataset is held by
 * reference and must outlive the model, whose destructor unregisters the observer.
 */
#include "data/ModeloDataset.h"

#include "config/Erro.h"
#include "data/Dataset.h"
#include "data/Decimal.h"

#include <QDate>
#include <QDateTime>

ModeloDataset::ModeloDataset(Dataset &ds, QObject *parent) : QAbstractTableModel(parent), m_ds(ds)
{
    m_observador = m_ds.adicionaObservador([this] {
        // A cell typed in the grid is reported by setData itself, so that
        // the grid's open editor is not torn down under it.
        if (m_gravandoCelula) {
            m_avisoPendente = true;
            return;
        }
        beginResetModel();
        endResetModel();
    });
}

ModeloDataset::~ModeloDataset() { m_ds.removeObservador(m_observador); }

void ModeloDataset::setTitulo(const QString &campo, const QString &titulo)
{
    // Stored in upper case, as headerData looks it up, so a title can be set before the dataset
    // knows the field; the header signal goes out only once it does.
    m_titulos.insert(campo.toUpper(), titulo);
    const int c = m_ds.fieldIndex(campo);
    if (c >= 0)
        emit headerDataChanged(Qt::Horizontal, c, c);
}

void ModeloDataset::setEditavel(bool b) { m_editavel = b; }

int ModeloDataset::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() || !m_ds.isOpen() ? 0 : m_ds.recordCount();
}

int ModeloDataset::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_ds.isOpen() ? 0 : m_ds.fieldCount();
}

QVariant ModeloDataset::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QVariant v = m_ds.valorEm(index.row(), index.column());
    const Dataset::Campo &c = m_ds.campo(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (!v.isValid() || v.isNull())
            return QString();
        switch (v.metaType().id()) {
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        default:
            // Amounts as they are read in Brazil: "15.000,00".
            return c.decimal ? Decimal::formataBrasileiro(v.toString()) : v.toString();
        }
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole:
        // Decided by the field's description: a decimal may be held as text, so the value's own
        // type would not tell an amount from a name.
        if (c.decimal || c.tipo == QMetaType::LongLong)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModeloDataset::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_ds.fieldCount())
        return {};
    const QString nome = m_ds.campo(section).nome;
    return m_titulos.value(nome.toUpper(), nome);
}

Qt::ItemFlags ModeloDataset::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editavel && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloDataset::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editavel || role != Qt::EditRole || !index.isValid())
        return false;
    m_erro.clear();
    const int linhas = m_ds.recordCount();
    m_gravandoCelula = true;
    m_avisoPendente = false;
    bool ok = true;
    try {
        // edit and setValue act on the current row, so the dataset's cursor moves to the edited
        // one first and is not moved back here.
        m_ds.setRecNo(index.row());
        m_ds.edit();
        m_ds.setValue(m_ds.campo(index.column()).nome, value);
        m_ds.post();
    } catch (const Erro &e) {
        // setData can only answer false, so the message is kept for ultimoErro.
        m_erro = e.mensagem();
        m_ds.cancel();
        ok = false;
    }
    // Cleared before the view is told, so that dataset changes from here on reset the view again.
    m_gravandoCelula = false;
    if (m_avisoPendente) {
        // The row stays where it was: only its cells changed. Otherwise
        // (the index or a filter moved it) the view starts again.
        if (m_ds.recordCount() == linhas && m_ds.recNo() == index.row()) {
            emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        } else {
            beginResetModel();
            endResetModel();
        }
    }
    return ok;
}
