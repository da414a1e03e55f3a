/*
 * Lets a user enter and maintain bidding records: a block of inputs, a row of buttons and a grid
 * all work on the one dataset m_dm.CdsLicitacao. m_vinculo ties each input to its field and
 * reloads the inputs when the grid moves to another row, while m_ciclo runs browse and edit mode
 * and the saving of an edit. Showing the dialog opens the data through m_ciclo. Leaving the number
 * input in edit mode checks for a duplicate, which warns but does not block. Deletion does not go
 * through m_ciclo: it removes the row and saves at once.
 */
#include "maintenance/FrmLicitacao.h"

#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "data/TabelasLicitacao.h"
#include "maintenance/CicloEdicao.h"
#include "maintenance/EntradaData.h"
#include "maintenance/EntradasLicitacao.h"
#include "maintenance/GradeDataset.h"
#include "maintenance/ModoEdicao.h"
#include "maintenance/NavegacaoEntradas.h"
#include "maintenance/VinculoCampos.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kInformacao = QStringLiteral("Informação");
} // namespace

// The list is a function static, built on the first call and alive until the program ends, so
// callers may keep the returned reference; montaEntradas does so in its table of lists. The order
// here is the order shown in the combo box.
const QStringList &TFrmLicitacao::Modalidades()
{
    static const QStringList itens = {
        QStringLiteral("01 - Dispensa de Licitação - Art. 24 Inciso I"),
        QStringLiteral("02 - Dispensa de Licitação - Art. 24 Inciso II"),
        QStringLiteral("03 - Dispensa de Licitação - Art. 24 Inciso IV"),
        QStringLiteral("04 - Dispensa de Licitação - Art. 24 Inciso X"),
        QStringLiteral("05 - Dispensa (demais Incisos)"),
        QStringLiteral("06 - Inexigibilidade - Art. 25 Inciso I"),
        QStringLiteral("07 - Inexigibilidade - Art. 25 Inciso II"),
        QStringLiteral("08 - Inexigibilidade - Art. 25 Inciso III"),
        QStringLiteral("09 - Convite"),
        QStringLiteral("10 - Tomada de Preços"),
        QStringLiteral("11 - Concorrência Pública"),
        QStringLiteral("12 - Concuso"),
        QStringLiteral("13 - Leilão"),
        QStringLiteral("14 - Pregão Presencial"),
        QStringLiteral("15 - Pregão Eletrônico"),
        QStringLiteral("16 - Registro de Preço (Concorrência)"),
        QStringLiteral("17 - Registro de Preço (Pregão Presencial)"),
        QStringLiteral("18 - Registro de Preço (Pregão Eletrônico)"),
    };
    return itens;
}

const QStringList &TFrmLicitacao::TiposLicitacao()
{
    static const QStringList itens = {QStringLiteral("1 - Maior Lance"), QStringLiteral("2 - Menor Preço"),
                                      QStringLiteral("3 - Melhor Técnica"), QStringLiteral("4 - Técnica e Preço")};
    return itens;
}

const QStringList &TFrmLicitacao::TiposApuracao()
{
    static const QStringList itens = {QStringLiteral("1 - Item"), QStringLiteral("2 - Globoal"),
                                      QStringLiteral("3 - Lote")};
    return itens;
}

const QStringList &TFrmLicitacao::TiposPublicacao()
{
    static const QStringList itens = {
        QStringLiteral("1 - Diário Oficial da União"), QStringLiteral("2 - Diário Oficial do Estado"),
        QStringLiteral("3 - Diário Oficial do Município"), QStringLiteral("4 - Quadro de Aviso"),
        QStringLiteral("5 - Internet")};
    return itens;
}

// The three build steps depend on their order. montaEntradas creates m_vinculo and m_numero,
// montaBotoes hands both to m_ciclo, and montaGrade connects the grid to m_vinculo. Built in
// another order, the later steps would receive null pointers.
TFrmLicitacao::TFrmLicitacao(TDM &dm, ServicoMensagens &msg, QWidget *parent)
    : DialogoManutencao(parent), m_dm(dm), m_msg(msg)
{
    setWindowTitle(QStringLiteral("Lançamento Manual de Licitações"));
    resize(900, 560);
    auto *vertical = new QVBoxLayout(this);
    auto *painel = new QWidget;
    montaEntradas(painel);
    vertical->addWidget(painel);
    auto *barra = new QWidget;
    montaBotoes(barra);
    vertical->addWidget(barra);
    montaGrade();
    vertical->addWidget(m_grade, 1);
    AtivaNavegacaoEntradas(this);
}

