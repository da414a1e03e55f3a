/*
 * Relates signatories to entities for a kind of balance sheet and a period, and deletes such
 * relations. Showing the form opens three tables: the signatories, the relations listed below, and
 * a separate one that only receives new rows. An inclusion takes the current signatory and the
 * inputs, validates them, looks for a repeated relation, saves and reads the list again; a
 * deletion asks first and then does the same reading. releRelacoes() serves both and decides which
 * row stays selected. Database errors are caught in each action and shown through erroBanco(), so
 * none leaves a slot.
 */
#include "maintenance/FrmRelaciona.h"
#include "maintenance/Preferencias.h"

#include "config/Configuracao.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "data/Exercicio.h"
#include "data/TabelasCargos.h"
#include "data/TrataErroBanco.h"
#include "maintenance/EntradaData.h"
#include "maintenance/FrmLocEmpresa.h"
#include "maintenance/GradeDataset.h"
#include "maintenance/Rotulos.h"

#include <QButtonGroup>
#include <QDate>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString Atencao = QStringLiteral("Atenção");
// Both grids of this form mark the selected row in their own colour.
const QColor CorSelecaoRelacao(255, 204, 102);

QToolButton *botaoGlifo(QWidget *pai, QStyle::StandardPixmap glifo, const QString &nome, const QString &dica)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setIcon(pai->style()->standardIcon(glifo));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(dica);
    // The button shows only an icon, so the hint is also the name a screen reader can announce.
    b->setAccessibleName(dica);
    // Like a speed button it takes no focus, so pressing it does not count
    // as leaving the entity input.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

