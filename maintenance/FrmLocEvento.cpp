/*
 * Shows events read through a database connection owned by the dialog and lets the user pick one.
 * conecta() opens the connection, buscaEventos() fills the table over it, and eventoEscolhido()
 * reads the current row on demand. The destructor takes these apart in reverse: grid, rows,
 * connection.
 */
#include "maintenance/FrmLocEvento.h"
#include "maintenance/Preferencias.h"

#include "config/Configuracao.h"
#include "data/Conexoes.h"
#include "data/TabelasEmpenho.h"
#include "maintenance/GradeDataset.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrmLocEvento::TFrmLocEvento(const Ambiente &ambiente, QWidget *parent)
    : QDialog(parent), m_ambiente(ambiente), ConexaoTCE(NomeConexaoAvulsa(QStringLiteral("ConexaoTCE")))
{
    setWindowTitle(QStringLiteral("Pesquisa Evento"));
    resize(640, 420);
    // The parameters are filled in when the connection is about to open, not here. m_ambiente is a
    // reference, so the caller's object must outlive the dialog.
    ConexaoTCE.antesDeConectar = [this](ConexaoBanco &c) { ParametrosEventos(m_ambiente, c); };
    m_eventos.setConexao(&ConexaoTCE);

    m_grade = new GradeDataset(m_eventos);
    m_grade->setObjectName(QStringLiteral("grdEventos"));
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setColunas({{QStringLiteral("EVENTO"), QStringLiteral("Evento"), 80},
                         {QStringLiteral("NOME"), QStringLiteral("Nome")}});

    auto *botoes = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("&Confirmar"));
    ok->setObjectName(QStringLiteral("btnOk"));
    auto *cancela = new QPushButton(QStringLiteral("Fecha&r"));
    cancela->setObjectName(QStringLiteral("btnCancel"));
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(cancela);
    auto *v = new QVBoxLayout(this);
    v->addWidget(m_grade, 1);
    v->addLayout(botoes);

    connect(m_grade, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancela, &QPushButton::clicked, this, &QDialog::reject);
    // Size and place of the last time, kept when it closes.
    Preferencias::lembraGeometria(this, QStringLiteral("TFrmLocEvento"));
}

TFrmLocEvento::~TFrmLocEvento()
{
    // The grid watches the table, which goes before the dialog's children.
    delete m_grade;
    // The rows first: they belong to the connection that closes next.
    m_eventos.close();
    ConexaoTCE.fecha();
}

void TFrmLocEvento::conecta()
{
    // Calling it again on an open connection does nothing.
    if (!ConexaoTCE.conectada())
        ConexaoTCE.abre();
}

void TFrmLocEvento::buscaEventos(const QString &ano, const QString &prefixo)
{
    TabelasEmpenho::abreEventos(m_eventos, ano, prefixo);
}

QVariant TFrmLocEvento::eventoEscolhido() const
{
    // The dialog can be accepted with an empty list, so the caller must expect null. After a
    // cancel this still returns the current row, so the dialog's result has to be checked first.
    if (!m_eventos.isOpen() || m_eventos.isEmpty())
        return {};
    return m_eventos.value(QStringLiteral("EVENTO"));
}
