#include "shell/JanelaGerador.h"
#include "maintenance/NavegacaoEntradas.h"
#include "maintenance/Preferencias.h"
#include "maintenance/Rotulos.h"

#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "generator/CabecalhoLog.h"
#include "generator/Periodos.h"
#include "report/RelatorioLog.h"
#include "shell/AbaPendencias.h"
#include "shell/CorrecaoPendencia.h"
#include "shell/ModeloLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QRegularExpressionValidator>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both captions mark "r" as the shortcut, so the same key works when the button changes from
// closing to cancelling.
const QString TextoFechar = QStringLiteral("Fecha&r");
const QString TextoCancelar = QStringLiteral("Cancela&r");
// Redrawing the line bar for every line would cost more than writing the line.
constexpr qint64 IntervaloBarraMs = 50;

} // namespace

QIcon IconeEstado(EstadoLinha estado)
{
    QColor cor;
    switch (estado) {
    case ComErros: cor = QColor(200, 30, 30); break;
    case Sucesso: cor = QColor(30, 150, 50); break;
    case SemRegistros: cor = QColor(150, 150, 150); break;
    case Preenchendo: cor = QColor(230, 170, 20); break;
    }
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(cor.darker(150));
    pintor.setBrush(cor);
    // The circle is 13 wide and starts at 1.5, which leaves 1.5 on the far side of the 16 pixels
    // too: room for the smoothed outline without cutting it.
    pintor.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    return QIcon(p);
}

