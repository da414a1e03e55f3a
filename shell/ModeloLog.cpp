/*
 * Groups log entries by problem and serves them as a two-level tree. The entries stay in
 * m_entradas in logging order, and the groups hold positions into it. Both define() and adiciona()
 * place entries through agrupa(), which keeps the key and entry lookups in step with the groups. A
 * group's number is also its top-level row, so groups must keep their order between resets.
 */
#include "shell/ModeloLog.h"

namespace {
// internalId of a problem's row; an entry's row below it carries its problem + 1.
constexpr quintptr Topo = 0;
} // namespace

QString ModeloLog::chave(const EntradaLog &e)
{
    // The record number, date and time are left out, so repeats of a problem share a key. The
    // separator keeps the parts apart: without it "AB" + "C" and "A" + "BC" would be the same
    // problem.
    return e.ARQUIVO + QChar(0x1f) + e.DESCRICAO + QChar(0x1f) + e.RESOLVER;
}

void ModeloLog::limpa() { define({}); }

void ModeloLog::define(const QVector<EntradaLog> &entradas)
{
    beginResetModel();
    m_entradas = entradas;
    m_grupos.clear();
    m_grupoDaChave.clear();
    m_grupoDaEntrada.clear();
    // The reset already covers these changes, so agrupa() must not announce rows here.
    for (int n = 0; n < m_entradas.size(); ++n)
        agrupa(n, false);
    endResetModel();
}

void ModeloLog::adiciona(const EntradaLog &e)
{
    m_entradas.append(e);
    // The entry must be stored first, because agrupa() reads it back by position.
    agrupa(int(m_entradas.size()) - 1, true);
}

// Puts entry `n` into its problem's group; with `avisa`, tells the views.
void ModeloLog::agrupa(int n, bool avisa)
{
    const QString k = chave(m_entradas.at(n));
    auto it = m_grupoDaChave.constFind(k);
    if (it == m_grupoDaChave.cend()) {
        const int g = int(m_grupos.size());
        if (avisa)
            beginInsertRows({}, g, g);
        m_grupos.append(Grupo{{n}});
        m_grupoDaChave.insert(k, g);
        m_grupoDaEntrada.append(g);
        if (avisa)
            endInsertRows();
        return;
    }
    const int g = it.value();
    Grupo &grupo = m_grupos[g];
    const int antes = int(grupo.entradas.size());
    // A problem seen once has no rows below it; the second time both show.
    const QModelIndex pai = avisa ? index(g, 0) : QModelIndex();
    // Announced before the append, since rowCount() follows the group's size. With 1 entry before,
    // rows 0 to 1 appear; with 3 before, only row 3 does.
    if (avisa)
        beginInsertRows(pai, antes == 1 ? 0 : antes, antes);
    grupo.entradas.append(n);
    m_grupoDaEntrada.append(g);
    if (avisa) {
        endInsertRows();
        // The problem's own row changes too: its count has grown.
        emit dataChanged(index(g, 0), index(g, NumColunas - 1));
    }
}

QModelIndex ModeloLog::index(int linha, int coluna, const QModelIndex &pai) const
{
    if (coluna < 0 || coluna >= NumColunas || linha < 0 || linha >= rowCount(pai))
        return {};
    // The id holds the parent's row + 1, so an entry below problem 4 carries 5 and parent() gets 4
    // back.
    return createIndex(linha, coluna, pai.isValid() ? quintptr(pai.row()) + 1 : Topo);
}

QModelIndex ModeloLog::parent(const QModelIndex &indice) const
{
    if (!indice.isValid() || indice.internalId() == Topo)
        return {};
    return createIndex(int(indice.internalId() - 1), 0, Topo);
}

int ModeloLog::rowCount(const QModelIndex &pai) const
{
    if (!pai.isValid())
        return int(m_grupos.size());
    if (pai.internalId() != Topo || pai.column() != 0 || pai.row() >= m_grupos.size())
        return 0;
    const int n = int(m_grupos.at(pai.row()).entradas.size());
    // One entry gives no children; the top row already shows it.
    return n > 1 ? n : 0;
}

int ModeloLog::columnCount(const QModelIndex &) const { return NumColunas; }

int ModeloLog::posicao(const QModelIndex &indice) const
{
    if (!indice.isValid())
        return -1;
    if (indice.internalId() == Topo)
        return indice.row() < m_grupos.size() ? m_grupos.at(indice.row()).entradas.constFirst() : -1;
    const int g = int(indice.internalId() - 1);
    if (g >= m_grupos.size() || indice.row() >= m_grupos.at(g).entradas.size())
        return -1;
    return m_grupos.at(g).entradas.at(indice.row());
}

const EntradaLog *ModeloLog::entrada(const QModelIndex &indice) const
{
    const int n = posicao(indice);
    // Points into m_entradas, so it is good only until the log next changes.
    return n < 0 ? nullptr : &m_entradas.at(n);
}

QModelIndex ModeloLog::indiceDaEntrada(int n, int coluna) const
{
    if (n < 0 || n >= m_grupoDaEntrada.size())
        return {};
    const int g = m_grupoDaEntrada.at(n);
    const QVector<int> &entradas = m_grupos.at(g).entradas;
    const QModelIndex topo = index(g, coluna);
    if (entradas.size() == 1)
        return topo;
    // Entries logged as A, B, A make groups {0, 2} and {1}: entry 2 is row 1 below problem 0,
    // while entry 1 is top row 1.
    return index(int(entradas.indexOf(n)), coluna, index(g, 0));
}

QVariant ModeloLog::data(const QModelIndex &indice, int papel) const
{
    if (papel != Qt::DisplayRole && papel != Qt::ToolTipRole)
        return {};
    const EntradaLog *e = entrada(indice);
    if (!e)
        return {};
    const bool topo = indice.internalId() == Topo;
    switch (indice.column()) {
    case Arquivo: return e->ARQUIVO;
    // Only a problem's row has a count; the rows below it leave the cell blank.
    case Ocorrencias: return topo ? QVariant(int(m_grupos.at(indice.row()).entradas.size())) : QVariant();
    case Registro: return e->REGISTRO;
    case Descricao: return e->DESCRICAO;
    case Resolver: return e->RESOLVER;
    case Data: return e->DATA.toString(QStringLiteral("dd/MM/yyyy"));
    case Hora: return e->HORA.toString(QStringLiteral("hh:mm:ss"));
    default: return {};
    }
}

QVariant ModeloLog::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return QAbstractItemModel::headerData(secao, orientacao, papel);
    static const char *const titulos[NumColunas] = {"Arquivo",       "Ocorrências",     "N.º Registros", "Descrição do Erro",
                                                    "Como Resolver", "Data de Geração", "Hora"};
    if (secao < 0 || secao >= NumColunas)
        return {};
    return QString::fromUtf8(titulos[secao]);
}
