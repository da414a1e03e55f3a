/*
 * Offers a list of organs read from a file and returns the code of the current row. The static
 * entry point runs the whole sequence: construct, load, show modally, read the code. Loading comes
 * before showing, so a file that cannot be read ends in a message and no dialog.
 */
#include "maintenance/FrmLocOrgao.h"
#include "maintenance/Preferencias.h"

#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "data/TabelasParametros.h"
#include "maintenance/GradeDataset.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

// The grid is built on m_orgaos in the initialiser list, which works because the header declares
// m_orgaos before m_grade.
TFrmLocOrgao::TFrmLocOrgao(TDM &dm, ServicoMensagens &msg, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_msg(msg), m_grade(new GradeDataset(m_orgaos, this))
{
    setWindowTitle(QStringLiteral("Pesquisa Orgãos"));
    resize(560, 380);
    m_grade->setColunas({{QStringLiteral("CODORGAO"), QStringLiteral("Código"), 70},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}});
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btConfirmar = new QPushButton(QStringLiteral("&Confirmar"));
    btFechar = new QPushButton(QStringLiteral("Fecha&r"));
    btConfirmar->setDefault(true);

    auto *l = new QVBoxLayout(this);
    l->addWidget(m_grade, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btConfirmar);
    botoes->addWidget(btFechar);
    l->addLayout(botoes);

    connect(btConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grade, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // Size and place of the last time, kept when it closes.
    Preferencias::lembraGeometria(this, QStringLiteral("TFrmLocOrgao"));
}

// The grid watches the organ table: it goes first, before the table it watches.
TFrmLocOrgao::~TFrmLocOrgao() { delete m_grade; }

bool TFrmLocOrgao::carrega()
{
    QString arquivo = QLatin1String(TabelasParametros::ArquivoOrgaos);
    try {
        arquivo = TabelasParametros::caminhoOrgaos(m_dm);
        TabelasParametros::carregaOrgaos(m_orgaos, arquivo, TabelasParametros::codigoMunicipio(m_dm));
    } catch (const Erro &e) {
        // A load that fails partway leaves no usable rows: with the table closed,
        // codigoEscolhido() returns null.
        m_orgaos.close();
        m_msg.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
        return false;
    }
    // Making the first row current gives an immediate confirmation a row to return.
    m_grade->setCurrentIndex(m_grade->model()->index(0, m_orgaos.fieldIndex(QStringLiteral("CODORGAO"))));
    return true;
}

QVariant TFrmLocOrgao::codigoEscolhido() const
{
    if (!m_orgaos.isOpen() || m_orgaos.isEmpty())
        return {};
    return m_orgaos.value(QStringLiteral("CODORGAO"));
}

std::optional<QVariant> TFrmLocOrgao::escolhe(TDM &dm, ServicoMensagens &msg, QWidget *parent)
{
    TFrmLocOrgao f(dm, msg, parent);
    // The short circuit keeps exec() from running after a failed load. Callers have two levels to
    // test: no value means nothing was chosen, while a value holding a null QVariant means the
    // user confirmed an empty list.
    if (!f.carrega() || f.exec() != QDialog::Accepted)
        return std::nullopt;
    return f.codigoEscolhido();
}