// The generator gets this window as its observer before the controls exist. That holds because it
// is merely created here: its callbacks touch controls made by montaTela(), and runs start from
// confirma(). lembraEscolhas() comes last since it writes into those controls.
JanelaGerador::JanelaGerador(TDM &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_gerador(std::make_unique<ExecucaoGeracao>(dm, *this))
{
    setWindowTitle(QStringLiteral("Gerador de Arquivos (eContas)"));
    montaTela();
    lembraEscolhas();
}

// The folder and period of the last run (the entity once the list is read).
void JanelaGerador::lembraEscolhas()
{
    const Ambiente &amb = m_dm.ambiente();
    edtLocal->setText(Preferencias::leDaInstalacao(amb, Preferencias::PastaSaida).toString());
    if (Preferencias::le(Preferencias::Eventos).toString() == QLatin1String("tce"))
        rbEventoTce->setChecked(true);
    const int periodo = CbMes->findData(Preferencias::leDaInstalacao(amb, Preferencias::Periodo));
    if (periodo < 0)
        return;
    // Quietly: the pending list is read once the entities are there.
    const QSignalBlocker quieto(CbMes);
    CbMes->setCurrentIndex(periodo);
    periodoMudou();
}

void JanelaGerador::guardaEscolhas() const
{
    const Ambiente &amb = m_dm.ambiente();
    if (!edtLocal->text().isEmpty())
        Preferencias::gravaDaInstalacao(amb, Preferencias::PastaSaida, edtLocal->text());
    if (CbMes->currentIndex() >= 0)
        Preferencias::gravaDaInstalacao(amb, Preferencias::Periodo, CbMes->currentData());
    if (cbent->currentIndex() >= 0)
        Preferencias::gravaDaInstalacao(amb, Preferencias::Entidade, cbent->currentData());
    // Only the annual balance uses it: kept from the runs that showed it.
    if (!rgev->isHidden())
        Preferencias::grava(Preferencias::Eventos,
                            rbEventoTce->isChecked() ? QStringLiteral("tce") : QStringLiteral("9000"));
}

JanelaGerador::~JanelaGerador()
{
    // The override cursor belongs to the whole application: if the window went without restoring
    // it, the other windows would keep the wait cursor.
    if (m_cursorEspera)
        QApplication::restoreOverrideCursor();
}

bool JanelaGerador::emExecucao() const
{
    return m_gerador->emExecucao();
}

void JanelaGerador::montaTela()
{
    abas = new QTabWidget(this);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(abas);
    montaAbaGeracao();
    montaAbaLog();

    // --- "Pendências": what the file of the chosen period and entity will lack
    abaPendencias = new AbaPendencias(m_dm);
    abas->addTab(abaPendencias, QStringLiteral("Pendências"));

    ligaSinais();
    // Enter moves between the choices as in the forms, and presses a focused button.
    AtivaNavegacaoEntradas(this);
}

// --- "Geração de Arquivos": the choices, the files written and the bars
void JanelaGerador::montaAbaGeracao()
{
    abaGeracao = new QWidget;
    abas->addTab(abaGeracao, QStringLiteral("Geração de Arquivos"));

    // These helpers return layouts that have no parent yet; addLayout() below makes abaGeracao's
    // layout their owner.
    QLayout *topo = montaEscolhas();
    QLayout *botoes = montaBotoes();
    montaListaArquivos();
    QLayout *legenda = montaLegenda();

    p1 = new QProgressBar;
    p2 = new QProgressBar;
    ajustaBarra(p1, 0, 0);
    ajustaBarra(p2, 0, 0);

    auto *lGeracao = new QVBoxLayout(abaGeracao);
    lGeracao->addLayout(topo);
    lGeracao->addLayout(botoes);
    lGeracao->addWidget(lstArqs, 1);
    lGeracao->addLayout(legenda);
    lGeracao->addWidget(p1);
    lGeracao->addWidget(p2);
}

// Period, entity, last declaration and folder, with the events beside them.
QLayout *JanelaGerador::montaEscolhas()
{
    CbMes = new QComboBox;
    for (const PeriodoGeracao &p : Periodos())   // each entry carries its code
        CbMes->addItem(p.texto, p.codigo);
    CbMes->setCurrentIndex(-1);
    ckretifica = new QCheckBox(QStringLiteral("Retificadora"));
    cbent = new QComboBox;
    cbent->setMinimumContentsLength(40);

    rgev = new QGroupBox(QStringLiteral("Eventos"));
    rbEvento9000 = new QRadioButton(QStringLiteral("Utilizar Evento 9000"));
    rbEventoTce = new QRadioButton(QStringLiteral("Utilizar Evento TCE"));
    rbEvento9000->setChecked(true);
    auto *lEventos = new QVBoxLayout(rgev);
    lEventos->addWidget(rbEvento9000);
    lEventos->addWidget(rbEventoTce);

    EdDeclara = new QLineEdit;
    // Record 000 carries the code as digits: nothing else can be typed.
    EdDeclara->setMaxLength(DigitosDeclaracao);
    EdDeclara->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(DigitosDeclaracao)), EdDeclara));
    edtLocal = new QLineEdit;
    edtLocal->setReadOnly(true);
    btPasta = new QToolButton;
    btPasta->setText(QStringLiteral("..."));
    btPasta->setToolTip(QStringLiteral("Selecione onde o Arquivo será Gerado"));
    auto *lLocal = new QHBoxLayout;
    lLocal->addWidget(edtLocal);
    lLocal->addWidget(btPasta);

    auto *linhaMes = new QHBoxLayout;
    linhaMes->addWidget(CbMes, 1);
    linhaMes->addWidget(ckretifica);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Referência"), linhaMes);
    form->addRow(QStringLiteral("Entidade"), cbent);
    form->addRow(QStringLiteral("Código da Última Declaração"), EdDeclara);
    form->addRow(QStringLiteral("Local onde o arquivo será gerado"), lLocal);
    RotuloDaLinha(form, linhaMes, CbMes);
    RotuloDaLinha(form, lLocal, edtLocal);

    auto *topo = new QHBoxLayout;
    topo->addLayout(form, 1);
    topo->addWidget(rgev, 0, Qt::AlignTop);
    return topo;
}

