/*
 * Converts phone numbers between what is typed, the bare digits kept in the row and the punctuated
 * form shown. LigaTelefone registers two functions with the binding: one formats the stored value
 * for the input, the other reduces the text to digits and throws ErroConversao when there are too
 * many.
 */
#include "maintenance/EntradaTelefone.h"

#include "config/Erro.h"
#include "maintenance/VinculoCampos.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVariant>

// Accepts ASCII digits only, where QChar::isDigit() would also let in digits of other scripts.
QString DigitosTelefone(const QString &texto)
{
    QString d;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            d += c;
    return d;
}

QString TelefoneFormatado(const QString &digitos)
{
    // Digits are extracted again, so punctuated input works too; a length outside 8 to 11 comes
    // back as plain digits.
    const QString d = DigitosTelefone(digitos);
    if (d.size() < 8 || d.size() > 11)
        return d;
    // 8 or 9 digits are the number alone; 10 or 11 begin with the area code.
    const qsizetype numero = d.size() >= 10 ? d.size() - 2 : d.size();
    // "94991234567" has 11 digits: local is "991234567", comTraco "99123-4567" and the result
    // "(94) 99123-4567".
    const QString local = d.right(numero);
    const QString comTraco = local.left(numero - 4) + QLatin1Char('-') + local.right(4);
    return d.size() >= 10 ? QStringLiteral("(%1) %2").arg(d.left(2), comTraco) : comTraco;
}

void LigaTelefone(VinculoCampos &vinculo, QLineEdit *entrada, const QString &campo, const QString &rotulo,
                  int digitos)
{
    // Room for the punctuation people type, and for one digit too many so
    // that it is refused with a message instead of vanishing.
    entrada->setMaxLength(digitos + 7);
    entrada->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9()\\-. ]*")), entrada));
    vinculo.liga(
        entrada, campo,
        [entrada](const QVariant &v) { entrada->setText(v.isNull() ? QString() : TelefoneFormatado(v.toString())); },
        [entrada, rotulo, digitos]() -> QVariant {
            const QString d = DigitosTelefone(entrada->text());
            // No digits gives a null QVariant rather than an empty string, even if punctuation was
            // typed.
            if (d.isEmpty())
                return {};
            if (d.size() > digitos)
                throw ErroConversao(QStringLiteral("%1: \"%2\" tem %3 dígitos, e o campo guarda %4 (DDD e número de 8 "
                                                   "dígitos, ou celular de 9 dígitos sem o DDD).")
                                        .arg(rotulo, entrada->text().trimmed())
                                        .arg(d.size())
                                        .arg(digitos));
            return d;
        });
}