TFrmRelaciona::TFrmRelaciona(TDM &dm, ServicoMensagens &msg, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_msg(msg)
{
    setWindowTitle(QStringLiteral("Relacionamento Unid. Gestora x Ordenadores e Contadores"));
    // The tables are configured before montaTela() builds the grids over them, and none is opened
    // here: the reading waits for showEvent(), where a failure can be reported with the form
    // already on screen.
    TabelasCargos::configuraListaCargos(CdsListaCargos, dm.Conexao);
    TabelasCargos::configuraRelacoes(CdsRelacoes, dm.Conexao);
    TabelasCargos::configuraInsercaoRelacoes(CdsInsereRelacao, dm.Conexao);
    montaTela();
    resize(1000, 600);
    // Size and place of the last time, kept when it closes.
    Preferencias::lembraGeometria(this, QStringLiteral("TFrmRelaciona"));
}

// The grids watch the tables, which are members: they go first.
TFrmRelaciona::~TFrmRelaciona()
{
    delete m_grdCargos;
    delete m_grdRelacoes;
}

void TFrmRelaciona::montaTela()
{
    m_grdCargos = new GradeDataset(CdsListaCargos, this);
    m_grdCargos->setObjectName(QStringLiteral("grdCargos"));
    m_grdCargos->setColunas({{QStringLiteral("CODIGO"), QStringLiteral("Código"), 60},
                             {QStringLiteral("NOME"), QStringLiteral("Nome"), 260},
                             {QStringLiteral("CARGO"), QStringLiteral("Cargo")}});

    auto *grupoTipo = new QGroupBox(QStringLiteral("Tipo de Balancete"), this);
    auto *layoutTipo = new QVBoxLayout(grupoTipo);
    m_tipo = new QButtonGroup(this);
    for (const TabelasCargos::TipoBalancete &t : TabelasCargos::TiposBalancete()) {
        auto *r = new QRadioButton(t.texto, grupoTipo);
        r->setObjectName(QStringLiteral("rb%1").arg(t.quadr));
        // The button's id is the kind's own quadr, so checkedId() is directly the value stored in
        // QUADR, and a negative id means that no kind is marked.
        m_tipo->addButton(r, t.quadr);
        layoutTipo->addWidget(r);
    }
    // idClicked also comes when the kind already marked is clicked again, which puts its standard
    // dates back over dates changed by hand.
    connect(m_tipo, &QButtonGroup::idClicked, this, &TFrmRelaciona::escolheTipo);

    m_entidade = new QLineEdit(this);
    m_entidade->setObjectName(QStringLiteral("edtEntidade"));
    m_entidade->installEventFilter(this);
    // A text the user changes is checked again on leaving.
    connect(m_entidade, &QLineEdit::textChanged, this, [this](const QString &t) {
        // Compared without outer spaces, as the warning recorded it. After a warning about "99",
        // adding a space keeps the record, while typing "9" clears it, and going back to "99"
        // warns again.
        if (t.trimmed() != m_entidadeAvisada)
            m_entidadeAvisada.clear();
    });
    m_locEntidade = botaoGlifo(this, QStyle::SP_FileDialogContentsView, QStringLiteral("btnLocEntidade"),
                               QStringLiteral("Pesquisar Entidade"));
    connect(m_locEntidade, &QToolButton::clicked, this, &TFrmRelaciona::localizaEntidade);
    auto *linhaEntidade = new QHBoxLayout;
    linhaEntidade->addWidget(m_entidade);
    linhaEntidade->addWidget(m_locEntidade);

    m_inicio = new EntradaData(this);
    m_inicio->setObjectName(QStringLiteral("edtDataInicial"));
    m_fim = new EntradaData(this);
    m_fim->setObjectName(QStringLiteral("edtDataFinal"));
    for (EntradaData *d : {m_inicio, m_fim})
        d->setMensagens(&m_msg);

    m_incluir = botaoGlifo(this, QStyle::SP_DialogApplyButton, QStringLiteral("btnIncluir"),
                           QStringLiteral("Incluir Relacionamento"));
    m_excluir = botaoGlifo(this, QStyle::SP_DialogDiscardButton, QStringLiteral("btnExcluir"),
                           QStringLiteral("Excluir Relacionamento"));
    connect(m_incluir, &QToolButton::clicked, this, &TFrmRelaciona::incluiRelacao);
    connect(m_excluir, &QToolButton::clicked, this, &TFrmRelaciona::excluiRelacao);
    auto *linhaBotoes = new QHBoxLayout;
    linhaBotoes->addWidget(m_incluir);
    linhaBotoes->addWidget(m_excluir);
    linhaBotoes->addStretch();
    m_situacao = new QLabel(this);
    m_situacao->setObjectName(QStringLiteral("lblSituacao"));
    m_situacao->setWordWrap(true);
    m_fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    m_fechar->setObjectName(QStringLiteral("btnFechar"));
    // A push button inside a dialog is auto-default, and Enter in one of the inputs would press it
    // and close the form.
    m_fechar->setAutoDefault(false);
    connect(m_fechar, &QPushButton::clicked, this, &QDialog::reject);

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Entidade"), linhaEntidade);
    campos->addRow(QStringLiteral("Data Inicial"), m_inicio);
    campos->addRow(QStringLiteral("Data Final"), m_fim);
    // The field of this row is a layout, and QFormLayout ties a label to its field only when that
    // is a widget; the input is therefore given explicitly.
    RotuloDaLinha(campos, linhaEntidade, m_entidade);
    auto *direita = new QVBoxLayout;
    direita->addWidget(grupoTipo);
    direita->addLayout(campos);
    direita->addLayout(linhaBotoes);
    direita->addStretch();

    auto *topo = new QHBoxLayout;
    topo->addWidget(m_grdCargos, 1);
    topo->addLayout(direita);

    m_grdRelacoes = new GradeDataset(CdsRelacoes, this);
    m_grdRelacoes->setObjectName(QStringLiteral("grdRelacoes"));
    m_grdRelacoes->setColunas({{QStringLiteral("NOMECARGO"), QStringLiteral("Responsável"), 220},
                               {QStringLiteral("CARGO"), QStringLiteral("Cargo"), 90},
                               {QStringLiteral("TIPO"), QStringLiteral("Balancete"), 140},
                               {QStringLiteral("NOMEEMPRESA"), QStringLiteral("Unidade Gestora"), 260},
                               {QStringLiteral("DATAINICIO"), QStringLiteral("Data Inicial"), 85},
                               {QStringLiteral("DATAFIM"), QStringLiteral("Data Final"), 85}});
    // Both actions work on a grid's current row: an inclusion takes CODIGO from the upper one, a
    // deletion takes the whole relation from the lower one.
    for (GradeDataset *g : {m_grdCargos, m_grdRelacoes}) {
        g->setCorSelecao(CorSelecaoRelacao);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo, 1);
    layout->addWidget(new QLabel(QStringLiteral("Relacionamentos"), this));
    layout->addWidget(m_grdRelacoes, 1);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(m_situacao, 1);
    rodape->addWidget(m_fechar);
    layout->addLayout(rodape);
}

void TFrmRelaciona::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Restoring a minimised window is a spontaneous show and does not read the tables again, so
    // the current rows stay where they were.
    if (!e->spontaneous())
        abreTabelas();
}

