/*
 * Shows a period file as a filtered list of lines above the fields of the chosen line. abre()
 * reads the bytes once, decodes them into lines for the model and has the same bytes checked, so
 * text and findings reach the model together. The list works through a filter over that model, so
 * a row on screen has to be mapped back before it names a line of the file. Each change of the
 * current row runs selecaoMudou(), which hands the mapped index to mostraLinha() to rebuild the
 * lower grid.
 */
#include "shell/JanelaArquivo.h"
#include "maintenance/Rotulos.h"

#include "config/Mensagens.h"
#include "generator/LayoutRegistro.h"
#include "generator/VerificaArquivo.h"
#include "shell/ModeloArquivo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Same order as the enum ColunaCampo, whose values index this table; a new column needs an entry
// in both, and in the valores array of mostraLinha().
const char *const kTitulosCampos[] = {"Nº", "Campo", "Posições", "Valor escrito", "Valor lido"};

// Both ends belong to the field: inicio 1 with fim() 3 gives "1-3", while a field of one character
// at 5 gives just "5".
QString posicoes(const CampoRegistro &c)
{
    return c.tamanho == 1 ? QString::number(c.inicio) : QStringLiteral("%1-%2").arg(c.inicio).arg(c.fim());
}

} // namespace

// Only a reference to the message service is kept, so it has to outlive the window.
JanelaArquivo::JanelaArquivo(ServicoMensagens &msg, QWidget *parent) : QWidget(parent), m_msg(msg)
{
    setWindowTitle(QStringLiteral("Arquivo do Período"));
    montaTela();
}

void JanelaArquivo::montaTela()
{
    lbArquivo = new QLabel;
    lbArquivo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbResumo = new QLabel;
    lbResumo->setWordWrap(true);

    cbTipo = new QComboBox;
    cbTipo->addItem(QStringLiteral("Todos"), QString());
    for (const LayoutRegistro *l : LayoutRegistro::todos())
        cbTipo->addItem(l->tipo(), l->tipo());
    edPesquisa = new QLineEdit;
    edPesquisa->setPlaceholderText(QStringLiteral("texto em qualquer posição da linha"));
    edPesquisa->setClearButtonEnabled(true);
    ckSoAchados = new QCheckBox(QStringLiteral("Só linhas com achados"));

    auto *filtros = new QHBoxLayout;
    filtros->addWidget(RotuloDe(QStringLiteral("Registro:"), cbTipo));
    filtros->addWidget(cbTipo);
    filtros->addSpacing(12);
    filtros->addWidget(RotuloDe(QStringLiteral("Pesquisar:"), edPesquisa));
    filtros->addWidget(edPesquisa, 1);
    filtros->addWidget(ckSoAchados);

    m_modelo = new ModeloLinhasArquivo(this);
    m_filtro = new FiltroLinhasArquivo(this);
    // The view gets the filter, never the model itself. Indexes taken from grdLinhas are therefore
    // filter rows, while m_modelo->linha() and achados() expect source rows.
    m_filtro->setSourceModel(m_modelo);
    grdLinhas = new QTableView;
    grdLinhas->setModel(m_filtro);
    grdLinhas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLinhas->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLinhas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLinhas->verticalHeader()->setVisible(false);
    // One text line a row: as many lines of the file on screen as fit.
    grdLinhas->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    grdLinhas->horizontalHeader()->setStretchLastSection(true);
    // Widths can be set only once the view has its model, because the header has no columns before
    // that.
    grdLinhas->setColumnWidth(ModeloLinhasArquivo::ColLinha, 70);
    grdLinhas->setColumnWidth(ModeloLinhasArquivo::ColRegistro, 70);
    grdLinhas->setColumnWidth(ModeloLinhasArquivo::ColContador, 100);
    grdLinhas->setColumnWidth(ModeloLinhasArquivo::ColSequencia, 100);

    grdCampos = new QTableWidget(0, NumColunasCampo);
    for (int c = 0; c < NumColunasCampo; ++c)
        grdCampos->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kTitulosCampos[c])));
    grdCampos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCampos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCampos->verticalHeader()->setVisible(false);
    grdCampos->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    grdCampos->horizontalHeader()->setStretchLastSection(true);
    grdCampos->setColumnWidth(CampoNumero, 40);
    grdCampos->setColumnWidth(CampoNome, 260);
    grdCampos->setColumnWidth(CampoPosicoes, 90);
    grdCampos->setColumnWidth(CampoEscrito, 330);
    lbAchadosLinha = new QLabel;
    lbAchadosLinha->setWordWrap(true);
    lbAchadosLinha->setStyleSheet(QStringLiteral("color: #a00000"));

    auto *baixo = new QWidget;
    auto *lBaixo = new QVBoxLayout(baixo);
    lBaixo->setContentsMargins(0, 0, 0, 0);
    lBaixo->addWidget(grdCampos, 1);
    lBaixo->addWidget(lbAchadosLinha);
    auto *divisor = new QSplitter(Qt::Vertical);
    divisor->addWidget(grdLinhas);
    divisor->addWidget(baixo);
    // The file's lines take two thirds of the height, the chosen line's
    // fields the rest; the divider moves.
    divisor->setStretchFactor(0, 2);
    divisor->setStretchFactor(1, 1);
    // These are proportions rather than pixels: the splitter scales them to the height it has, so
    // 900 pixels are shared as roughly 600 and 300. The stretch factors above govern later
    // resizing.
    divisor->setSizes({2000, 1000});

    // The controls were created without a parent; the layout and the splitter make them
    // descendants of this window, which then deletes them.
    auto *l = new QVBoxLayout(this);
    l->addWidget(lbArquivo);
    l->addWidget(lbResumo);
    l->addLayout(filtros);
    l->addWidget(divisor, 1);

    connect(cbTipo, &QComboBox::currentIndexChanged, this,
            [this] { m_filtro->defineTipo(cbTipo->currentData().toString()); });
    connect(edPesquisa, &QLineEdit::textChanged, this, [this](const QString &t) { m_filtro->defineTexto(t); });
    connect(ckSoAchados, &QCheckBox::toggled, this, [this](bool so) { m_filtro->defineSoAchados(so); });
    // setModel() gives the view a new selection model, so this connection must follow it and would
    // be lost if another model were set later. The signal reports changes of row only; moving
    // between columns of one line does not rebuild the fields.
    connect(grdLinhas->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { selecaoMudou(); });
}

