#include "shell/PrincipalPA8.h"

#include "config/Mensagens.h"
#include "config/Erro.h"
#include "data/BaseDados.h"
#include "data/TabelasParametros.h"
#include "maintenance/AguardeVista.h"
#include "maintenance/FrmCargos.h"
#include "maintenance/FrmEmpenho.h"
#include "maintenance/FrmEntidade.h"
#include "maintenance/FrmLicitacao.h"
#include "maintenance/FrmMunic.h"
#include "maintenance/FrmUnidOrc.h"
#include "maintenance/NavegacaoEntradas.h"
#include "maintenance/Preferencias.h"
#include "shell/Inicio.h"
#include "shell/JanelaArquivo.h"
#include "shell/JanelaGerador.h"

#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

namespace {
constexpr int LarguraNavegacao = 147;
}

// --- LetreiroRolante

LetreiroRolante::LetreiroRolante(const QString &texto, QWidget *parent)
    : QLabel(parent), m_texto(texto), m_timer(new QTimer(this))
{
    // Room for the whole text plus 20 pixels, measured with the label's font at this point.
    setMinimumWidth(fontMetrics().horizontalAdvance(texto) + 20);
    setText(m_texto);
    connect(m_timer, &QTimer::timeout, this, &LetreiroRolante::avanca);
    // One step each 200 ms: a text of 41 characters and its 20 blanks make 61 steps, so a full
    // pass takes about 12 seconds.
    m_timer->start(200);
}

void LetreiroRolante::avanca()
{
    // The text enters from the right, one character a step, and leaves on
    // the left, with a gap of blanks between two passes.
    const QString faixa = m_texto + QString(20, QLatin1Char(' '));
    // The remainder wraps the position back to 0 after the last blank. For "ABC", position 1 shows
    // "BC", the 20 blanks and then "A", so the length shown stays the same.
    m_posicao = (m_posicao + 1) % faixa.size();
    setText(faixa.mid(m_posicao) + faixa.left(m_posicao));
}

// --- RotuloLink

void RotuloLink::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    // Releasing the button outside the label calls the click off, as with an ordinary button.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicado();
}

// --- TFrmPrincipalPA8