bool TFrmRelaciona::abreTabelas()
{
    try {
        if (!m_dm.Conexao.conectada())
            m_dm.Conexao.abre();
        // Closing first forces a fresh reading at each showing. The first table that fails ends
        // the loop and leaves the ones after it as they were, which is why the actions test
        // isOpen() before using a table.
        for (Dataset *ds : {&CdsListaCargos, &CdsRelacoes, &CdsInsereRelacao}) {
            ds->close();
            ds->open();
        }
        return true;
    } catch (const Erro &e) {
        erroBanco(e);
        return false;
    }
}

void TFrmRelaciona::escolheTipo(int quadr)
{
    try {
        // The year is read before either date is touched, so when that reading fails both inputs
        // keep what they had. Otherwise both dates are overwritten with the limits of the kind in
        // that year.
        const int ano = LeExercicio(m_dm);
        for (const TabelasCargos::TipoBalancete &t : TabelasCargos::TiposBalancete())
            if (t.quadr == quadr) {
                m_inicio->setValor(t.inicio(ano));
                m_fim->setValor(t.fim(ano));
            }
    } catch (const Erro &e) {
        erroBanco(e);
    }
}

bool TFrmRelaciona::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_entidade && e->type() == QEvent::FocusOut) {
        // Only a move to another input of this form counts as leaving; the
        // check runs once the focus has settled, so its message and the
        // lookup do not open in the middle of the focus change.
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(e)->reason();
        // Switching to another window or opening a menu takes the focus only for a while and
        // starts no check. With the form as context, the delayed call is dropped if the form is
        // destroyed first.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, &TFrmRelaciona::verificaEntidade);
    }
    return QDialog::eventFilter(o, e);
}

void TFrmRelaciona::verificaEntidade()
{
    const QString texto = m_entidade->text().trimmed();
    // Told once: leaving the input again with the same text says nothing.
    if (texto.isEmpty() || texto == m_entidadeAvisada)
        return;
    try {
        if (TabelasCargos::entidadeCadastrada(m_dm, texto))
            return;
    } catch (const Erro &e) {
        // A failed query tells nothing about the entity, so the text is not recorded as warned and
        // the next leaving checks it again.
        erroBanco(e);
        return;
    }
    // Recorded before the message and the lookup open, so another check of the same text returns
    // at once. An entity picked in the lookup changes the text, which clears the record.
    m_entidadeAvisada = texto;
    m_msg.mostra(QStringLiteral("Entidade não Cadastrada!"), Atencao, Icone::Aviso);
    localizaEntidade();
}

void TFrmRelaciona::localizaEntidade()
{
    // A new dialog for each search, so its choice starts null. If the query fails it is never
    // shown, and cancelling it leaves the typed text untouched.
    TFrmLocEmpresa loc(m_dm.Conexao, this);
    try {
        loc.consulta(QStringLiteral("SELECT * FROM TABEMPRESA ORDER BY EMPRESA"));
    } catch (const Erro &e) {
        erroBanco(e);
        return;
    }
    if (loc.exec() == QDialog::Accepted && !loc.empresa().isNull())
        m_entidade->setText(loc.empresa().toString());
    if (m_entidade->isEnabled())
        m_entidade->setFocus();
}