bool JanelaArquivo::abre(const QString &arquivo)
{
    QFile f(arquivo);
    // Nothing in the window has been touched yet, so after a failure the file shown before stays,
    // along with its findings.
    if (!f.open(QIODevice::ReadOnly)) {
        m_msg.mostra(QStringLiteral("Não foi possível abrir o arquivo ") + QDir::toNativeSeparators(arquivo)
                         + QStringLiteral(":\r") + f.errorString(),
                     QStringLiteral("Erro"), Icone::Erro);
        return false;
    }
    const QByteArray bytes = f.readAll();
    QStringList linhas;
    // The list needs decoded text, but the check below gets the raw bytes. Windows-1252 uses one
    // byte per character, so a position counted in the bytes is the same position in the decoded
    // line.
    VerificaArquivo::divide(bytes, [&linhas](QByteArrayView l, FimLinha) { linhas << DecodificaCp1252(l); });
    VerificaArquivo verificador;
    const ResultadoVerificacao r = verificador.verificaBytes(bytes);

    m_arquivo = arquivo;
    lbArquivo->setText(QStringLiteral("Arquivo: ") + QDir::toNativeSeparators(arquivo));
    QStringList resumo{QStringLiteral("%1 linha(s); %2 defeito(s); %3 aviso(s).").arg(r.linhas).arg(r.defeitos).arg(r.avisos)};
    for (const Achado &a : r.achados)
        if (a.linha == 0)
            resumo << a.texto();   // findings of the file as a whole have no line to mark
    lbResumo->setText(resumo.join(QLatin1Char('\n')));
    // The filter settings survive a change of file, so the new lines are at once narrowed by
    // whatever type, search text or box is still set.
    m_modelo->define(linhas, r.achados);
    grdCampos->setRowCount(0);
    lbAchadosLinha->clear();
    // Selecting the first visible row fills the lower grid through selecaoMudou(), so the clearing
    // above has to come first. When the filter lets no line through, that clearing is what removes
    // the previous file's fields.
    if (m_filtro->rowCount() > 0)
        grdLinhas->setCurrentIndex(m_filtro->index(0, 0));
    setWindowTitle(QStringLiteral("Arquivo do Período - ") + QFileInfo(arquivo).fileName());
    return true;
}

void JanelaArquivo::selecaoMudou()
{
    const QModelIndex atual = grdLinhas->currentIndex();
    mostraLinha(atual.isValid() ? m_filtro->mapToSource(atual).row() : -1);
}

// The index counts lines of the file, not rows of the filtered list, and the selection in the list
// is left as it is. An index out of range leaves the fields and findings empty.
void JanelaArquivo::mostraLinha(int indice)
{
    grdCampos->setRowCount(0);
    lbAchadosLinha->clear();
    if (indice < 0 || indice >= m_modelo->rowCount())
        return;
    const QString linha = m_modelo->linha(indice);
    const QVector<Achado> achados = m_modelo->achados(indice);
    QStringList textos;
    for (const Achado &a : achados)
        textos << a.texto();
    lbAchadosLinha->setText(textos.join(QLatin1Char('\n')));
    // The first three characters decide the layout. For an unknown type the grid stays empty, but
    // the findings are already in the label, so they are still seen.
    const LayoutRegistro *reg = LayoutRegistro::doTipo(QStringView(linha).left(3));
    if (!reg)
        return;
    const auto campos = reg->campos();
    // The rows must exist before setItem() is called, which does not add them.
    grdCampos->setRowCount(int(campos.size()));
    for (int i = 0; i < int(campos.size()); ++i) {
        const CampoRegistro &c = campos[size_t(i)];
        const QStringView texto = LayoutRegistro::corta(linha, c);
        // Listed in the order of ColunaCampo, as the column loop uses the index for both. A field
        // whose number is not above zero gets a blank first cell.
        const QString valores[NumColunasCampo] = {c.numero > 0 ? QString::number(c.numero) : QString(),
                                                  QString::fromUtf8(c.nome), posicoes(c), texto.toString(),
                                                  ValorLido(c, texto)};
        // Findings that fall on the field's positions.
        QStringList doCampo;
        // Both ends count: for a field from 4 to 9 a finding at 9 marks it and one at 10 does not.
        // A finding outside the fields' positions appears only in the label below.
        for (const Achado &a : achados)
            if (a.posicao >= c.inicio && a.posicao <= c.fim())
                doCampo << a.descricao;
        for (int col = 0; col < NumColunasCampo; ++col) {
            auto *item = new QTableWidgetItem(valores[col]);
            if (col == CampoEscrito)
                item->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
            // One finding colours the whole row, and each of its cells carries the descriptions as
            // a tooltip.
            if (!doCampo.isEmpty()) {
                item->setBackground(QColor(255, 205, 205));
                item->setToolTip(doCampo.join(QLatin1Char('\n')));
            }
            // The table takes ownership of the item; setRowCount(0) on the next call deletes it.
            grdCampos->setItem(i, col, item);
        }
    }
}