TFrmPrincipalPA8::TFrmPrincipalPA8(TDM &dm, ServicoMensagens &msg, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_msg(msg)
{
    AtivaEnterNosBotoes();
    // Creation step: caption, panes. Dates are written dd/mm/yyyy everywhere.
    setWindowTitle(TituloJanelaPrincipal(dm.ambiente().pastaPrograma));
    // Fits a 1024x768 screen; the size and place of the last time win.
    resize(1000, 700);
    Preferencias::lembraGeometria(this, QStringLiteral("principal"));

    auto *central = new QWidget;
    auto *vertical = new QVBoxLayout(central);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);

    // Top banner with the exit button at its right end.
    auto *faixa = new QWidget;
    faixa->setObjectName(QStringLiteral("faixaTopo"));
    faixa->setAutoFillBackground(true);
    QPalette pal = faixa->palette();
    pal.setColor(QPalette::Window, QColor(22, 73, 122));
    pal.setColor(QPalette::WindowText, Qt::white);
    faixa->setPalette(pal);
    auto *lFaixa = new QHBoxLayout(faixa);
    lFaixa->setContentsMargins(10, 4, 6, 4);
    auto *tituloFaixa = new QLabel(QStringLiteral("TCM/PA - eContas"));
    QFont fonte = tituloFaixa->font();
    fonte.setBold(true);
    fonte.setPointSizeF(fonte.pointSizeF() * 1.4);
    tituloFaixa->setFont(fonte);
    lFaixa->addWidget(tituloFaixa);
    lFaixa->addStretch();
    m_btSair = new QToolButton;
    m_btSair->setText(QStringLiteral("Sair"));
    m_btSair->setToolTip(QStringLiteral("Fecha a janela aberta ou finaliza o módulo"));
    m_btSair->setToolButtonStyle(Qt::ToolButtonTextOnly);
    lFaixa->addWidget(m_btSair);
    vertical->addWidget(faixa);

    auto *meio = new QHBoxLayout;
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    auto *coluna = new QWidget;
    coluna->setFixedWidth(LarguraNavegacao);
    montaNavegacao(coluna);
    meio->addWidget(coluna);
    m_mdi = new QMdiArea;
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    meio->addWidget(m_mdi, 1);
    vertical->addLayout(meio, 1);
    setCentralWidget(central);

    // Status bar.
    auto *letreiro = new LetreiroRolante(QStringLiteral("Tribunal de Contas dos Municípios do Pará"));
    m_paineis[Letreiro] = letreiro;
    m_paineis[Exercicio] = new QLabel(QStringLiteral("Ex: "));
    m_paineis[Relogio] = new QLabel;
    m_paineis[Data] = new QLabel;
    m_paineis[Versao] = new QLabel(QStringLiteral("Vrs: ") + VersaoExe());
    m_paineis[Cliente] = new QLabel;
    for (int i = 0; i < NumPaineis; ++i) {
        m_paineis[i]->setFrameShape(QFrame::Panel);
        m_paineis[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(m_paineis[i], i == Cliente ? 1 : 0);
    }
    m_relogio = new QTimer(this);
    connect(m_relogio, &QTimer::timeout, this, &TFrmPrincipalPA8::atualizaRelogio);
    m_relogio->start(1000);
    atualizaRelogio();

    connect(m_btSair, &QToolButton::clicked, this, &TFrmPrincipalPA8::sair);
}

TFrmPrincipalPA8::~TFrmPrincipalPA8()
{
    // The child windows outlive this destructor (QWidget deletes them later,
    // when this object is no longer a TFrmPrincipalPA8): their destroyed
    // handlers must not run then.
    for (QMdiSubWindow *s : m_mdi->subWindowList())
        disconnect(s, nullptr, this, nullptr);
}

void TFrmPrincipalPA8::montaNavegacao(QWidget *coluna)
{
    auto *l = new QVBoxLayout(coluna);
    l->setContentsMargins(2, 2, 2, 6);

    // Groups open one at a time: "eContas" at start, "Parâmetros" closed.
    m_grupos = new QToolBox;
    auto grupo = [this](const QString &titulo, const QList<std::pair<QString, void (TFrmPrincipalPA8::*)()>> &botoes) {
        auto *g = new QWidget;
        auto *lg = new QVBoxLayout(g);
        for (const auto &[texto, acao] : botoes) {
            auto *b = new QPushButton(texto);
            lg->addWidget(b);
            if (acao)
                connect(b, &QPushButton::clicked, this, acao);
        }
        lg->addStretch();
        m_grupos->addItem(g, titulo);
    };
    grupo(QStringLiteral("eContas"),
          {{QStringLiteral("Gerador TXT"), &TFrmPrincipalPA8::abreGerador},
           {QStringLiteral("Abrir Arquivo"), &TFrmPrincipalPA8::escolheArquivo},
           {QStringLiteral("Lanç. Manual"), nullptr}});
    grupo(QStringLiteral("Parâmetros"), {{QStringLiteral("Cód.Municipio"), &TFrmPrincipalPA8::abreMunicipio},
                                          {QStringLiteral("Entidades"), &TFrmPrincipalPA8::abreEntidades},
                                          {QStringLiteral("Empenho"), &TFrmPrincipalPA8::abreEmpenho},
                                          {QStringLiteral("Cargos"), &TFrmPrincipalPA8::abreCargos},
                                          {QStringLiteral("Unidade Orçam."), &TFrmPrincipalPA8::abreUnidadeOrc}});
    m_grupos->setCurrentIndex(0);
    l->addWidget(m_grupos, 1);
    botaoNavegacao(QStringLiteral("Gerador TXT"))->setObjectName(QStringLiteral("btGerador"));
    botaoNavegacao(QStringLiteral("Abrir Arquivo"))->setObjectName(QStringLiteral("btAbrirArquivo"));
    botaoNavegacao(QStringLiteral("Unidade Orçam."))->setVisible(false);
    // "Lanç. Manual" drops down its menu under the button.
    auto *menuManual = new QMenu(this);
    menuManual->addAction(QStringLiteral("1 - Licitações"), this, &TFrmPrincipalPA8::abreLicitacoes);
    botaoNavegacao(QStringLiteral("Lanç. Manual"))->setMenu(menuManual);
    // The menu opens on its first item, so Return picks it.
    connect(menuManual, &QMenu::aboutToShow, menuManual,
            [menuManual] { menuManual->setActiveAction(menuManual->actions().value(0)); });

    // The maker: logo and two labels, each opening the web site.
    auto *logo = new RotuloLink(QStringLiteral("Quorvane"));
    QFont f = logo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.6);
    logo->setFont(f);
    auto *nome = new RotuloLink(QStringLiteral("Quorvane Sistemas"));
    auto *site = new RotuloLink(QUrl(QString::fromLatin1(EnderecoFabricante)).host());
    for (RotuloLink *r : {logo, nome, site}) {
        r->setAlignment(Qt::AlignCenter);
        r->setCursor(Qt::PointingHandCursor);
        connect(r, &RotuloLink::clicado, this,
                [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(EnderecoFabricante))); });
        l->addWidget(r);
    }
}

