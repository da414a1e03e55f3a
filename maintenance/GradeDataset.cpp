#include "maintenance/GradeDataset.h"

#include "config/Erro.h"
#include "data/Dataset.h"
#include "data/ModeloDataset.h"

#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Paints each cell over its row's colour and the selected or focused cell
// in the selection colour, text always black; refuses editors in the
// read-only columns.
class DelegadoGrade : public QStyledItemDelegate {
public:
    explicit DelegadoGrade(GradeDataset *g) : QStyledItemDelegate(g), m_grade(g) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (m_grade->exibicaoPropria(index.column()))
            opt.text = m_grade->textoExibido(index);
        const bool marcada = opt.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        p->fillRect(opt.rect, m_grade->corLinha(index.row(), marcada));
        // The colour marks the cell; no highlight or focus frame over it.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        opt.backgroundBrush = Qt::NoBrush;
        opt.palette.setColor(QPalette::Text, Qt::black);
        opt.palette.setColor(QPalette::HighlightedText, Qt::black);
        // The text of the cell, drawn by the style over the colour above.
        const QWidget *w = opt.widget;
        if (QStyle *estilo = w ? w->style() : nullptr)
            estilo->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    }

    QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_grade->edicaoNaGrade())
            return nullptr;
        const QString campo = m_grade->campoDaColuna(index.column()).toUpper();
        if (m_somenteLeitura.contains(campo) || (m_comColunas && !m_colunas.contains(campo)))
            return nullptr;
        return QStyledItemDelegate::createEditor(pai, option, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const auto c = m_conferencias.constFind(m_grade->campoDaColuna(index.column()).toUpper());
        if (c != m_conferencias.cend()) {
            // The message box takes the focus from the cell, which commits
            // it again: one message.
            if (m_conferindo)
                return;
            const QMetaProperty p = editor->metaObject()->userProperty();
            const QString texto = p.isValid() ? p.read(editor).toString() : QString();
            m_conferindo = true;
            const bool aceito = (*c)(texto);
            m_conferindo = false;
            if (!aceito)
                return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    QStringList m_somenteLeitura;
    QStringList m_colunas;   // the fields the form shows, upper case
    bool m_comColunas = false;
    QHash<QString, std::function<bool(const QString &)>> m_conferencias;
    mutable bool m_conferindo = false;

    // The width the text of a cell needs, with the meaning in place of the code.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize t = QStyledItemDelegate::sizeHint(option, index);
        if (m_grade->exibicaoPropria(index.column()))
            t.setWidth(qMax(t.width(), option.fontMetrics.horizontalAdvance(m_grade->textoExibido(index)) + 12));
        return t;
    }

private:
    GradeDataset *m_grade;
};

} // namespace

GradeDataset::GradeDataset(Dataset &ds, QWidget *parent)
    : QTableView(parent), m_ds(ds), m_modelo(new ModeloDataset(ds, this))
{
    setModel(m_modelo);
    setItemDelegate(new DelegadoGrade(this));
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // After every reset (the table changed rows, order or filter) the
    // columns are laid out again and the grid goes back to the table's row.
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] {
        aplicaColunas();
        if (!m_movendo)
            acompanhaCursor();
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ordenaPor(campoDaColuna(coluna)); });
    aplicaColunas();
}

GradeDataset::~GradeDataset() = default;

void GradeDataset::setColunas(const QList<Coluna> &colunas)
{
    m_colunas = colunas;
    m_larguraAjustada = false;
    auto *delegado = static_cast<DelegadoGrade *>(itemDelegate());
    delegado->m_somenteLeitura.clear();
    delegado->m_colunas.clear();
    delegado->m_comColunas = !colunas.isEmpty();
    m_exibicao.clear();
    for (const Coluna &c : colunas) {
        m_modelo->setTitulo(c.campo, c.titulo);
        delegado->m_colunas << c.campo.toUpper();
        if (c.somenteLeitura)
            delegado->m_somenteLeitura << c.campo.toUpper();
        if (!c.significados.isEmpty() || c.formata)
            m_exibicao.insert(c.campo.toUpper(), c);
    }
    aplicaColunas();
}

bool GradeDataset::exibicaoPropria(int coluna) const
{
    return m_exibicao.contains(campoDaColuna(coluna).toUpper());
}

QString GradeDataset::textoExibido(const QModelIndex &indice) const
{
    const QString texto = indice.data(Qt::DisplayRole).toString();
    const auto c = m_exibicao.constFind(campoDaColuna(indice.column()).toUpper());
    if (c == m_exibicao.cend())
        return texto;
    const QString valor = indice.data(Qt::EditRole).toString().trimmed();
    if (!c->significados.isEmpty())
        return c->significados.value(valor, texto);
    return c->formata(valor);
}

void GradeDataset::setCamposSemOrdenacao(const QStringList &campos) { m_semOrdenacao = campos; }

void GradeDataset::setCorSelecao(const QColor &cor)
{
    m_corSelecao = cor;
    viewport()->update();
}

