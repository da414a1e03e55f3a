#include "maintenance/AguardeVista.h"

#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/Exercicio.h"
#include "data/BaseDados.h"
#include "data/TabelasEmpenho.h"
#include "maintenance/CicloEdicao.h"
#include "maintenance/FrmEmpenho.h"
#include "maintenance/FrmLocEvento.h"
#include "maintenance/FrmLocHisto.h"
#include "maintenance/GradeDataset.h"
#include "maintenance/HistoricoTcm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
const QString kErro = QStringLiteral("Erro");
} // namespace

TFrmEmpenho::TFrmEmpenho(TDM &dm, ServicoMensagens &msg, QWidget *parent) : QWidget(parent), m_dm(dm), m_msg(msg)
{
    setWindowTitle(QStringLiteral("Classificações do Empenho"));

    auto *titulo = new QLabel(QStringLiteral("Classificações do Empenho"));
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);
    auto *dica = new QLabel(QStringLiteral("Em alteração: F2 escolhe o histórico do TCM, F3 o evento."));
    dica->setObjectName(QStringLiteral("lblDicaEdicao"));
    // Shown in edit mode only, where the keys work; its room is kept, so the
    // grid does not move when it shows.
    QSizePolicy politica = dica->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    dica->setSizePolicy(politica);
    dica->setVisible(false);

    auto *botoes = new QHBoxLayout;
    auto botao = [&](const QString &texto, const char *nome) {
        auto *b = new QPushButton(texto);
        b->setObjectName(QLatin1String(nome));
        botoes->addWidget(b);
        return b;
    };
    m_alterar = botao(QStringLiteral("&Alterar"), "btnAlterar");
    m_confirmar = botao(QStringLiteral("&Confirmar"), "btnConfirmar");
    m_fechar = botao(QStringLiteral("Fecha&r"), "btnFechar");
    botoes->addStretch();

    montaGrade();

    auto *v = new QVBoxLayout(this);
    v->addWidget(titulo);
    v->addWidget(dica);
    v->addLayout(botoes);
    v->addWidget(m_grade, 1);

    m_ciclo = new CicloEdicao(this, dm, dm.CdsDespes, msg);
    m_ciclo->setGrade(m_grade);
    m_ciclo->setMensagens(QStringLiteral("Erro ao alterar o(s) registro(s)!!!"),
                          QStringLiteral("Registro(s) alterado(s) com sucesso!!!"));
    // The close button is this window's own: it closes the MDI child.
    m_ciclo->setBotoes(m_alterar, m_confirmar, nullptr);
    connect(m_ciclo, &CicloEdicao::modoMudou, this, [this, dica](bool edicao) {
        dica->setVisible(edicao);
        m_fechar->setEnabled(true);
        m_fechar->setText(edicao ? QStringLiteral("Cancela&r") : QStringLiteral("Fecha&r"));
    });
    connect(m_fechar, &QPushButton::clicked, this, &TFrmEmpenho::fecha);
    connect(m_grade, &GradeDataset::teclaF2, this, &TFrmEmpenho::escolheHistorico);
    m_grade->installEventFilter(this);
}

void TFrmEmpenho::montaGrade()
{
    m_grade = new GradeDataset(m_dm.CdsDespes);
    m_grade->setObjectName(QStringLiteral("grdEmpenho"));
    // Only the history code is typed in the grid; the event is chosen with F3
    // and, as in the suite, kept out of sight.
    m_grade->setColunas({
        {QStringLiteral("HISTO"), QStringLiteral("Cód.Hist.TCM (F2)"), 110, false},
        {QStringLiteral("DISCRIHISTO"), QStringLiteral("Histórico Atual"), 380},
        {QStringLiteral("NEMPG"), QStringLiteral("Empenho"), 70},
        {QStringLiteral("TPEM"), QStringLiteral("Tipo"), 40},
        {QStringLiteral("DATAE"), QStringLiteral("Data"), 80},
        {QStringLiteral("VADEM"), QStringLiteral("Valor"), 100},
        {QStringLiteral("FICHA"), QStringLiteral("Ficha"), 50},
        {QStringLiteral("CATEC"), QStringLiteral("Categ.Econ."), 90},
        {QStringLiteral("VINGRUPO"), QStringLiteral("VinGrupo"), 70},
        {QStringLiteral("VINCODIGO"), QStringLiteral("Vincódigo"), 70},
    });
    m_grade->setCamposSemOrdenacao({QStringLiteral("DISCRIHISTO")});
    // A code typed or pasted into the cell must be one of the court's.
    m_grade->setConferencia(QStringLiteral("HISTO"),
                            [this](const QString &codigo) { return AceitaHistoricoTcm(m_dm, m_msg, codigo); });
}