// The focus moves after the message has been answered, so the user lands on the input to correct.
// Without `foco` it is left alone.
void TFrmRelaciona::aviso(const QString &texto, QWidget *foco)
{
    m_msg.mostra(texto, Atencao, Icone::Aviso);
    if (foco)
        foco->setFocus();
}

void TFrmRelaciona::erroBanco(const Erro &erro) { TrataErroBanco(m_dm.ambiente(), m_msg, erro); }

// Stops at the first problem, so one attempt gives one message. The checks that need only the form
// come first and the one that queries the database comes last.
bool TFrmRelaciona::validaInclusao()
{
    if (!CdsListaCargos.isOpen() || CdsListaCargos.isEmpty()) {
        m_msg.mostra(QStringLiteral("Não existe cargos cadastrados para efetuar a Inclusão!"), Atencao,
                     Icone::Informacao);
        return false;
    }
    if (m_tipo->checkedId() < 0) {
        aviso(QStringLiteral("Selecione o Tipo de Balancete!"));
        return false;
    }
    if (m_entidade->text().trimmed().isEmpty()) {
        aviso(QStringLiteral("Selecione a Entidade!"), m_entidade);
        return false;
    }
    if (m_inicio->vazia()) {
        aviso(QStringLiteral("Selecione a Data Inicial!"), m_inicio);
        return false;
    }
    if (m_fim->vazia()) {
        aviso(QStringLiteral("Selecione a Data Final!"), m_fim);
        return false;
    }
    // Both dates are known to be filled at this point. Equal dates pass, so a period of a single
    // day, 01/09/2015 to 01/09/2015, is accepted.
    if (m_inicio->date() > m_fim->date()) {
        aviso(QStringLiteral("A Data Final não pode ser menor que a Data Inicial!"), m_fim);
        return false;
    }
    return entidadeExiste();
}

// A relation names an entity of TABEMPRESA: one left unknown after the
// lookup is not stored.
bool TFrmRelaciona::entidadeExiste()
{
    try {
        if (TabelasCargos::entidadeCadastrada(m_dm, m_entidade->text()))
            return true;
    } catch (const Erro &e) {
        // An entity that could not be checked counts as missing: nothing is stored on a failed
        // query.
        erroBanco(e);
        return false;
    }
    // The user is told just below, so leaving the input later with the same text does not repeat
    // the warning or open the lookup.
    m_entidadeAvisada = m_entidade->text().trimmed();
    aviso(QStringLiteral("Entidade não Cadastrada!"), m_entidade);
    return false;
}

// The same signatory, entity, period kind and dates are stored once.
bool TFrmRelaciona::relacaoRepetida(int empresa)
{
    const qlonglong codigo = CdsListaCargos.asInteger(QStringLiteral("CODIGO"));
    try {
        if (!TabelasCargos::relacaoExiste(m_dm, codigo, m_tipo->checkedId(), empresa, m_inicio->date(), m_fim->date()))
            return false;
    } catch (const Erro &e) {
        erroBanco(e);
        // True here means "do not include", not that a copy was found: when the search fails the
        // inclusion stops, as a duplicate cannot be ruled out.
        return true;
    }
    // The three texts go in one arg() call, which replaces them together; a "%2" inside a name
    // would be taken as plain text.
    aviso(QStringLiteral("%1 já está relacionado a esta entidade para este balancete, de %2 a %3: o relacionamento "
                         "não foi incluído de novo.")
              .arg(CdsListaCargos.asString(QStringLiteral("NOME")).trimmed(), m_inicio->text(), m_fim->text()));
    return true;
}

