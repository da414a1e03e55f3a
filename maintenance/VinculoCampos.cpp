/*
 * Carries values between the current row of a dataset and the widgets of a form. The liga
 * overloads record bindings through registra; carrega runs mostra over them, and grava runs valor
 * over them and sets the results in the dataset. The bindings hold bare widget pointers and the
 * dataset is held by reference, so both must still exist when either routine runs. A binding with
 * its own pair of functions bypasses the conversions by widget class.
 */
#include "maintenance/VinculoCampos.h"

#include "config/Erro.h"
#include "data/Dataset.h"
#include "data/Decimal.h"
#include "maintenance/EntradaData.h"
#include "maintenance/ModoEdicao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

VinculoCampos::VinculoCampos(Dataset &ds, QObject *parent) : QObject(parent), m_ds(ds) {}

void VinculoCampos::registra(QWidget *w, const QString &campo, const QVariant &marcado, const QVariant &desmarcado)
{
    w->setProperty(PropriedadeCampo, campo);
    m_ligacoes.push_back({w, campo, marcado, desmarcado});
}

void VinculoCampos::liga(QLineEdit *e, const QString &campo) { registra(e, campo); }
void VinculoCampos::liga(QPlainTextEdit *e, const QString &campo) { registra(e, campo); }
void VinculoCampos::liga(QComboBox *c, const QString &campo) { registra(c, campo); }

void VinculoCampos::liga(EntradaData *d, const QString &campo) { registra(d, campo); }

void VinculoCampos::liga(QCheckBox *c, const QString &campo, const QVariant &marcado, const QVariant &desmarcado)
{
    registra(c, campo, marcado, desmarcado);
}

void VinculoCampos::liga(QWidget *w, const QString &campo, std::function<void(const QVariant &)> mostra,
                         std::function<QVariant()> valor)
{
    registra(w, campo);
    // last() is the binding registra has just appended, so nothing may be added to the list in
    // between.
    m_ligacoes.last().mostraPropria = std::move(mostra);
    m_ligacoes.last().valorProprio = std::move(valor);
}

void VinculoCampos::carrega()
{
    for (const Ligacao &l : std::as_const(m_ligacoes))
        mostra(l);
}

QString VinculoCampos::texto(const Ligacao &l) const
{
    if (m_ds.isEmpty() || m_ds.isNull(l.campo))
        return {};
    const int i = m_ds.fieldIndex(l.campo);
    if (m_ds.campo(i).decimal)
        return m_ds.asString(l.campo).replace(QLatin1Char('.'), QLatin1Char(','));
    return m_ds.asString(l.campo);
}

void VinculoCampos::mostra(const Ligacao &l)
{
    // With the dataset closed the inputs keep whatever they show.
    if (!m_ds.isOpen())
        return;
    const int i = m_ds.fieldIndex(l.campo);
    // Field names are checked here, not in liga, so a misspelt one surfaces at the first carrega
    // on an open dataset.
    if (i < 0)
        throw Erro(QStringLiteral("%1: Campo '%2' não encontrado.").arg(m_ds.nome(), l.campo));
    const Dataset::Campo &c = m_ds.campo(i);
    if (l.mostraPropria) {
        l.mostraPropria(m_ds.isEmpty() ? QVariant() : m_ds.value(l.campo));
        return;
    }
    if (auto *d = qobject_cast<EntradaData *>(l.w)) {
        d->setValor(m_ds.isEmpty() ? QDate() : m_ds.value(l.campo).toDate());
    } else if (auto *e = qobject_cast<QLineEdit *>(l.w)) {
        // An existing validator is kept, so repeated loads do not create new ones and a form can
        // set its own. Eighteen digits always fit a 64-bit integer, whose maximum has nineteen.
        // valor does no digit check of its own for integers.
        if (c.tipo == QMetaType::LongLong && !e->validator())
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,18}")), e));
        if (c.tamanho > 0)
            e->setMaxLength(c.tamanho);
        e->setText(texto(l));
        e->setCursorPosition(0); // a value longer than its input shows its start
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(l.w)) {
        m->setPlainText(texto(l));
    } else if (auto *cb = qobject_cast<QComboBox *>(l.w)) {
        const QVariant v = m_ds.isEmpty() ? QVariant() : m_ds.value(l.campo);
        // Item data is tried first, then the visible text, which covers items added without data.
        // For an item "Ordenador" with data "1", the value "1" matches by data. A null or
        // unmatched value ends at -1, no item selected.
        int pos = v.isNull() ? -1 : cb->findData(v.toString());
        if (pos < 0 && !v.isNull())
            pos = cb->findText(v.toString());
        cb->setCurrentIndex(pos);
    } else if (auto *k = qobject_cast<QCheckBox *>(l.w)) {
        // Compared as text, so a marcado of 1 or "1" matches a field that reads "1"; any other
        // value, or an empty dataset, shows unchecked.
        k->setChecked(!m_ds.isEmpty() && m_ds.asString(l.campo) == l.marcado.toString());
    }
}

QVariant VinculoCampos::valor(const Ligacao &l) const
{
    const Dataset::Campo &c = m_ds.campo(m_ds.fieldIndex(l.campo));
    if (l.valorProprio)
        return l.valorProprio();
    if (auto *cb = qobject_cast<QComboBox *>(l.w)) {
        if (cb->currentIndex() < 0)
            return {};
        const QVariant dado = cb->currentData();
        return dado.isValid() ? dado : QVariant(cb->currentText());
    }
    if (auto *d = qobject_cast<EntradaData *>(l.w)) {
        if (!d->valida())
            throw ErroConversao(
                QStringLiteral("'%1' não é uma data válida: informe a data como dd/mm/aaaa.").arg(d->displayText()));
        return d->vazia() ? QVariant() : QVariant(d->valor());
    }
    if (auto *k = qobject_cast<QCheckBox *>(l.w))
        return k->isChecked() ? l.marcado : l.desmarcado;
    QString t;
    if (auto *e = qobject_cast<QLineEdit *>(l.w))
        t = e->text();
    else if (auto *m = qobject_cast<QPlainTextEdit *>(l.w))
        t = m->toPlainText();
    // Text made only of spaces also counts as no value, whatever the field's type.
    if (t.trimmed().isEmpty())
        return {};
    if (c.decimal) {
        QString canonico;
        if (!Decimal::normaliza(t, canonico))
            throw ErroConversao(QStringLiteral("'%1' não é um valor válido para o campo %2.").arg(t, l.campo));
        return canonico;
    }
    // Integers lose surrounding spaces and are passed on as text: " 12 " becomes "12". Other text
    // keeps its spaces.
    return c.tipo == QMetaType::LongLong ? QVariant(t.trimmed()) : QVariant(t);
}

void VinculoCampos::grava()
{
    // Fields are set in binding order. An exception from valor ends the loop, with the fields
    // before it already set in the row, so the caller must handle a partly filled row.
    for (const Ligacao &l : std::as_const(m_ligacoes))
        m_ds.setValue(l.campo, valor(l));
}
