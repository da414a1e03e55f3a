/*
 * Runs a query given by the caller, lists its rows and keeps the EMPRESA of the row the user
 * accepts. The constructor only binds the connection; consulta() has to run before the dialog is
 * shown, or the grid has nothing to offer. The button and the double click both end in confirma(),
 * the one place that fills the result.
 */
#include "maintenance/FrmLocEmpresa.h"
#include "maintenance/Preferencias.h"

#include "maintenance/GradeDataset.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

TFrmLocEmpresa::TFrmLocEmpresa(ConexaoBanco &cx, QWidget *parent)
    : QDialog(parent), m_grade(new GradeDataset(CdsEmpresa, this))
{
    setWindowTitle(QStringLiteral("Pesquisa Entidades"));
    CdsEmpresa.setConexao(&cx);
    m_grade->setObjectName(QStringLiteral("grdEmpresas"));
    m_grade->setColunas({{QStringLiteral("EMPRESA"), QStringLiteral("Entidade"), 70},
                         {QStringLiteral("NOME"), QStringLiteral("Nome")}});
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto *botoes = new QDialogButtonBox(this);
    m_confirmar = botoes->addButton(QStringLiteral("&Confirmar"), QDialogButtonBox::AcceptRole);
    m_cancelar = botoes->addButton(QStringLiteral("C&ancelar"), QDialogButtonBox::RejectRole);
    m_confirmar->setObjectName(QStringLiteral("btnConfirmar"));
    m_cancelar->setObjectName(QStringLiteral("btnCancelar"));
    connect(m_confirmar, &QPushButton::clicked, this, &TFrmLocEmpresa::confirma);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grade, &QAbstractItemView::doubleClicked, this, &TFrmLocEmpresa::confirma);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grade);
    layout->addWidget(botoes);
    resize(480, 360);
    // Size and place of the last time, kept when it closes.
    Preferencias::lembraGeometria(this, QStringLiteral("TFrmLocEmpresa"));
}

// The grid watches the table, which is a member: it goes first.
TFrmLocEmpresa::~TFrmLocEmpresa() { delete m_grade; }

void TFrmLocEmpresa::consulta(const QString &sql)
{
    // The text is replaced while the table is closed, so a second call swaps the whole list. A
    // failure of open() is not caught here and reaches the caller.
    CdsEmpresa.close();
    CdsEmpresa.setCommandText(sql);
    CdsEmpresa.open();
}

void TFrmLocEmpresa::confirma()
{
    // Nothing to choose in an empty list: the dialog stays open.
    if (!CdsEmpresa.isOpen() || CdsEmpresa.isEmpty())
        return;
    // Copied before accept() ends exec(), so the caller finds it ready in empresa().
    m_empresa = CdsEmpresa.value(QStringLiteral("EMPRESA"));
    accept();
}