void TFrmRelaciona::incluiRelacao()
{
    if (!validaInclusao())
        return;
    int empresa = 0;
    // The relation stores the entity's number and not the typed text, and the search for a
    // repeated relation needs that number too, so the conversion comes between the two checks.
    TabelasCargos::numeroEntidade(m_entidade->text(), &empresa);
    if (relacaoRepetida(empresa))
        return;
    bool gravou = false;
    try {
        CdsInsereRelacao.append();
        CdsInsereRelacao.setValue(QStringLiteral("EMPRESA"), empresa);
        CdsInsereRelacao.setValue(QStringLiteral("DATAINICIO"), m_inicio->date());
        CdsInsereRelacao.setValue(QStringLiteral("DATAFIM"), m_fim->date());
        CdsInsereRelacao.setValue(QStringLiteral("QUADR"), m_tipo->checkedId());
        CdsInsereRelacao.setValue(QStringLiteral("CODIGO"), CdsListaCargos.value(QStringLiteral("CODIGO")));
        gravou = m_dm.salva(CdsInsereRelacao);
        // A refused save can come as false or as an exception. The first is turned into an
        // ErroBanco from what the table recorded, so both are shown the same way and both leave
        // `gravou` false.
        if (!gravou)
            erroBanco(ErroBanco(CdsInsereRelacao.erroAplicacao(), CdsInsereRelacao.codigosErroAplicacao()));
    } catch (const Erro &e) {
        erroBanco(e);
    }
    if (!gravou) {
        // The refused row is dropped: the inputs still hold it for another try.
        CdsInsereRelacao.cancelUpdates();
        m_msg.mostra(QStringLiteral("Erro ao Gravar os Dados!"), QStringLiteral("Erro"), Icone::Erro);
        return;
    }
    const qlonglong cargo = CdsListaCargos.asInteger(QStringLiteral("CODIGO"));
    const int quadr = m_tipo->checkedId();
    const QDate inicio = m_inicio->date(), fim = m_fim->date();
    // The new row is found by its content, since its place in the list is only known after the
    // reading. All five values are compared because one signatory may have other kinds, entities
    // or periods. With no match, -1 selects the first row.
    releRelacoes(
        [&](const Dataset &ds) {
            return ds.asInteger(QStringLiteral("CODIGO")) == cargo && ds.asInteger(QStringLiteral("QUADR")) == quadr
                && ds.asInteger(QStringLiteral("EMPRESA")) == empresa
                && ds.value(QStringLiteral("DATAINICIO")).toDate() == inicio
                && ds.value(QStringLiteral("DATAFIM")).toDate() == fim;
        },
        -1);
    // releRelacoes() reports its own failure and returns normally, leaving the list closed; there
    // is then no row to describe and the status text stays as it was.
    if (CdsRelacoes.isOpen() && !CdsRelacoes.isEmpty())
        informa(QStringLiteral("Relacionamento incluído: ") + descreveRelacao(CdsRelacoes) + QLatin1Char('.'));
}

void TFrmRelaciona::excluiRelacao()
{
    if (!CdsRelacoes.isOpen() || CdsRelacoes.isEmpty()) {
        m_msg.mostra(QStringLiteral("Não existem registros para Excluir!"), Atencao, Icone::Informacao);
        return;
    }
    if (!confirmaExclusao())
        return;
    // Position and description are taken before the deletion, because the reading afterwards moves
    // the cursor and the row is no longer there to be described.
    const int linha = CdsRelacoes.recNo();
    const QString excluida = descreveRelacao(CdsRelacoes);
    try {
        // The selected row alone: a copy stored twice keeps the other.
        TabelasCargos::excluiRelacao(m_dm, CdsRelacoes.asInteger(QStringLiteral("CODIGO")),
                                     int(CdsRelacoes.asInteger(QStringLiteral("QUADR"))),
                                     CdsRelacoes.asInteger(QStringLiteral("EMPRESA")),
                                     CdsRelacoes.value(QStringLiteral("DATAINICIO")).toDate(),
                                     CdsRelacoes.value(QStringLiteral("DATAFIM")).toDate());
        CdsInsereRelacao.close();
        CdsInsereRelacao.open();
        // No condition is given, so nothing is searched and the selection stays at the old
        // position.
        releRelacoes({}, linha);
        informa(QStringLiteral("Relacionamento excluído: ") + excluida + QLatin1Char('.'));
    } catch (const Erro &e) {
        erroBanco(e);
        m_msg.mostra(QStringLiteral("Erro ao Excluir o Registro!"), QStringLiteral("Erro"), Icone::Erro);
    }
}