QLayout *JanelaGerador::montaBotoes()
{
    btConfirmar = new QPushButton(QStringLiteral("&Confirmar"));
    btFechar = new QPushButton(TextoFechar);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btConfirmar);
    botoes->addWidget(btFechar);
    return botoes;
}

// One line per file of the run: its name, records and date.
void JanelaGerador::montaListaArquivos()
{
    lstArqs = new QTreeWidget;
    lstArqs->setColumnCount(3);
    lstArqs->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Registros"), QStringLiteral("Data")});
    lstArqs->setRootIsDecorated(false);
    lstArqs->setUniformRowHeights(true);
    lstArqs->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The file name takes the spare width; with the last section stretching as well, the date
    // column would not keep its 90 pixels.
    lstArqs->header()->setStretchLastSection(false);
    lstArqs->setColumnWidth(1, 90);
    lstArqs->setColumnWidth(2, 90);
}

// What each line's icon means.
QLayout *JanelaGerador::montaLegenda()
{
    auto *legenda = new QHBoxLayout;
    const std::pair<EstadoLinha, const char *> estados[] = {
        {ComErros, "Arquivo Criado com Erros"},
        {Sucesso, "Arquivo Gerado com Sucesso"},
        {SemRegistros, "Arquivo sem Registros"},
        {Preenchendo, "Arquivo sendo Preenchido"}};
    for (const auto &[estado, texto] : estados) {
        auto *figura = new QLabel;
        // Drawn by the same function as the icons in the list, so legend and lines cannot drift
        // apart.
        figura->setPixmap(IconeEstado(estado).pixmap(16, 16));
        legenda->addWidget(figura);
        legenda->addWidget(new QLabel(QString::fromUtf8(texto)));
        legenda->addSpacing(12);
    }
    legenda->addStretch();
    return legenda;
}

// --- "Log de Erros": the run's log and its print button
void JanelaGerador::montaAbaLog()
{
    abaLog = new QWidget;
    abas->addTab(abaLog, QStringLiteral("Log de Erros"));
    modeloLog = new ModeloLog(this);
    grdLog = new QTreeView;
    grdLog->setObjectName(QStringLiteral("grdLog"));
    grdLog->setModel(modeloLog);
    grdLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The entries of a problem open with its arrow (or "+"); a double click opens the form that fixes it.
    grdLog->setExpandsOnDoubleClick(false);
    grdLog->setAlternatingRowColors(true);
    // Description and hint share the width: read without scrolling sideways.
    QHeaderView *cabecalho = grdLog->header();
    cabecalho->setStretchLastSection(false);
    cabecalho->setSectionResizeMode(QHeaderView::ResizeToContents);
    cabecalho->setSectionResizeMode(ModeloLog::Arquivo, QHeaderView::Interactive);
    grdLog->setColumnWidth(ModeloLog::Arquivo, 190);
    cabecalho->setSectionResizeMode(ModeloLog::Descricao, QHeaderView::Stretch);
    cabecalho->setSectionResizeMode(ModeloLog::Resolver, QHeaderView::Stretch);
    // Below the grid, the chosen row's description and hint, whole and wrapped.
    lbDetalheLog = new QLabel;
    lbDetalheLog->setObjectName(QStringLiteral("lbDetalheLog"));
    lbDetalheLog->setWordWrap(true);
    lbDetalheLog->setTextFormat(Qt::RichText);
    lbDetalheLog->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbDetalheLog->setMinimumHeight(fontMetrics().lineSpacing() * 3);
    btImprimir = new QPushButton(QStringLiteral("&Imprimir"));
    auto *lLog = new QVBoxLayout(abaLog);
    lLog->addWidget(grdLog, 1);
    lLog->addWidget(lbDetalheLog);
    auto *botoesLog = new QHBoxLayout;
    botoesLog->addStretch(1);
    botoesLog->addWidget(btImprimir);
    lLog->addLayout(botoesLog);
}