// The dataset belongs to the data module, not to this dialog, so its rows and cursor are not tied
// to the dialog's lifetime.
Dataset &TFrmLicitacao::tabela() const { return m_dm.CdsLicitacao; }

void TFrmLicitacao::montaEntradas(QWidget *pai)
{
    m_vinculo = new VinculoCampos(m_dm.CdsLicitacao, this);
    auto *g = new QGridLayout(pai);
    g->setContentsMargins(0, 0, 0, 0);
    int linha = 0;
    // Places a label and its input as a pair of grid columns: coluna 0 uses columns 0 and 1,
    // coluna 1 uses 2 and 3. With largura 3 an input at coluna 0 spans columns 1 to 3, the full
    // width. The row is the captured linha, so callers advance it before starting a new line. The
    // object name "edt" plus the field is what entrada() searches for.
    auto poe = [&](const QString &rotulo, QWidget *w, const QString &campo, int coluna, int largura = 1) {
        w->setObjectName(QStringLiteral("edt") + campo);
        auto *l = new QLabel(rotulo);
        l->setBuddy(w);
        g->addWidget(l, linha, coluna * 2);
        g->addWidget(w, linha, coluna * 2 + 1, 1, largura);
    };
    auto lista = [&](const QStringList &itens) {
        auto *cb = new QComboBox;
        cb->addItems(itens); // not editable: only its items are accepted
        return cb;
    };

    m_numero = new EntradaNumLic;
    // Brings the input's focus changes to eventFilter, which starts the duplicate check.
    m_numero->installEventFilter(this);
    // This input is bound with a pair of functions, one that shows a field value and one that
    // reads it back, instead of by widget and field name alone as the combo boxes are.
    m_vinculo->liga(
        m_numero, QStringLiteral("NUMLIC"), [this](const QVariant &v) { m_numero->mostra(v); },
        [this] { return m_numero->valor(); });
    poe(QStringLiteral("Num.Lic."), m_numero, QStringLiteral("NUMLIC"), 0);

    // The itens member is a reference, valid because each of the three functions returns a static
    // list. Each entry takes one full-width row, in this order.
    const struct {
        const char *campo;
        QString rotulo;
        const QStringList &itens;
    } listas[] = {
        {"MODALIDADE", QStringLiteral("Modalidade"), Modalidades()},
        {"TIPO_LICITACAO", QStringLiteral("Tipo da Licitação"), TiposLicitacao()},
        {"TIPO_APURACAO", QStringLiteral("Tipo de Apuração"), TiposApuracao()},
    };
    for (const auto &l : listas) {
        ++linha;
        QComboBox *cb = lista(l.itens);
        m_vinculo->liga(cb, QLatin1String(l.campo));
        poe(l.rotulo, cb, QLatin1String(l.campo), 0, 3);
    }

    ++linha;
    auto *dataLic = new EntradaData;
    dataLic->setMensagens(&m_msg);
    m_vinculo->liga(dataLic, QStringLiteral("DATA_LICITACAO"));
    poe(QStringLiteral("Data da Licitação"), dataLic, QStringLiteral("DATA_LICITACAO"), 0);
    ++linha;
    QComboBox *publicacao = lista(TiposPublicacao());
    m_vinculo->liga(publicacao, QStringLiteral("TIPO_PUBLIC"));
    poe(QStringLiteral("Tipo de Publicação"), publicacao, QStringLiteral("TIPO_PUBLIC"), 0, 3);
    ++linha;
    auto *dataPub = new EntradaData;
    dataPub->setMensagens(&m_msg);
    m_vinculo->liga(dataPub, QStringLiteral("DATA_PUBLIC"));
    poe(QStringLiteral("Data da Publicação"), dataPub, QStringLiteral("DATA_PUBLIC"), 0);

    // linha is not advanced here, so the value shares the row of the publication date, in the
    // second pair of columns (2 and 3).
    m_valor = new EntradaDecimal;
    m_vinculo->liga(
        m_valor, QStringLiteral("VALOR_ADJUDIC"), [this](const QVariant &v) { m_valor->mostra(v); },
        [this] { return m_valor->valor(); });
    poe(QStringLiteral("Vlr.Adjudic."), m_valor, QStringLiteral("VALOR_ADJUDIC"), 1);

    ++linha;
    auto *objeto = new QLineEdit;
    m_vinculo->liga(objeto, QStringLiteral("OBJETO"));
    poe(QStringLiteral("Objeto"), objeto, QStringLiteral("OBJETO"), 0, 3);
    // Only the two input columns stretch, equally; the label columns keep the width of their text.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
}