// Reads the list again and selects the first row that satisfies `escolhe`; without a condition or
// a match it uses position `linha`, and a negative `linha` means the first row. Errors are shown
// here and not passed on, so a caller that needs the rows has to test isOpen() and isEmpty().
void TFrmRelaciona::releRelacoes(const std::function<bool(const Dataset &)> &escolhe, int linha)
{
    try {
        CdsRelacoes.close();
        CdsRelacoes.open();
    } catch (const Erro &e) {
        erroBanco(e);
        return;
    }
    if (CdsRelacoes.isEmpty())
        return;
    int alvo = -1;
    if (escolhe)
        for (CdsRelacoes.first(); !CdsRelacoes.eof(); CdsRelacoes.next())
            if (escolhe(CdsRelacoes)) {
                alvo = CdsRelacoes.recNo();
                break;
            }
    // Rows count from 0. After deleting row 4 of five, four are left and min(4, 3) selects row 3,
    // the new last one; after deleting row 1, min(1, 3) selects the row that followed it.
    if (alvo < 0)
        alvo = linha < 0 ? 0 : std::min(linha, CdsRelacoes.recordCount() - 1);
    // Needed after a search without a match as well, since the loop has by then taken the cursor
    // past the last row.
    CdsRelacoes.setRecNo(alvo);
    m_grdRelacoes->acompanhaCursor();
}

// Both callers use it for a finished operation; the text stays in the footer until the next one
// replaces it, with no box to close.
void TFrmRelaciona::informa(const QString &texto)
{
    m_situacao->setText(texto);
}

// "NOME (CONTADOR), 3º QUADRIMESTRE, entidade 2 - FUNDO..., 01/09/2015 a 31/12/2015".
QString TFrmRelaciona::descreveRelacao(const Dataset &ds) const
{
    // A null date becomes an invalid QDate, whose text is empty, so the sentence is still formed
    // with a blank in that place.
    return QStringLiteral("%1 (%2), %3, entidade %4 - %5, %6 a %7")
        .arg(ds.asString(QStringLiteral("NOMECARGO")).trimmed(), ds.asString(QStringLiteral("CARGO")).trimmed(),
             ds.asString(QStringLiteral("TIPO")).trimmed(), ds.asString(QStringLiteral("EMPRESA")),
             ds.asString(QStringLiteral("NOMEEMPRESA")).trimmed(),
             ds.value(QStringLiteral("DATAINICIO")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
             ds.value(QStringLiteral("DATAFIM")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// The relation to delete, named as the list shows it; "Não" is the default.
bool TFrmRelaciona::confirmaExclusao()
{
    const auto campo = [this](const char *c) { return CdsRelacoes.asString(QLatin1String(c)).trimmed(); };
    // A blank name would leave the question without an entity, so the number stands in: with an
    // empty NOMEEMPRESA and EMPRESA 2 the text reads "com 2".
    const QString entidade = campo("NOMEEMPRESA").isEmpty() ? campo("EMPRESA") : campo("NOMEEMPRESA");
    const QString texto = QStringLiteral("Excluir o relacionamento de %1 (%2) com %3, %4, de %5 a %6?")
                              .arg(campo("NOMECARGO"), campo("CARGO"), entidade, campo("TIPO"), campo("DATAINICIO"),
                                   campo("DATAFIM"));
    // Only an explicit "Sim" deletes; whatever other answer comes back counts as a refusal.
    return m_msg.mostra(texto, QStringLiteral("Confirmação"), Icone::Pergunta, Botoes::SimNao, Resposta::Nao)
        == Resposta::Sim;
}