void JanelaGerador::ligaSinais()
{
    connect(CbMes, &QComboBox::currentIndexChanged, this, [this] {
        periodoMudou();
        // The list and bars of the last run are another period's.
        if (!emExecucao()) {
            listaLimpa();
            ajustaBarra(p1, 0, 0);
            ajustaBarra(p2, 0, 0);
        }
    });
    connect(CbMes, &QComboBox::currentIndexChanged, this, [this] { atualizaPendencias(); });
    connect(cbent, &QComboBox::currentIndexChanged, this, [this] { atualizaPendencias(); });
    connect(abaPendencias, &AbaPendencias::atualizacaoPedida, this, [this] { atualizaPendencias(); });
    connect(abaPendencias, &AbaPendencias::corrigir, this, [this](const Correcao &c) { abreCorrecao(c); });
    connect(grdLog->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        const EntradaLog *e = modeloLog->entrada(i);
        lbDetalheLog->setText(e ? QStringLiteral("<b>Descrição do Erro:</b> %1<br><b>Como Resolver:</b> %2")
                                      .arg(e->DESCRICAO.toHtmlEscaped(), e->RESOLVER.toHtmlEscaped())
                                : QString());
    });
    connect(grdLog, &QTreeView::doubleClicked, this, [this](const QModelIndex &i) {
        if (const EntradaLog *e = modeloLog->entrada(i))
            abreCorrecao(e->correcao);
    });
    connect(btPasta, &QToolButton::clicked, this, [this] { escolhePasta(); });
    connect(btConfirmar, &QPushButton::clicked, this, [this] { confirma(); });
    connect(btFechar, &QPushButton::clicked, this, [this] { fechaOuCancela(); });
    connect(btImprimir, &QPushButton::clicked, this, [this] { imprimeLog(); });
}

// Without a period the tab gets an empty code, and without an entity 0, which it takes as all. A
// caption starting with "0012" gives entity 12. opcoes() differs: it sends -1 when no entity is
// chosen, so code must not be copied between the two.
void JanelaGerador::atualizaPendencias()
{
    // The period code and the entity number open the captions.
    abaPendencias->atualiza(CbMes->currentIndex() >= 0 ? CbMes->currentText().left(3) : QString(),
                            cbent->currentIndex() >= 0 ? cbent->currentText().left(4).toInt() : 0);
}

void JanelaGerador::abreCorrecao(const Correcao &correcao)
{
    // A log entry that names no correction ends here, so a double click on it does nothing.
    if (!correcao.valida())
        return;
    // The forms write what the running generator reads.
    if (emExecucao()) {
        m_dm.mensagens().mostra(QStringLiteral("Aguarde o fim da geração em andamento."), QStringLiteral("Atenção"),
                                Icone::Informacao);
        return;
    }
    AbreFormularioCorrecao(this, m_dm, m_dm.mensagens(), correcao, CbMes->currentText().left(3));
    // The form has closed by now and may have supplied what was missing, so the list is read
    // again.
    atualizaPendencias();
}

// Another entity's (or exercise's) file is replaced only when the user says so.
bool JanelaGerador::substituiArquivo(const QString &conflito)
{
    return m_dm.mensagens().mostra(conflito + QStringLiteral("\r\rSubstituir?"), QStringLiteral("Substituir?"),
                                   Icone::Pergunta, Botoes::SimNao, Resposta::Nao)
        == Resposta::Sim;
}

void JanelaGerador::imprimeLog()
{
    CabecalhoLog cabecalho;
    try {
        // The heading is collected before anything is created, so a database error leaves no
        // half-made preview behind.
        cabecalho = ColetaCabecalhoLog(m_dm, *m_gerador);
    } catch (const Erro &e) {
        m_dm.mensagens().mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
        return;
    }
    // The preview keeps its own copy of the log: a later run does not change
    // a preview that is still open.
    auto relatorio = std::make_shared<RelatorioLog>(cabecalho, m_gerador->CdsLog());
    auto *previa = new QPrintPreviewDialog(this);
    previa->setAttribute(Qt::WA_DeleteOnClose);
    previa->setWindowTitle(QStringLiteral("Log de Erros - Visualização de Impressão"));
    RelatorioLog::preparaPagina(*previa->printer());
    // open() returns at once and this method ends with the preview still showing. The copy of the
    // shared pointer in the lambda keeps the report alive for repeated painting, and it goes with
    // the dialog, which deletes itself on closing.
    connect(previa, &QPrintPreviewDialog::paintRequested, previa,
            [relatorio](QPrinter *impressora) { relatorio->imprime(*impressora); });
    previa->open();
}