void TFrmPrincipalPA8::atualizaRelogio()
{
    // Time and date come from one reading, so they cannot disagree when midnight falls between the
    // two panes.
    const QDateTime agora = QDateTime::currentDateTime();
    m_paineis[Relogio]->setText(agora.time().toString(QStringLiteral("h:mm:ss")));
    m_paineis[Data]->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(agora.date(), QLocale::LongFormat));
}

QString TFrmPrincipalPA8::textoPainel(Painel p) const
{
    // The label's own text is rotated by the scrolling, so the unrotated text is returned for this
    // pane.
    if (p == Letreiro)
        return static_cast<LetreiroRolante *>(m_paineis[Letreiro])->textoCompleto();
    return m_paineis[p]->text();
}

void TFrmPrincipalPA8::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (m_exibicaoFeita)
        return;
    // Run from the event loop, once the window is on the screen, so that
    // ending the module from here ends the loop.
    QTimer::singleShot(0, this, [this] {
        // Tested again because passoExibicao() is public and may have been called between the show
        // and this timer. In that case its caller has had the result, and the checks are not
        // repeated.
        if (!m_exibicaoFeita && !passoExibicao()) {
            hide();
            emit encerra(1);
        }
    });
}

bool TFrmPrincipalPA8::passoExibicao()
{
    if (m_exibicaoFeita)
        return true;
    m_exibicaoFeita = true;
    DadosCliente cliente;
    const bool segue = PassoExibicao(m_dm, m_msg, cliente, [] { return TfrmAguardeVista::exibe(); });
    m_paineis[Exercicio]->setText(QStringLiteral("Ex: ") + cliente.exercicio);
    m_paineis[Cliente]->setText(cliente.nome);
    // The keyboard starts on the first button of the open group, not on "Sair".
    if (segue && !m_mdi->currentSubWindow())
        botaoNavegacao(QStringLiteral("Gerador TXT"))->setFocus(Qt::OtherFocusReason);
    return segue;
}

QMdiSubWindow *TFrmPrincipalPA8::filhoAtual() const
{
    if (QMdiSubWindow *s = m_mdi->currentSubWindow())
        return s;
    // With no current sub-window, the last one in the area's list is taken, so a child that is not
    // active is still found.
    const auto lista = m_mdi->subWindowList();
    return lista.isEmpty() ? nullptr : lista.constLast();
}

JanelaGerador *TFrmPrincipalPA8::geradorAtual() const
{
    QMdiSubWindow *s = filhoAtual();
    return s ? qobject_cast<JanelaGerador *>(s->widget()) : nullptr;
}

bool TFrmPrincipalPA8::fechaFilho(QMdiSubWindow *filho)
{
    QPointer<QMdiSubWindow> s = filho;
    if (!s)
        return true;
    if (s->isVisible())
        s->close();
    // Destroyed at once, unless it refused to close (an edit kept, a run).
    if (s && !s->isVisible()) {
        delete s.data();
        return true;
    }
    return !s;
}

bool TFrmPrincipalPA8::fechaFilhoAtual() { return fechaFilho(filhoAtual()); }

QMdiSubWindow *TFrmPrincipalPA8::subjanelaGerador() const
{
    for (QMdiSubWindow *s : m_mdi->subWindowList())
        if (qobject_cast<JanelaGerador *>(s->widget()))
            return s;
    return nullptr;
}

