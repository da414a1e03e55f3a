/*
 * Two inputs that convert between the text on screen and the value kept, through valor() and
 * mostra(). EntradaNumLic keeps a text of fixed positions, while EntradaDecimal works on strings
 * alone: le() checks the typed amount and makes it canonical, and formata() turns canonical text
 * back into the form shown.
 */
#include "maintenance/EntradasLicitacao.h"

#include "config/Erro.h"
#include "data/Decimal.h"
#include "maintenance/EntradaData.h"

#include <QFocusEvent>

#include <QRegularExpression>
#include <QRegularExpressionValidator>

// --- EntradaNumLic

EntradaNumLic::EntradaNumLic(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("9999/99;_"));
}

QString EntradaNumLic::valorDoTexto(const QString &exibido)
{
    QString v = exibido;
    // Free positions become blanks instead of being removed, so the digits keep their places and
    // the value stays seven characters long.
    v.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Only the "/" and blanks: nothing was typed.
    if (QString(v).remove(QLatin1Char('/')).trimmed().isEmpty())
        return {};
    return v;
}

QVariant EntradaNumLic::valor() const
{
    const QString v = valorDoTexto(displayText());
    return v.isEmpty() ? QVariant() : QVariant(v);
}

void EntradaNumLic::mostra(const QVariant &valor)
{
    // The mask places the stored characters position by position; a blank
    // stays an empty position.
    setText(valor.isNull() ? QString() : valor.toString());
    // setText() leaves the cursor at the end, so an input that already has the focus needs its
    // entry position again.
    if (hasFocus())
        CursorAoEntrar(this);
}

void EntradaNumLic::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (e->reason() != Qt::MouseFocusReason && e->reason() != Qt::PopupFocusReason)
        CursorAoEntrar(this);
}

void EntradaNumLic::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    CursorNaPrimeiraLivre(this);
}

// --- EntradaDecimal

EntradaDecimal::EntradaDecimal(QWidget *parent, int casas, int digitosInteiros)
    : QLineEdit(parent), m_casas(casas), m_digitos(digitosInteiros)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // This filter is loose and lets "1.2.3" be typed; the grouping and the sizes are checked in
    // le().
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*(,[0-9]*)?")), this));
    // Leaving the input shows the amount as it will be kept.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // Text that le() refuses stays as typed, for valor() to report.
        QString c;
        if (le(text(), m_casas, m_digitos, &c))
            setText(formata(c, m_casas));
    });
}

bool EntradaDecimal::le(const QString &texto, int casas, int digitosInteiros, QString *canonico)
{
    // The integer part is either grouped in threes or plain digits: "1.234,5" and "1234,5" match,
    // "12.34" and ",50" do not. Capture 1 holds the integer part and capture 4 the decimals
    // without the comma.
    static const QRegularExpression formato(QStringLiteral("^(\\d{1,3}(\\.\\d{3})+|\\d+)(,(\\d*))?$"));
    const QString t = texto.trimmed();
    const auto m = formato.match(t);
    if (!m.hasMatch())
        return false;
    QString inteiros = m.captured(1).remove(QLatin1Char('.'));
    const QString fracao = m.captured(4);
    if (fracao.size() > casas)
        return false;
    // Leading zeros go before the size check, so they do not count as integer digits. One digit
    // stays: "000,5" keeps "0".
    while (inteiros.size() > 1 && inteiros.startsWith(QLatin1Char('0')))
        inteiros.remove(0, 1);
    if (inteiros.size() > digitosInteiros)
        return false;
    QString numero = inteiros;
    // With two places, "1.234,5" is "1234" by now and gains ".50".
    if (casas > 0)
        numero += QLatin1Char('.') + fracao.leftJustified(casas, QLatin1Char('0'));
    return Decimal::normaliza(numero, *canonico);
}

QString EntradaDecimal::formata(const QString &canonico, int casas)
{
    // Always `casas` places: "1234.5" -> "1.234,50".
    QString t = canonico.trimmed();
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    const qsizetype temos = ponto < 0 ? 0 : t.size() - ponto - 1;
    // The point is added first so that the zeros below become decimals: "12" turns into "12." and
    // then "12.00".
    if (casas > 0 && ponto < 0)
        t += QLatin1Char('.');
    if (temos < casas)
        t += QString(casas - temos, QLatin1Char('0'));
    return Decimal::formataBrasileiro(t);
}

QVariant EntradaDecimal::valor() const
{
    if (text().trimmed().isEmpty())
        return {};
    QString c;
    if (!le(text(), m_casas, m_digitos, &c))
        throw ErroConversao(QStringLiteral("'%1' não é um valor válido: informe o valor como 1.234,56.").arg(text()));
    return c;
}

void EntradaDecimal::mostra(const QVariant &valor)
{
    setText(valor.isNull() || valor.toString().trimmed().isEmpty() ? QString() : formata(valor.toString(), m_casas));
}