void JanelaGerador::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_entidadesCarregadas) {
        m_entidadesCarregadas = true;
        carregaEntidades();
        // The first input, not the tab bar; once the window is active, and
        // not when another child of the main window (the file viewer) has
        // become the active one meanwhile.
        QTimer::singleShot(0, CbMes, [this] {
            auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
            if (sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub)
                return;
            CbMes->setFocus(Qt::OtherFocusReason);
        });
    }
}

void JanelaGerador::carregaEntidades()
{
    m_entidadesCarregadas = true;
    try {
        cbent->clear();
        for (const EntidadeGeracao &e : EntidadesGeracao(m_dm))   // each entry carries its entity number
            cbent->addItem(e.texto(), e.numero);
        const int lembrada = cbent->findData(Preferencias::leDaInstalacao(m_dm.ambiente(), Preferencias::Entidade));
        if (cbent->count() > 0)
            cbent->setCurrentIndex(qMax(lembrada, 0));
    } catch (const Erro &e) {
        m_dm.mensagens().mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
    }
}

void JanelaGerador::periodoMudou()
{
    // The choice of events matters only to the annual balance.
    rgev->setVisible(PeriodoDoTipo(CbMes->currentData().toString(), TipoPeriodo::Balanco));
}

OpcoesGeracao JanelaGerador::opcoes() const
{
    OpcoesGeracao o;
    o.periodo = CbMes->currentData().toString();
    // No entity is sent as -1 because 0 is a real choice, all entities.
    o.entidade = cbent->currentIndex() >= 0 ? cbent->currentData().toInt() : -1;
    o.caminho = edtLocal->text();
    o.retificadora = ckretifica->isChecked();
    o.declaracao = EdDeclara->text();
    o.eventos = rbEventoTce->isChecked() ? ModoEventos::EventoTce : ModoEventos::Evento9000;
    return o;
}

void JanelaGerador::escolhePasta()
{
    // The folder chosen last, else the exercise's folder of the installation.
    const QString pasta = QFileDialog::getExistingDirectory(this, QStringLiteral("Selecione onde o Arquivo será Gerado"),
                                                            Preferencias::pastaInicial(m_dm.ambiente(), {edtLocal->text()}));
    if (pasta.isEmpty())
        return;
    // Shown as the system writes folders (C:\ZORB_8\ARQ2024\ on Windows).
    const QString nativa = QDir::toNativeSeparators(pasta);
    edtLocal->setText(nativa.endsWith(QDir::separator()) ? nativa : nativa + QDir::separator());
}

void JanelaGerador::confirma()
{
    // One run at a time: a second press while the first is going (the run
    // lets input through) is ignored.
    if (m_gerador->emExecucao())
        return;

    // Cleared for each attempt and set by execucao(true). If the run is refused before that,
    // fimDaExecucao() leaves the log of the previous run on screen.
    m_execucaoIniciada = false;
    btConfirmar->setEnabled(false);
    guardaEscolhas();

    // Starts as a failure, so an exception that skips the assignment is still reported to
    // fimDaExecucao() as one.
    ExecucaoGeracao::Resultado r = ExecucaoGeracao::Resultado::Falhou;
    try {
        r = m_gerador->Confirmar(opcoes());
    } catch (const std::exception &e) {
        // The run reports its own failures; anything that still escapes it
        // is shown here rather than lost.
        const Erro *erro = dynamic_cast<const Erro *>(&e);
        m_dm.mensagens().mostra(erro ? erro->mensagem() : QString::fromLocal8Bit(e.what()),
                                QStringLiteral("Erro"), Icone::Erro);
    }
    fimDaExecucao(r);
}

