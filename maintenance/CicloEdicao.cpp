#include "maintenance/CicloEdicao.h"

#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "data/Dataset.h"
#include "maintenance/GradeDataset.h"
#include "maintenance/ModoEdicao.h"
#include "maintenance/VinculoCampos.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

namespace {
// Both captions have the same shortcut letter, so Alt+R works the button in either mode.
const QString TextoFechar = QStringLiteral("Fecha&r");
const QString TextoCancelar = QStringLiteral("Cancela&r");
} // namespace

// The form becomes the parent and deletes this object with itself. The data module, dataset and
// message service are held by reference and must outlive it.
CicloEdicao::CicloEdicao(QWidget *form, TDM &dm, Dataset &ds, ServicoMensagens &msg)
    : QObject(form), m_form(form), m_dm(dm), m_ds(ds), m_msg(msg)
{
}

// Call it once per form: a second call with the same buttons would connect their clicks again, and
// each click would then run its step twice.
void CicloEdicao::setBotoes(QAbstractButton *alterar, QAbstractButton *confirmar, QAbstractButton *fechar)
{
    m_alterar = alterar;
    m_confirmar = confirmar;
    m_fechar = fechar;
    if (alterar)
        connect(alterar, &QAbstractButton::clicked, this, [this] { altera(); });
    if (confirmar) {
        defineTag(confirmar, 2);
        confirmar->setEnabled(false);
        connect(confirmar, &QAbstractButton::clicked, this, [this] { confirma(); });
    }
    if (fechar) {
        fechar->setText(TextoFechar);
        connect(fechar, &QAbstractButton::clicked, this, [this] { fecha(); });
    }
}

void CicloEdicao::setMensagens(const QString &erro, const QString &sucesso)
{
    m_erroConfirma = erro;
    m_sucessoConfirma = sucesso;
}

void CicloEdicao::setGrade(GradeDataset *grade) { m_grade = grade; }
void CicloEdicao::setVinculo(VinculoCampos *vinculo) { m_vinculo = vinculo; }
void CicloEdicao::setPrimeiraEntrada(QWidget *w) { m_primeira = w; }

void CicloEdicao::erro(const QString &texto) { m_msg.mostra(texto, QStringLiteral("Erro"), Icone::Erro); }

void CicloEdicao::modoEdicao()
{
    HabilitaEdicao(m_form);
    // The close button and the grid are set after the form-wide switch, so they end up enabled
    // whatever it did to them.
    if (m_fechar) {
        m_fechar->setEnabled(true);
        m_fechar->setText(TextoCancelar);
    }
    if (m_grade) {
        m_grade->setEnabled(true);
        m_grade->setEdicaoNaGrade(true);
    }
    // Set before the signal, so that a slot asking emEdicao() gets the new mode.
    m_edicao = true;
    emit modoMudou(true);
}

void CicloEdicao::modoNavegacao()
{
    DesabilitaEdicao(m_form);
    if (m_fechar) {
        m_fechar->setEnabled(true);
        m_fechar->setText(TextoFechar);
    }
    if (m_grade) {
        m_grade->setEnabled(true);
        m_grade->setEdicaoNaGrade(false);
    }
    // The switch clears plain inputs only; bound ones show the row again.
    if (m_vinculo)
        m_vinculo->carrega();
    m_edicao = false;
    emit modoMudou(false);
}

bool CicloEdicao::releTabela()
{
    try {
        m_ds.close();
        m_ds.open();
        if (m_vinculo)
            m_vinculo->carrega();
        return true;
    } catch (const Erro &e) {
        erro(e.mensagem());
        return false;
    }
}

bool CicloEdicao::abre()
{
    modoNavegacao();
    return releTabela();
}

bool CicloEdicao::altera()
{
    // A closed table gets the same message as an empty one, as neither has a row to edit.
    if (!m_ds.isOpen() || m_ds.isEmpty()) {
        m_msg.mostra(QStringLiteral("Não existem registros para alterar!!!"), QStringLiteral("Informação"),
                     Icone::Informacao);
        return false;
    }
    try {
        modoEdicao();
        m_ds.edit();
    } catch (const Erro &e) {
        erro(e.mensagem());
    }
    if (m_grade)
        m_grade->setFocus();
    else if (m_primeira)
        m_primeira->setFocus();
    return true;
}