void TFrmPrincipalPA8::abreGerador()
{
    if (JanelaGerador *g = geradorAtual(); g && g->emExecucao()) {
        // The running generator keeps its window until its run has ended.
        m_msg.mostra(QStringLiteral("Aguarde o fim da geração em andamento."), QStringLiteral("Atenção"),
                     Icone::Informacao);
        return;
    }
    // One generator at a time: a file viewer beside it goes with it.
    if (!fechaFilhoAtual() || !fechaFilho(subjanelaGerador()))
        return;

    setUpdatesEnabled(false);
    auto *janela = new JanelaGerador(m_dm);
    QMdiSubWindow *sub = m_mdi->addSubWindow(janela);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(sub, &QObject::destroyed, this, [this] {
        if (m_fecharDepoisDaGeracao)
            QTimer::singleShot(0, this, &QWidget::close);
    });
    sub->showMaximized();
    setUpdatesEnabled(true);
}

QPushButton *TFrmPrincipalPA8::botaoNavegacao(const QString &texto) const
{
    for (QPushButton *b : m_grupos->findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    return nullptr;
}

void TFrmPrincipalPA8::indisponivel()
{
    m_msg.mostra(QStringLiteral("Esta opção ainda não está disponível nesta versão do módulo."),
                 QStringLiteral("Informação"), Icone::Informacao);
}

void TFrmPrincipalPA8::abreMunicipio()
{
    TFrmMunic f(m_dm, m_msg, this);
    f.exec();
}

// The checks before the forms that pick court organ codes: the organ file
// must be there, and the municipality code set (else its form opens).
bool TFrmPrincipalPA8::podeAbrirOrgaos()
{
    // The organ file is checked before the municipality code, and an Erro from either the path or
    // the code lookup is shown and counts as a refusal.
    QString codigo;
    try {
        const QString pasta = RetornaCaminho(m_dm.ambiente(), QStringLiteral("TD"));
        if (!QFileInfo::exists(pasta + QLatin1String(TabelasParametros::ArquivoOrgaos))) {
            m_msg.mostra(QStringLiteral("Arquivo ") + pasta + QStringLiteral("TCMPA_ORGAO.XML")
                         + QStringLiteral(" não encontrado!!!") + QStringLiteral("\r")
                         + QStringLiteral("Efetue a atualização dos Arquivos Auxiliares do Tabdef!!!"));
            return false;
        }
        codigo = TabelasParametros::codigoMunicipio(m_dm);
    } catch (const Erro &e) {
        m_msg.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
        return false;
    }
    if (codigo.isEmpty()) {
        m_msg.mostra(QStringLiteral("Informe Primeiro o Código do Municipio!!!"));
        abreMunicipio();
        // Refuses even when the user has just entered the code; the option must be chosen again,
        // and the checks then start afresh.
        return false;
    }
    return true;
}

void TFrmPrincipalPA8::abreEntidades()
{
    if (!podeAbrirOrgaos())
        return;
    TFrmEntidade f(m_dm, m_msg, this);
    f.exec();
}

void TFrmPrincipalPA8::abreUnidadeOrc()
{
    if (!podeAbrirOrgaos())
        return;
    TFrmUnidOrc f(m_dm, m_msg, this);
    f.exec();
}
void TFrmPrincipalPA8::abreEmpenho()
{
    if (JanelaGerador *g = geradorAtual(); g && g->emExecucao()) {
        m_msg.mostra(QStringLiteral("Aguarde o fim da geração em andamento."), QStringLiteral("Atenção"),
                     Icone::Informacao);
        return;
    }
    // The wait dialog stays while the commitments are read, and goes also
    // when that fails.
    if (!fechaFilhoAtual())
        return;
    const auto aguarde = TfrmAguardeVista::exibe();
    setUpdatesEnabled(false);
    auto *janela = new TFrmEmpenho(m_dm, m_msg);
    QMdiSubWindow *sub = m_mdi->addSubWindow(janela);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    setUpdatesEnabled(true);
}
void TFrmPrincipalPA8::abreCargos()
{
    TFrmCargos cargos(m_dm, m_msg, this);
    cargos.exec();
}
void TFrmPrincipalPA8::abreLicitacoes()
{
    TFrmLicitacao licitacoes(m_dm, m_msg, this);
    licitacoes.exec();
}

JanelaArquivo *TFrmPrincipalPA8::arquivoAtual() const
{
    QMdiSubWindow *s = filhoAtual();
    return s ? qobject_cast<JanelaArquivo *>(s->widget()) : nullptr;
}

void TFrmPrincipalPA8::escolheArquivo()
{
    // Where the last file was opened from, else where the generator writes,
    // else the exercise's folder of the installation.
    const QString pasta = Preferencias::pastaInicial(m_dm.ambiente(),
                                                     {Preferencias::leDaInstalacao(m_dm.ambiente(), Preferencias::PastaArquivo).toString(),
                                                      Preferencias::leDaInstalacao(m_dm.ambiente(), Preferencias::PastaSaida).toString()});
    const QString arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir Arquivo do Período"), pasta,
                                                         QStringLiteral("Arquivos do período (*.TXT *.txt);;"
                                                                        "Todos os arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    Preferencias::gravaDaInstalacao(m_dm.ambiente(), Preferencias::PastaArquivo, QFileInfo(arquivo).absolutePath());
    abreArquivo(arquivo);
}

JanelaArquivo *TFrmPrincipalPA8::abreArquivo(const QString &arquivo)
{
    if (JanelaGerador *g = geradorAtual(); g && g->emExecucao()) {
        m_msg.mostra(QStringLiteral("Aguarde o fim da geração em andamento."), QStringLiteral("Atenção"),
                     Icone::Informacao);
        return nullptr;
    }
    // Read first: a file that cannot be read leaves the current child as it is.
    auto janela = std::make_unique<JanelaArquivo>(m_msg);
    if (!janela->abre(arquivo))
        return nullptr;
    // The generator and its log stay: the viewer stands beside it.
    QMdiSubWindow *gerador = subjanelaGerador();
    if (filhoAtual() != gerador && !fechaFilhoAtual())
        return nullptr;
    setUpdatesEnabled(false);
    QMdiSubWindow *sub = m_mdi->addSubWindow(janela.get());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (gerador) {
        sub->show();
        m_mdi->tileSubWindows();
        m_mdi->setActiveSubWindow(sub);
    } else {
        sub->showMaximized();
    }
    setUpdatesEnabled(true);
    return janela.release();
}

void TFrmPrincipalPA8::sair()
{
    // With a visible child, the button only closes that child; the question about ending the
    // module comes at a later press, when none is visible.
    if (QMdiSubWindow *s = filhoAtual(); s && s->isVisible()) {
        fechaFilhoAtual();
        return;
    }
    if (m_msg.mostra(QStringLiteral("Deseja Finalizar o Módulo TCM/PA?"), QStringLiteral("Atenção"), Icone::Pergunta,
                     Botoes::SimNao, Resposta::Nao)
        == Resposta::Sim) {
        // Set before close(), so that closeEvent() does not repeat the question just answered. If
        // the close is refused the flag is cleared again, and encerra(0) is not sent.
        m_saidaConfirmada = true;
        if (close())
            emit encerra(0);
        else
            m_saidaConfirmada = false;
    }
}

void TFrmPrincipalPA8::encerraSemPerguntar()
{
    // Set first, so closeEvent() skips its question. During a run close() returns with the window
    // still open, and it closes once the generator's window has been destroyed.
    m_saidaConfirmada = true;
    close();
}

void TFrmPrincipalPA8::closeEvent(QCloseEvent *e)
{
    // A running generator cannot go while its run is on the stack: it is
    // asked to stop, and this window closes when the generator has gone.
    bool emExecucao = false;
    for (QMdiSubWindow *s : m_mdi->subWindowList())
        if (auto *g = qobject_cast<JanelaGerador *>(s->widget()); g && g->emExecucao())
            emExecucao = true;
    // The close box asks as "Sair" does; during a run, whether to cancel it.
    if (!m_saidaConfirmada) {
        const QString texto = emExecucao ? QStringLiteral("Há uma geração em andamento.\r"
                                                          "Deseja cancelá-la e finalizar o Módulo TCM/PA?")
                                         : QStringLiteral("Deseja Finalizar o Módulo TCM/PA?");
        if (m_msg.mostra(texto, QStringLiteral("Atenção"), Icone::Pergunta, Botoes::SimNao, Resposta::Nao)
            != Resposta::Sim) {
            e->ignore();
            return;
        }
        m_saidaConfirmada = true;
    }
    // A form in edit mode may keep the module open ("Cancelar").
    for (QMdiSubWindow *s : m_mdi->subWindowList())
        if (!qobject_cast<JanelaGerador *>(s->widget()) && !fechaFilho(s)) {
            m_saidaConfirmada = false;
            e->ignore();
            return;
        }
    m_mdi->closeAllSubWindows();
    if (emExecucao) {
        m_fecharDepoisDaGeracao = true;
        e->ignore();
        return;
    }
    e->accept();
}