void JanelaGerador::fimDaExecucao(ExecucaoGeracao::Resultado r)
{
    // Can follow an execucao(false) from the run itself without harm: the cursor is restored just
    // while m_cursorEspera is set.
    execucao(false);
    btConfirmar->setEnabled(true);
    if (m_linhaAtual && m_linhaAberta) {
        // The run ended inside this block.
        m_linhaAtual->setIcon(0, IconeEstado(ComErros));
        m_linhaAberta = false;
    }
    // Replaces the entries that arrived one by one with the log as the generator holds it at the
    // end.
    if (m_execucaoIniciada)
        modeloLog->define(m_gerador->CdsLog());
    // A bar left busy has maximum 0 and becomes an empty bar of one part, which stops its
    // animation. One that stands at 150 of 200 stays as it is.
    ajustaBarra(p2, p2->value(), p2->maximum());

    // The log comes forward by itself when the run ended with errors and has entries to show.
    // Choosing the first row also fills the detail label below the grid.
    if (r == ExecucaoGeracao::Resultado::ComErros && modeloLog->rowCount() > 0) {
        abas->setCurrentWidget(abaLog);
        grdLog->setCurrentIndex(modeloLog->index(0, 0));
        grdLog->scrollToTop();
    }
    emit geracaoTerminada(r);
    // A close put off by closeEvent() is carried out here, after Confirmar has returned. The flag
    // is cleared first, so one request closes once.
    if (m_fecharAoTerminar) {
        m_fecharAoTerminar = false;
        fechaJanela();
    }
}

void JanelaGerador::fechaOuCancela()
{
    // Cancela() is a request: the run ends later, in its own time, and until then the window stays
    // as it is.
    if (m_gerador->emExecucao()) {
        m_gerador->Cancela();
        return;
    }
    fechaJanela();
}

