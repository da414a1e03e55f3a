/*
 * Offers a filtered list of history codes and hands back the HISTO of the current row. Each
 * showing clears both inputs and runs filtra(), which crosses the codes held by the court's file
 * with the two inputs, builds a query and fills the table behind the grid. The button and Enter in
 * an input run the same filtra(). Accepting only closes the dialog: the caller then reads
 * historicoEscolhido(), which looks at the table's cursor at that moment.
 */
#include "maintenance/FrmLocHisto.h"
#include "maintenance/Preferencias.h"
#include "maintenance/Rotulos.h"

#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "data/TabelasEmpenho.h"
#include "generator/Pendencias.h"
#include "maintenance/GradeDataset.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Upper case as it is typed.
class EntradaMaiuscula : public QLineEdit {
public:
    EntradaMaiuscula()
    {
        // textEdited comes from the user's typing and not from setText(), so the replacement below
        // does not call this again.
        connect(this, &QLineEdit::textEdited, this, [this](const QString &t) {
            const QString m = t.toUpper();
            if (m != t) {
                // setText() sends the cursor to the end; without restoring it, a letter typed in
                // the middle of a word would throw the user out of place.
                const int pos = cursorPosition();
                setText(m);
                setCursorPosition(pos);
            }
        });
    }
};

} // namespace

TFrmLocHisto::TFrmLocHisto(TDM &dm, ServicoMensagens &msg, QWidget *parent) : QDialog(parent), m_dm(dm), m_msg(msg)
{
    setWindowTitle(QStringLiteral("Pesquisa de Históricos"));
    resize(640, 460);
    m_historicos.setConexao(&dm.Conexao);

    auto *filtro = new QHBoxLayout;
    m_codigo = new QLineEdit;
    m_codigo->setObjectName(QStringLiteral("edtCodigo"));
    m_codigo->setMaxLength(5);
    // Zero digits must match too: QLineEdit emits returnPressed only for text its validator
    // accepts, and Enter on an empty code has to filter.
    m_codigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), m_codigo));
    m_codigo->setMaximumWidth(80);
    m_descricao = new EntradaMaiuscula;
    m_descricao->setObjectName(QStringLiteral("edtDescricao"));
    m_filtrar = new QPushButton(QStringLiteral("&Filtrar"));
    m_filtrar->setAutoDefault(false);
    filtro->addWidget(RotuloDe(QStringLiteral("Código"), m_codigo));
    filtro->addWidget(m_codigo);
    filtro->addWidget(RotuloDe(QStringLiteral("Descrição"), m_descricao));
    filtro->addWidget(m_descricao, 1);
    filtro->addWidget(m_filtrar);

    m_grade = new GradeDataset(m_historicos);
    m_grade->setObjectName(QStringLiteral("grdHistoricos"));
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setColunas({{QStringLiteral("HISTO"), QStringLiteral("Código"), 70},
                         {QStringLiteral("PRODU"), QStringLiteral("Descrição")}});

    auto *botoes = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("&Confirmar"));
    ok->setObjectName(QStringLiteral("btnOk"));
    auto *cancela = new QPushButton(QStringLiteral("Fecha&r"));
    cancela->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {ok, cancela})
        b->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(cancela);

    auto *v = new QVBoxLayout(this);
    v->addLayout(filtro);
    v->addWidget(m_grade, 1);
    v->addLayout(botoes);

    connect(m_filtrar, &QPushButton::clicked, this, &TFrmLocHisto::filtra);
    // Enter in either input filters (and does not close the dialog).
    connect(m_codigo, &QLineEdit::returnPressed, this, &TFrmLocHisto::filtra);
    connect(m_descricao, &QLineEdit::returnPressed, this, &TFrmLocHisto::filtra);
    connect(m_grade, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // No default button (Enter in the inputs filters): the grid takes Enter itself.
    m_grade->installEventFilter(this);
    // Accepts even when the list is empty, so an accepted dialog does not promise a code: the
    // caller tests historicoEscolhido() for null.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancela, &QPushButton::clicked, this, &QDialog::reject);
    // Size and place of the last time, kept when it closes.
    Preferencias::lembraGeometria(this, QStringLiteral("TFrmLocHisto"));
}

TFrmLocHisto::~TFrmLocHisto()
{
    // The grid watches the table, which goes before the dialog's children.
    delete m_grade;
}

void TFrmLocHisto::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, as when a minimised window is restored; the
    // filter and the chosen row are then kept.
    if (!e->spontaneous()) {
        m_codigo->clear();
        m_descricao->clear();
        filtra();
    }
}

bool TFrmLocHisto::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_grade && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        // Return and the keypad's Enter are different keys. Without a current row the event goes
        // on to the base class and the dialog stays open.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && m_grade->currentIndex().isValid()) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFrmLocHisto::filtra()
{
    try {
        // Read at every filter: a table updated meanwhile is the one offered.
        QList<qlonglong> doTcm;
        // A code that is not a whole number is left out: "11005" enters as 11005, while "12A" or
        // an empty text fails the conversion and is skipped.
        for (const QString &codigo : HistoricosDoTcm(m_dm.ambiente())) {
            bool ok = false;
            const qlonglong n = codigo.toLongLong(&ok);
            if (ok)
                doTcm << n;
        }
        std::sort(doTcm.begin(), doTcm.end());
        const TabelasEmpenho::Consulta c =
            TabelasEmpenho::filtroHistoricos(m_codigo->text(), m_descricao->text(), &doTcm);
        m_dm.consulta(m_historicos, c.sql, c.parametros);
    } catch (const Erro &e) {
        // The rows of the previous filter go away with the failure, so a choice made after the
        // message gives null and not a row from an older search.
        m_historicos.close();
        m_msg.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
    }
}

QVariant TFrmLocHisto::historicoEscolhido() const
{
    if (!m_historicos.isOpen() || m_historicos.isEmpty())
        return {};
    return m_historicos.value(QStringLiteral("HISTO"));
}