void TFrmLicitacao::montaBotoes(QWidget *pai)
{
    auto *h = new QHBoxLayout(pai);
    h->setContentsMargins(0, 0, 0, 0);
    auto botao = [&](const QString &texto, const char *nome) {
        auto *b = new QPushButton(texto);
        b->setObjectName(QLatin1String(nome));
        // In a QDialog, Enter pressed in an input would otherwise click an auto-default button.
        b->setAutoDefault(false);
        h->addWidget(b);
        return b;
    };
    QPushButton *incluir = botao(QStringLiteral("&Incluir"), "btnIncluir");
    QPushButton *alterar = botao(QStringLiteral("&Alterar"), "btnAlterar");
    QPushButton *excluir = botao(QStringLiteral("&Excluir"), "btnExcluir");
    QPushButton *confirmar = botao(QStringLiteral("&Confirmar"), "btnConfirmar");
    QPushButton *fechar = botao(QStringLiteral("Fecha&r"), "btnFechar");
    h->addStretch();

    m_ciclo = new CicloEdicao(this, m_dm, m_dm.CdsLicitacao, m_msg);
    m_ciclo->setVinculo(m_vinculo);
    m_ciclo->setPrimeiraEntrada(m_numero);
    // The success notice is this form's own (information caption).
    m_ciclo->setMensagens(QStringLiteral("Erro ao Gravar o Regitro!!!"), QString());
    // The confirm button is deliberately left out: its click is connected below to confirma(),
    // which shows this form's own success notice after m_ciclo has saved.
    m_ciclo->setBotoes(alterar, nullptr, fechar);
    defineTag(confirmar, 2);
    confirmar->setEnabled(false);
    setCiclo(m_ciclo);
    // A number already warned about is forgotten at each mode change, so the next edit warns about
    // it again.
    connect(m_ciclo, &CicloEdicao::modoMudou, this, [this] { m_numeroAvisado.clear(); });

    connect(incluir, &QPushButton::clicked, this, &TFrmLicitacao::inclui);
    connect(excluir, &QPushButton::clicked, this, &TFrmLicitacao::exclui);
    connect(confirmar, &QPushButton::clicked, this, &TFrmLicitacao::confirma);
}