void JanelaGerador::fechaJanela()
{
    // In the MDI area the frame around this widget is what has to close. The frame closes its
    // inner widget in turn, so closeEvent() is asked in both cases and can still refuse.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void JanelaGerador::closeEvent(QCloseEvent *e)
{
    if (m_gerador->emExecucao()) {
        // The run is still on the stack and uses this window: stop it and
        // close once it has returned.
        m_gerador->Cancela();
        // Read by fimDaExecucao(), which closes the window once the run is over.
        m_fecharAoTerminar = true;
        e->ignore();
        return;
    }
    e->accept();
}

// --- ObservadorGeracao

void JanelaGerador::linhaAberta(const QString &titulo)
{
    // A line still open when the next one starts was never reported as finished, so it is marked
    // as an error and does not keep the "being filled" icon.
    if (m_linhaAtual && m_linhaAberta)
        m_linhaAtual->setIcon(0, IconeEstado(ComErros));
    // The tree owns the item and m_linhaAtual merely points to it, so clearing the tree has to
    // reset the pointer.
    m_linhaAtual = new QTreeWidgetItem(lstArqs, QStringList{titulo, QString(), QString()});
    m_linhaAtual->setIcon(0, IconeEstado(Preenchendo));
    m_linhaAtual->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    m_linhaAberta = true;
    lstArqs->scrollToItem(m_linhaAtual);
    lstArqs->setFocus();
}

void JanelaGerador::linhaFechada(const QString &titulo, int registros, const QDate &data, EstadoLinha estado)
{
    // A block can be closed without having been opened; it then gets its own line. When a line is
    // open, its title stays and the one passed here is not used.
    if (!m_linhaAtual || !m_linhaAberta) {
        m_linhaAtual = new QTreeWidgetItem(lstArqs, QStringList{titulo, QString(), QString()});
        m_linhaAtual->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_linhaAtual->setText(1, QString::number(registros));
    // An invalid date gives an empty text, so the column stays blank.
    m_linhaAtual->setText(2, data.toString(QStringLiteral("dd/MM/yyyy")));
    m_linhaAtual->setIcon(0, IconeEstado(estado));
    m_linhaAberta = false;
}

void JanelaGerador::logAdicionado(const EntradaLog &e)
{
    modeloLog->adiciona(e);
}

void JanelaGerador::ajustaBarra(QProgressBar *barra, int feitos, int total)
{
    // A bar of 0 parts shows empty (Qt would show a busy bar).
    const int maximo = total > 0 ? total : 1;
    // The range is touched just when it differs. This also brings a busy bar, whose maximum is 0,
    // back to a normal one.
    if (barra->maximum() != maximo || barra->minimum() != 0)
        barra->setRange(0, maximo);
    // Held within the range: 7 of 5 shows as 5, and a total of 0 shows an empty bar of one part.
    barra->setValue(total > 0 ? qBound(0, feitos, total) : 0);
}

void JanelaGerador::barraBlocos(int feitos, int total)
{
    ajustaBarra(p1, feitos, total);
}

void JanelaGerador::barraLinhas(int feitas, int total)
{
    // A source read row by row has no total until its end: the bar shows
    // that the run is busy.
    if (total <= 0 && feitas > 0) {
        if (p2->maximum() != 0)
            p2->setRange(0, 0);
        // Remembered so that a total known later counts as new: going from 0 to 200 redraws at
        // once and ends the busy state.
        m_totalP2 = total;
        return;
    }
    const bool novoTotal = total != m_totalP2;
    // Within one total, calls 10 ms apart redraw about every fifth time. The first and the last
    // count are drawn whatever the clock says, so a bar does not stop short at 990 of 1000; a new
    // total does not wait either.
    if (novoTotal || feitas <= 0 || feitas >= total || !m_relogioP2.isValid()
        || m_relogioP2.elapsed() >= IntervaloBarraMs) {
        ajustaBarra(p2, feitas, total);
        m_totalP2 = total;
        m_relogioP2.start();
    }
}

void JanelaGerador::listaLimpa()
{
    lstArqs->clear();
    // clear() has deleted the item, so the pointer must go with it or the next line callback would
    // use freed memory.
    m_linhaAtual = nullptr;
    m_linhaAberta = false;
}

void JanelaGerador::execucao(bool executando)
{
    if (executando) {
        // The run has passed its checks: the previous log goes, the wait
        // cursor comes and the close button now cancels.
        m_execucaoIniciada = true;
        modeloLog->limpa();
        // Cursor pushes stack up, so a second start signal must not push again: the end restores
        // one.
        if (!m_cursorEspera) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_cursorEspera = true;
        }
        btFechar->setText(TextoCancelar);
        return;
    }
    if (m_cursorEspera) {
        QApplication::restoreOverrideCursor();
        m_cursorEspera = false;
    }
    btFechar->setText(TextoFechar);
}

void JanelaGerador::linhaInterrompida(const QString &titulo)
{
    // With no line open, the interruption gets a line of its own, so the title still shows in the
    // list. Marking it closed keeps fimDaExecucao() from handling it again.
    if (!m_linhaAtual || !m_linhaAberta)
        m_linhaAtual = new QTreeWidgetItem(lstArqs, QStringList{titulo, QString(), QString()});
    m_linhaAtual->setIcon(0, IconeEstado(ComErros));
    m_linhaAberta = false;
}

void JanelaGerador::processaEventos()
{
    // User input is let through on purpose: this is how a press of the cancel button reaches
    // fechaOuCancela() during a run.
    QCoreApplication::processEvents();
}

void JanelaGerador::pedePasta()
{
    // The user may cancel the dialog, so the folder can still be unchanged or empty when this
    // returns.
    escolhePasta();
}