void GradeDataset::setConferencia(const QString &campo, std::function<bool(const QString &)> aceita)
{
    static_cast<DelegadoGrade *>(itemDelegate())->m_conferencias.insert(campo.toUpper(), std::move(aceita));
}

void GradeDataset::setEdicaoNaGrade(bool ligada)
{
    m_edicao = ligada;
    m_modelo->setEditavel(ligada);
    setEditTriggers(ligada ? QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                                 | QAbstractItemView::EditKeyPressed
                           : QAbstractItemView::NoEditTriggers);
}

QColor GradeDataset::corLinha(int linha, bool selecionada) const
{
    if (selecionada)
        return m_corSelecao;
    // Record numbers count from 1: the first row is odd.
    return (linha + 1) % 2 ? CorImpar : CorPar;
}

QString GradeDataset::campoDaColuna(int coluna) const
{
    if (coluna < 0 || !m_ds.isOpen() || coluna >= m_ds.fieldCount())
        return {};
    return m_ds.campo(coluna).nome;
}

int GradeDataset::colunaDoCampo(const QString &campo) const
{
    return m_ds.isOpen() ? m_ds.fieldIndex(campo) : -1;
}

void GradeDataset::aplicaColunas()
{
    // A closed table takes the grid's columns and their widths with it:
    // they are fitted again once it is reopened with rows.
    if (!m_ds.isOpen())
        m_larguraAjustada = false;
    if (!m_ds.isOpen() || m_colunas.isEmpty())
        return;
    QHeaderView *h = horizontalHeader();
    for (int c = 0; c < m_ds.fieldCount(); ++c)
        setColumnHidden(c, true);
    // Widths are fitted once the first rows are there; later resets while
    // the table stays open (a post, a sort) keep them, and so whatever the
    // user dragged.
    const bool ajusta = !m_larguraAjustada;
    m_larguraAjustada = m_ds.recordCount() > 0;
    int visual = 0;
    for (const Coluna &col : m_colunas) {
        const int c = m_ds.fieldIndex(col.campo);
        if (c < 0)
            continue;
        setColumnHidden(c, false);
        h->moveSection(h->visualIndex(c), visual++);
        if (ajusta) {
            // The content and the title, within reason; never narrower than the form asks.
            const int conteudo = qMax(sizeHintForColumn(c), h->sectionSizeHint(c));
            setColumnWidth(c, qMax(col.largura, qMin(conteudo, LarguraMaxima)));
        }
    }
    h->setStretchLastSection(true);
}

void GradeDataset::acompanhaCursor()
{
    if (!m_ds.isOpen() || m_ds.recNo() < 0)
        return;
    int coluna = m_colunaAtual;
    if (coluna < 0 || isColumnHidden(coluna))
        coluna = horizontalHeader()->logicalIndex(0);
    m_sincronizando = true;
    setCurrentIndex(m_modelo->index(m_ds.recNo(), coluna));
    m_sincronizando = false;
}

void GradeDataset::currentChanged(const QModelIndex &atual, const QModelIndex &anterior)
{
    QTableView::currentChanged(atual, anterior);
    if (!atual.isValid())
        return;
    m_colunaAtual = atual.column();
    if (m_sincronizando || atual.row() == m_ds.recNo())
        return;
    // Moving to another row posts the row being edited (it stays pending);
    // the reset that the post causes must not pull the grid back meanwhile.
    m_movendo = true;
    try {
        m_ds.setRecNo(atual.row());
    } catch (const Erro &) {
        // The row being edited cannot be posted (a required field is
        // empty): the table stays on it, and so does the grid.
    }
    m_movendo = false;
    acompanhaCursor();
    if (m_ds.recNo() == atual.row())
        emit linhaMudou(atual.row());
}

void GradeDataset::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2 && e->modifiers() == Qt::NoModifier) {
        emit teclaF2();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

bool GradeDataset::ordenavel(const QString &campo) const
{
    if (campo.isEmpty() || m_semOrdenacao.contains(campo, Qt::CaseInsensitive))
        return false;
    const int i = m_ds.fieldIndex(campo);
    if (i < 0)
        return false;
    const Dataset::Campo &c = m_ds.campo(i);
    // A memo or blob reads as text without a width.
    const bool memo = c.tipo == QMetaType::QString && c.tamanho == 0 && !c.decimal && m_ds.conexao();
    return !memo && c.tipo != QMetaType::QByteArray;
}

bool GradeDataset::ordenaPor(const QString &campo)
{
    if (!m_ds.isOpen() || !ordenavel(campo))
        return false;
    bool descendente = false;
    if (m_campoOrdem.isEmpty())
        descendente = QString::compare(m_ds.indexFieldNames(), campo, Qt::CaseInsensitive) == 0;
    else if (QString::compare(m_campoOrdem, campo, Qt::CaseInsensitive) == 0)
        descendente = !m_descendente;
    m_ds.setIndexFieldNames(campo, descendente);
    m_campoOrdem = campo;
    m_descendente = descendente;
    m_ds.first();
    acompanhaCursor();
    return true;
}
