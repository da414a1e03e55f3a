/*
 * Edits the codes of a Dataset that the caller supplies along with the title and the columns, so a
 * derived form can add just its reaction in codigoEscolhido(). F2 in the grid leads to
 * escolheCodigo(), which posts the chosen code to the current row, and the cycle later writes or
 * drops the pending rows. The dataset is held by reference and must outlive the form.
 */
#include "maintenance/FrmCodigosTcm.h"

#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "maintenance/CicloEdicao.h"
#include "maintenance/FrmLocOrgao.h"
#include "maintenance/GradeDataset.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

FrmCodigosTcm::FrmCodigosTcm(TDM &dm, ServicoMensagens &msg, Dataset &ds, const QString &titulo,
                             const QList<Coluna> &colunas, QWidget *parent)
    : DialogoManutencao(parent), m_dm(dm), m_msg(msg), m_ds(ds), m_grade(new GradeDataset(ds, this))
{
    setWindowTitle(titulo);
    resize(640, 420);
    QList<GradeDataset::Coluna> cols;
    for (const Coluna &c : colunas)
        cols.push_back({c.campo, c.titulo, c.largura, true}); // no cell takes typing: codes come from F2
    m_grade->setColunas(cols);

    btAlterar = new QPushButton(QStringLiteral("&Alterar"));
    btConfirmar = new QPushButton(QStringLiteral("&Confirmar"));
    btFechar = new QPushButton(QStringLiteral("Fecha&r"));
    // Keeps Enter from pressing one of these buttons while the grid has the focus.
    for (QPushButton *b : {btAlterar, btConfirmar, btFechar})
        b->setAutoDefault(false);

    auto *l = new QVBoxLayout(this);
    l->addWidget(m_grade, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton *b : {btAlterar, btConfirmar, btFechar})
        botoes->addWidget(b);
    l->addLayout(botoes);

    m_ciclo = new CicloEdicao(this, dm, ds, msg);
    m_ciclo->setBotoes(btAlterar, btConfirmar, btFechar);
    m_ciclo->setGrade(m_grade);
    m_ciclo->setMensagens(QStringLiteral("Erro ao alterar o(s) registro(s)!!!"),
                          QStringLiteral("Registro(s) alterado(s) com sucesso!!!"));
    setCiclo(m_ciclo);
    connect(m_grade, &GradeDataset::teclaF2, this, &FrmCodigosTcm::escolheCodigo);
}

void FrmCodigosTcm::showEvent(QShowEvent *e)
{
    DialogoManutencao::showEvent(e);
    // Later shows keep the rows and the pending codes as they are.
    if (m_aberto)
        return;
    m_aberto = true;
    // Browse mode (by design: "&Confirmar" disabled) with the rows read afresh.
    m_ciclo->abre();
    m_grade->setFocus();
}

void FrmCodigosTcm::escolheCodigo()
{
    if (!m_ciclo->emEdicao() || m_ds.isEmpty())
        return;
    // An empty optional leaves the row alone, while one holding a null QVariant is a result and is
    // stored.
    const std::optional<QVariant> codigo = TFrmLocOrgao::escolhe(m_dm, m_msg, this);
    if (!codigo)
        return;
    try {
        m_ds.edit();
        m_ds.setValue(QStringLiteral("CODAUDESP"), *codigo);
        // Posted at once so the grid shows it; it stays pending until "&Confirmar".
        m_ds.post();
    } catch (const Erro &e) {
        // Takes the row out of its edit, so a refused code does not stay half entered.
        m_ds.cancel();
        m_msg.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
        return;
    }
    // Reached only after a successful post, so an override finds the code already in the row.
    codigoEscolhido(*codigo);
}
