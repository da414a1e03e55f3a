/*
 * Presents the lines of a file as a table together with the findings about them, narrows that
 * table by filters, and puts single fields into readable form. The model groups the findings by
 * line number once, when it is filled, and looks them up for text, tooltip and colour. The filter
 * asks the model directly for the raw line and its findings instead of going through the displayed
 * cells.
 */
#include "shell/ModeloArquivo.h"

#include "generator/LayoutRegistro.h"

#include <QBrush>
#include <QColor>
#include <QDate>

namespace {

// Indexed by column number in headerData, so it needs an entry for each column below NumColunas,
// in the same order.
const char *const kTitulos[] = {"Linha", "Registro", "Contador", "Sequência", "Achados"};

QString textoAchados(const QVector<Achado> &achados)
{
    QStringList l;
    for (const Achado &a : achados)
        l << a.texto();
    return l.join(QLatin1Char('\n'));
}

bool temDefeito(const QVector<Achado> &achados)
{
    for (const Achado &a : achados)
        if (a.gravidade == Gravidade::Defeito)
            return true;
    return false;
}

} // namespace

void ModeloLinhasArquivo::define(const QStringList &linhas, const QVector<Achado> &achados)
{
    // Lines and findings are replaced inside one reset, so views never combine new lines with old
    // findings.
    beginResetModel();
    m_linhas = linhas;
    m_achados.clear();
    for (const Achado &a : achados)
        if (a.linha > 0)
            m_achados[a.linha].append(a);
    endResetModel();
}

int ModeloLinhasArquivo::rowCount(const QModelIndex &pai) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return pai.isValid() ? 0 : int(m_linhas.size());
}

int ModeloLinhasArquivo::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : NumColunas;
}

QVariant ModeloLinhasArquivo::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= m_linhas.size())
        return {};
    const QString &l = m_linhas[indice.row()];
    const auto it = m_achados.constFind(indice.row() + 1);
    const bool comAchados = it != m_achados.constEnd();
    switch (papel) {
    case Qt::DisplayRole:
        switch (indice.column()) {
        case ColLinha: return indice.row() + 1;
        case ColRegistro: return l.left(3);
        case ColContador:
        case ColSequencia: {
            // The line counter (field 2 of every record) and the accounting
            // sequence (field 6 of record 100).
            const LayoutRegistro *reg = LayoutRegistro::doTipo(QStringView(l).left(3));
            // An unknown record type leaves both cells blank. The sequence test compares
            // addresses, so it relies on doTipo returning the very object that r100() refers to.
            if (!reg || (indice.column() == ColSequencia && reg != &LayoutRegistro::r100()))
                return QString();
            return LayoutRegistro::corta(l, reg->campo(indice.column() == ColContador ? 2 : 6)).toString();
        }
        case ColAchados:
            // A single finding shows its description; three show "3 achados", with their full
            // texts in the tooltip.
            if (!comAchados)
                return QString();
            return it->size() == 1 ? it->first().descricao : QStringLiteral("%1 achados").arg(it->size());
        }
        return {};
    case Qt::ToolTipRole:
        return comAchados ? textoAchados(*it) : QVariant();
    case Qt::BackgroundRole:
        if (!comAchados)
            return {};
        // One Defeito is enough for red, whatever else the line has; otherwise the row is yellow.
        return QBrush(temDefeito(*it) ? QColor(255, 205, 205) : QColor(255, 240, 190));
    case Qt::TextAlignmentRole:
        return indice.column() == ColAchados ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                             : int(Qt::AlignCenter);
    }
    return {};
}

QVariant ModeloLinhasArquivo::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < NumColunas)
        return QString::fromUtf8(kTitulos[secao]);
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

void FiltroLinhasArquivo::defineTipo(const QString &tipo)
{
    m_tipo = tipo;
    // Makes the proxy test its rows again; without it the view would keep the previous selection
    // of rows.
    invalidateRowsFilter();
}

void FiltroLinhasArquivo::defineTexto(const QString &texto)
{
    m_texto = texto;
    invalidateRowsFilter();
}

void FiltroLinhasArquivo::defineSoAchados(bool so)
{
    m_soAchados = so;
    invalidateRowsFilter();
}

bool FiltroLinhasArquivo::filterAcceptsRow(int linha, const QModelIndex &) const
{
    // The cast is unchecked, so the source model must be a ModeloLinhasArquivo. A row has to pass
    // all three conditions, and an empty type or text switches its own condition off.
    const auto *m = static_cast<const ModeloLinhasArquivo *>(sourceModel());
    const QString l = m->linha(linha);
    // The type is compared as a prefix, so "1" would accept a line starting with "100".
    if (!m_tipo.isEmpty() && !l.startsWith(m_tipo))
        return false;
    if (m_soAchados && m->achados(linha).isEmpty())
        return false;
    return m_texto.isEmpty() || l.contains(m_texto, Qt::CaseInsensitive);
}

QString ValorLido(const CampoRegistro &c, QStringView texto)
{
    // The length is tested first, so a cut-off field is reported as such and not as a wrong value.
    if (texto.size() < c.tamanho)
        return QStringLiteral("(linha curta)");
    if (c.ehFixo() || c.formato == 'S') {
        // Only trailing blanks are dropped; leading ones stay visible.
        QStringView t = texto;
        while (!t.isEmpty() && t.back() == u' ')
            t.chop(1);
        return t.isEmpty() ? QStringLiteral("(em branco)") : t.toString();
    }
    // Must come before the decoding below, which takes the characters to be a date or digits.
    if (!LayoutRegistro::conforme(c, texto))
        return c.formato == 'D' ? QStringLiteral("(data inválida)") : QStringLiteral("(não numérico)");
    if (c.formato == 'D')
        return texto == QLatin1String("00000000")
            ? QStringLiteral("(sem data)")
            : QDate::fromString(texto.toString(), QStringLiteral("ddMMyyyy")).toString(QStringLiteral("dd/MM/yyyy"));
    QStringView digitos = texto;
    // Stops at the last digit, so "0000" becomes "0" and not an empty text.
    while (digitos.size() > 1 && digitos.front() == u'0')
        digitos = digitos.sliced(1);
    if (c.formato == 'V') {
        // The last two digits are cents, and padding to three guarantees a digit before the point:
        // "00012345" becomes "123.45" and "0000005" becomes "0.05" before formatting.
        QString centavos = digitos.toString().rightJustified(3, QLatin1Char('0'));
        return FormataValorBr(centavos.left(centavos.size() - 2) + QLatin1Char('.') + centavos.right(2));
    }
    return digitos.toString();
}
