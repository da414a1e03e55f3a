#include "shell/ModeloLog.h"

namespace {
enum Coluna { Arquivo, Registro, Descricao, Resolver, Data, Hora, NumColunas };
}

void ModeloLog::limpa()
{
    beginResetModel();
    m_entradas.clear();
    endResetModel();
}

void ModeloLog::adiciona(const EntradaLog &e)
{
    const int n = int(m_entradas.size());
    beginInsertRows({}, n, n);
    m_entradas.append(e);
    endInsertRows();
}

void ModeloLog::define(const QVector<EntradaLog> &entradas)
{
    beginResetModel();
    m_entradas = entradas;
    endResetModel();
}

int ModeloLog::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(m_entradas.size());
}

int ModeloLog::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : NumColunas;
}

QVariant ModeloLog::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= m_entradas.size())
        return {};
    if (papel != Qt::DisplayRole && papel != Qt::ToolTipRole)
        return {};
    const EntradaLog &e = m_entradas.at(indice.row());
    switch (indice.column()) {
    case Arquivo: return e.ARQUIVO;
    case Registro: return e.REGISTRO;
    case Descricao: return e.DESCRICAO;
    case Resolver: return e.RESOLVER;
    case Data: return e.DATA.toString(QStringLiteral("dd/MM/yyyy"));
    case Hora: return e.HORA.toString(QStringLiteral("hh:mm:ss"));
    default: return {};
    }
}

QVariant ModeloLog::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    static const char *const titulos[NumColunas] = {
        "Arquivo", "N.º Registros", "Descrição do Erro", "Como Resolver", "Data de Geração", "Hora"};
    if (secao < 0 || secao >= NumColunas)
        return {};
    return QString::fromUtf8(titulos[secao]);
}