bool CicloEdicao::inclui(const std::function<void(Dataset &)> &iniciais)
{
    try {
        modoEdicao();
        m_ds.append();
        // The starting values need the new row to exist, and must be in it before the inputs are
        // loaded, or the form would not show them.
        if (iniciais)
            iniciais(m_ds);
        if (m_vinculo)
            m_vinculo->carrega();
    } catch (const Erro &e) {
        erro(e.mensagem());
        return false;
    }
    if (m_primeira)
        m_primeira->setFocus();
    return true;
}

bool CicloEdicao::confirma()
{
    bool gravou = false;
    try {
        // The inputs always reach the row, also on a second try after a
        // failed confirm (which has posted the row).
        if (m_vinculo && !m_ds.isEmpty()) {
            m_ds.edit();
            m_vinculo->grava();
        }
        gravou = m_dm.salva(m_ds);
    } catch (const Erro &e) {
        // A value the field cannot take, or the database refused the statements:
        // salva has rolled back; the changes stay pending.
        erro(e.mensagem());
        return false;
    }
    if (!gravou) {
        if (!m_ds.conflitos().isEmpty())
            avisaConflito();
        else
            erro(m_erroConfirma);
        return false;
    }
    modoNavegacao();
    if (!m_sucessoConfirma.isEmpty())
        m_msg.mostra(m_sucessoConfirma, QStringLiteral("OK"), Icone::Informacao);
    return true;
}

// What a field is called on this form: the label of its input, else the
// title of its grid column; empty when the form does not show it.
QString CicloEdicao::rotuloDoCampo(const QString &campo) const
{
    for (QLabel *l : m_form->findChildren<QLabel *>()) {
        QWidget *b = l->buddy();
        if (b && b->property(PropriedadeCampo).toString().compare(campo, Qt::CaseInsensitive) == 0)
            return l->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
    }
    if (m_grade) {
        const int coluna = m_grade->colunaDoCampo(campo);
        if (coluna >= 0)
            return m_grade->model()->headerData(coluna, Qt::Horizontal).toString();
    }
    return {};
}

// Another workstation changed the rows being saved: nothing was written.
// The rows now hold the stored values under this form's own changes, and the
// inputs show them; the form stays in edit mode for another confirm.
void CicloEdicao::avisaConflito()
{
    QStringList textos;
    for (const ConflitoGravacao &c : m_ds.conflitos())
        textos << TextoConflito(c, [this](const QString &campo) { return rotuloDoCampo(campo); });
    if (m_vinculo)
        m_vinculo->carrega();
    m_msg.mostra(textos.join(QStringLiteral("\r\r")), QStringLiteral("Atenção"), Icone::Aviso);
}

void CicloEdicao::cancela()
{
    try {
        m_dm.cancela(m_ds);
    } catch (const Erro &e) {
        erro(e.mensagem());
    }
    // Outside the try block, so the form leaves edit mode even when the cancel reports an error.
    modoNavegacao();
}

QAbstractButton *CicloEdicao::botaoConfirmar() const
{
    if (m_confirmar)
        return m_confirmar;
    for (QAbstractButton *b : m_form->findChildren<QAbstractButton *>())
        if (tagDe(b) == 2)
            return b;
    return nullptr;
}

bool CicloEdicao::podeSair()
{
    if (!m_edicao)
        return true;
    const Resposta r = m_msg.mostra(QStringLiteral("Deseja gravar as alterações?"), QStringLiteral("Confirmação"),
                                    Icone::Pergunta, Botoes::SimNaoCancelar, Resposta::Sim);
    if (r == Resposta::Sim) {
        // The form's own button: its checks run before the save.
        if (QAbstractButton *b = botaoConfirmar(); b && b->isEnabled())
            b->click();
        else
            confirma();
    } else if (r == Resposta::Nao) {
        cancela();
    }
    return !m_edicao;
}

void CicloEdicao::fecha()
{
    if (m_edicao)
        cancela();
    else
        m_form->close();
}