void TFrmEmpenho::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Each window reads the commitments afresh, once.
    if (!e->spontaneous() && !m_lido) {
        // Set before the read, so another show event arriving meanwhile does not start a second
        // one.
        m_lido = true;
        m_ciclo->abre();
    }
}

bool TFrmEmpenho::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_grade && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier) {
            escolheEvento();
            return true;
        }
        // Esc in a cell being typed belongs to the cell (it drops the typing).
        if (k->key() == Qt::Key_Escape && !m_grade->editandoCelula()) {
            sai();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TFrmEmpenho::keyPressEvent(QKeyEvent *e)
{
    // Esc leaves the window, as in the dialogs: an edit is asked about first.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        sai();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TFrmEmpenho::pergunta(const QString &texto)
{
    return m_msg.mostra(texto, QStringLiteral("Confirmação"), Icone::Pergunta, Botoes::SimNao, Resposta::Sim)
           == Resposta::Sim;
}

void TFrmEmpenho::escolheHistorico()
{
    Dataset &ds = m_dm.CdsDespes;
    if (!m_ciclo->emEdicao() || !ds.isOpen() || ds.isEmpty())
        return;
    TFrmLocHisto lookup(m_dm, m_msg, this);
    if (lookup.exec() != QDialog::Accepted)
        return;
    const QVariant historico = lookup.historicoEscolhido();
    if (historico.isNull() || !AceitaHistoricoTcm(m_dm, m_msg, historico.toString()))
        return;
    TabelasEmpenho::Replicacao criterio;
    try {
        ds.edit();
        ds.setValue(QStringLiteral("HISTO"), historico);
        // The row stays in editing, which the table does not announce: the
        // grid paints the chosen code before the copy question is asked.
        m_grade->viewport()->update();
        criterio.ficha = ds.asString(QStringLiteral("FICHA"));
        // "EX" commitments: the same allocation and earlier category.
        if (TabelasEmpenho::ehExercicioAnterior(ds)) {
            criterio.campoCategoria = QStringLiteral("CATEC_ANT");
            criterio.categoria = ds.asString(criterio.campoCategoria);
        }
    } catch (const Erro &e) {
        m_msg.mostra(e.mensagem(), kErro, Icone::Erro);
        return;
    }
    // On No the change stays on this row, still being edited.
    if (pergunta(QStringLiteral("Deseja replicar para Empenhos com mesma Ficha?")))
        replica(QStringLiteral("HISTO"), historico, criterio);
}

void TFrmEmpenho::escolheEvento()
{
    Dataset &ds = m_dm.CdsDespes;
    if (!m_ciclo->emEdicao() || !ds.isOpen() || ds.isEmpty())
        return;
    TFrmLocEvento lookup(m_dm.ambiente(), this);
    // Connecting is tried apart from the search below because its failure has a message of its
    // own.
    try {
        lookup.conecta();
    } catch (const Erro &) {
        m_msg.mostra(QStringLiteral("Erro ao Conectar com a Tabela de Eventos!"), kErro, Icone::Erro);
        return;
    }
    try {
        // Closing and reopening reads the client data afresh before the year is asked for.
        m_dm.CdsCliente.close();
        m_dm.CdsCliente.open();
        const QString ano = QString::number(LeExercicio(m_dm));
        // The list depends on the year and on the account prefix of the current row, and must be
        // filled before exec() shows it.
        lookup.buscaEventos(ano, TabelasEmpenho::prefixoConta(ds));
    } catch (const Erro &e) {
        m_msg.mostra(e.mensagem(), kErro, Icone::Erro);
        return;
    }
    if (lookup.exec() != QDialog::Accepted)
        return;
    const QVariant evento = lookup.eventoEscolhido();
    if (evento.isNull())
        return;
    TabelasEmpenho::Replicacao criterio;
    try {
        ds.edit();
        ds.setValue(QStringLiteral("EVENTO_TCE"), evento);
        // The post ends the edit of this row before the question is asked, so on No the event is
        // already in the pending changes.
        ds.post();
        criterio.ficha = ds.asString(QStringLiteral("FICHA"));
        // Unlike the F2 criterion, this one includes a category for every row: campoCategoria()
        // names the field that applies to the row, and its content becomes the value to match.
        criterio.campoCategoria = TabelasEmpenho::campoCategoria(ds);
        criterio.categoria = ds.asString(criterio.campoCategoria);
    } catch (const Erro &e) {
        // A refused event must not leave the row in edit state.
        ds.cancel();
        m_msg.mostra(e.mensagem(), kErro, Icone::Erro);
        return;
    }
    if (pergunta(QStringLiteral("Deseja replicar para Empenhos com mesma Ficha e Categoria Econômica?")))
        replica(QStringLiteral("EVENTO_TCE"), evento, criterio);
}

// Copies a value to the matching rows of the dataset without saving, then puts the cursor and the
// grid back. An error is kept as text instead of leaving the method at once, so that this
// restoring also runs after a failure.
void TFrmEmpenho::replica(const QString &campo, const QVariant &valor, const TabelasEmpenho::Replicacao &criterio)
{
    QString falha;
    Dataset &ds = m_dm.CdsDespes;
    // Read before the copy moves the cursor; locate() uses this key to find the row again.
    const QVariant origem = ds.value(QStringLiteral("PKEMP"));
    {
        // Lives until the end of this block, so the wait view is released before the error message
        // is shown.
        const auto aguarde = TfrmAguardeVista::exibe();
        // The grid shows the result once, not every row on the way.
        m_grade->setUpdatesEnabled(false);
        try {
            TabelasEmpenho::replica(ds, campo, valor, criterio);
        } catch (const Erro &e) {
            falha = e.mensagem();
        }
        // The copy walked the table: back to the row the user chose, with
        // the grid on it, so the next F2 or F3 changes the row shown.
        if (!ds.locate(QStringLiteral("PKEMP"), origem))
            ds.first();
        // Done while drawing is still off, so the first repaint already has the right row.
        m_grade->acompanhaCursor();
        m_grade->setUpdatesEnabled(true);
    }
    if (!falha.isEmpty())
        m_msg.mostra(QStringLiteral("A replicação parou em um empenho que não pôde ser alterado:\r%1\r\r"
                                    "Os empenhos já alterados continuam pendentes: \"Confirmar\" grava, "
                                    "\"Cancelar\" descarta.")
                         .arg(falha),
                     kErro, Icone::Erro);
}

// One call does one thing: in edit mode it cancels and the window stays open, so leaving takes a
// second call.
void TFrmEmpenho::fecha()
{
    if (m_ciclo->emEdicao()) {
        m_ciclo->cancela();
        return;
    }
    // In an MDI area the parent is the frame, and the frame is what has to close. Without one,
    // this widget is the window.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TFrmEmpenho::sai()
{
    if (!m_ciclo->podeSair())
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TFrmEmpenho::closeEvent(QCloseEvent *e)
{
    // Closed by "Sair", the close box or another form taking its place: the
    // pending changes are asked about, and "Cancelar" keeps the window.
    if (!m_ciclo->podeSair()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}