void TFrmLicitacao::montaGrade()
{
    // The grid reads the same dataset as the inputs, so both share one current row.
    m_grade = new GradeDataset(m_dm.CdsLicitacao);
    m_grade->setObjectName(QStringLiteral("grdLicitacao"));
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Under the captions of the inputs above.
    m_grade->setColunas({{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                         {QStringLiteral("NUMLIC"), QStringLiteral("Num.Lic.")},
                         {QStringLiteral("MODALIDADE"), QStringLiteral("Modalidade")},
                         {QStringLiteral("TIPO_LICITACAO"), QStringLiteral("Tipo da Licitação")},
                         {QStringLiteral("DATA_LICITACAO"), QStringLiteral("Data da Licitação")},
                         {QStringLiteral("OBJETO"), QStringLiteral("Objeto")},
                         {QStringLiteral("TIPO_APURACAO"), QStringLiteral("Tipo de Apuração")},
                         {QStringLiteral("TIPO_PUBLIC"), QStringLiteral("Tipo de Publicação")},
                         {QStringLiteral("DATA_PUBLIC"), QStringLiteral("Data da Publicação")},
                         {QStringLiteral("VALOR_ADJUDIC"), QStringLiteral("Vlr.Adjudic.")}});
    // The inputs follow the row chosen in the grid.
    connect(m_grade, &GradeDataset::linhaMudou, m_vinculo, &VinculoCampos::carrega);
}

// Field names are upper case in the object names, so the argument may be in any case: "numlic"
// finds "edtNUMLIC". Returns null when no input has that field.
QWidget *TFrmLicitacao::entrada(const QString &campo) const
{
    return findChild<QWidget *>(QStringLiteral("edt") + campo.toUpper());
}

// Unlike entrada(), this is case-sensitive: "Incluir" finds "btnIncluir", "incluir" gives null.
QPushButton *TFrmLicitacao::botao(const QString &nome) const
{
    return findChild<QPushButton *>(QStringLiteral("btn") + nome);
}

void TFrmLicitacao::showEvent(QShowEvent *e)
{
    DialogoManutencao::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and must not reopen the data. Each show made by the program does open it again.
    if (!e->spontaneous())
        m_ciclo->abre();
}

bool TFrmLicitacao::eventFilter(QObject *o, QEvent *e)
{
    // The event is only observed and still goes on to the base class and the input. In browse mode
    // nothing is checked, as the number is not being changed.
    if (o == m_numero && e->type() == QEvent::FocusOut && m_ciclo->emEdicao())
        verificaNumero();
    return DialogoManutencao::eventFilter(o, e);
}

void TFrmLicitacao::inclui()
{
    // The new row starts with CODIGO 0, the value verificaNumero then reads and passes on for a
    // row still being inserted.
    m_ciclo->inclui([](Dataset &ds) { ds.setValue(QStringLiteral("CODIGO"), 0); });
}

// Warns once when the typed number already exists and sends the focus back to it. The user may
// then leave the input with the same number, since only a number different from the last one
// warned about is looked up.
void TFrmLicitacao::verificaNumero()
{
    const QVariant numero = m_numero->valor();
    if (numero.isNull() || numero.toString() == m_numeroAvisado)
        return;
    Dataset &ds = tabela();
    bool existe = false;
    try {
        // Passes the code of the row being edited: a row with CODIGO 12 gives 12, a new one gives
        // the 0 set by inclui. The state is tested as well as isEmpty() so that a row being
        // inserted is read even if the table counts as empty; with no row at all the field is not
        // read and 0 is used.
        const qlonglong codigo = ds.isEmpty() && ds.state() != Dataset::Estado::Inserindo
                                     ? 0
                                     : ds.value(QStringLiteral("CODIGO")).toLongLong();
        existe = TabelasLicitacao::numeroJaExiste(m_dm, numero.toString(), codigo);
    } catch (const Erro &e) {
        // After a failed lookup the number is not remembered, so leaving the input again repeats
        // the check.
        m_msg.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
        return;
    }
    if (!existe)
        return;
    // Stored before the message is shown, because the message box can itself cause another loss of
    // focus; a nested call then finds the number already handled and returns.
    m_numeroAvisado = numero.toString();
    m_msg.mostra(QStringLiteral("Número da Licitação já existe!!!"), kInformacao, Icone::Informacao);
    // Back to the number once the focus change that got here has ended.
    QTimer::singleShot(0, m_numero, [n = m_numero] { n->setFocus(); });
}

void TFrmLicitacao::confirma()
{
    // m_ciclo was given an empty success text, so the notice is shown here, and only when the save
    // reports success.
    if (m_ciclo->confirma())
        m_msg.mostra(QStringLiteral("Registro Gravado com Sucesso!!!"), kInformacao, Icone::Informacao);
}

void TFrmLicitacao::exclui()
{
    Dataset &ds = tabela();
    // A closed dataset is caught first, so isEmpty() is asked only of an open one.
    if (!ds.isOpen() || ds.isEmpty()) {
        m_msg.mostra(QStringLiteral("Não existem registros para excluir!!!"), kInformacao, Icone::Informacao);
        return;
    }
    if (m_msg.mostra(QStringLiteral("Deseja realmente Excluir o Registro?"), QStringLiteral("Atenção"),
                     Icone::Pergunta, Botoes::SimNao, Resposta::Nao)
        != Resposta::Sim)
        return;
    // Failure can arrive in two ways, as false from salva or as an Erro from either call. Both
    // leave ok false and meet in the single undo path below.
    bool ok = false;
    try {
        ds.remove();
        ok = m_dm.salva(ds);
    } catch (const Erro &) {
        ok = false; // salva has rolled back
    }
    if (!ok) {
        // The row comes back: nothing was deleted.
        ds.cancelUpdates();
        // The inputs are reloaded after the undo so that they match the dataset again.
        m_vinculo->carrega();
        m_msg.mostra(QStringLiteral("Erro ao Excluir o Regitro!!!"), QStringLiteral("Erro"), Icone::Erro);
        return;
    }
    // Without this the inputs could go on showing the values of the deleted row.
    m_vinculo->carrega();
    m_msg.mostra(QStringLiteral("Registro Excluído com Sucesso!!!"), kInformacao, Icone::Informacao);
}
