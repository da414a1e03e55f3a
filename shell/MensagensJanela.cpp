/*
 * Shows a message as a modal box and turns the button pressed into a Resposta. mostra creates the
 * box, has configura fill it in, runs it and maps the result by the same m.botoes that chose the
 * buttons, so the two branch chains must stay in step.
 */
#include "shell/MensagensJanela.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

QMessageBox::Icon iconeDe(Icone i)
{
    switch (i) {
    case Icone::Informacao: return QMessageBox::Information;
    case Icone::Aviso: return QMessageBox::Warning;
    case Icone::Erro: return QMessageBox::Critical;
    case Icone::Pergunta: return QMessageBox::Question;
    case Icone::Nenhum: break;
    }
    return QMessageBox::NoIcon;
}

// A message must never show under the wait cursor of a long step.
class CursorNormal {
public:
    CursorNormal() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~CursorNormal() { QApplication::restoreOverrideCursor(); }
};

} // namespace

QString MensagensJanela::textoExibido(const QString &texto)
{
    QString t = texto;
    // CR LF goes first: "a\r\nb" becomes "a\nb", while replacing the lone CR first would give
    // "a\n\nb".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void MensagensJanela::configura(QMessageBox &caixa, const Mensagem &m, Resposta padrao)
{
    caixa.setIcon(iconeDe(m.icone));
    // Plain text keeps Qt from reading a message that looks like HTML as markup.
    caixa.setTextFormat(Qt::PlainText);
    caixa.setText(textoExibido(m.texto));
    // A message without a caption of its own carries the application's title.
    caixa.setWindowTitle(m.titulo.isEmpty() ? QGuiApplication::applicationDisplayName() : m.titulo);
    if (m.botoes == Botoes::SimNao) {
        caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        caixa.setDefaultButton(padrao == Resposta::Sim ? QMessageBox::Yes : QMessageBox::No);
        // Esc or the close box answers No, whatever the default button is.
        caixa.setEscapeButton(QMessageBox::No);
    } else if (m.botoes == Botoes::SimNaoCancelar) {
        caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        caixa.setDefaultButton(padrao == Resposta::Sim   ? QMessageBox::Yes
                               : padrao == Resposta::Nao ? QMessageBox::No
                                                         : QMessageBox::Cancel);
        caixa.setEscapeButton(QMessageBox::Cancel);
    } else {
        caixa.setStandardButtons(QMessageBox::Ok);
        caixa.setDefaultButton(QMessageBox::Ok);
    }
}

Resposta MensagensJanela::mostra(const Mensagem &m, Resposta padrao)
{
    // The box belongs to the active window, which may be destroyed while exec() runs its event
    // loop; the QPointer then turns null and the delete below does nothing.
    QPointer<QMessageBox> caixa = new QMessageBox(QApplication::activeWindow());
    configura(*caixa, m, padrao);
    CursorNormal cursor;
    const int r = caixa->exec();
    delete caixa.data();
    if (m.botoes == Botoes::SimNao)
        return r == QMessageBox::Yes ? Resposta::Sim : Resposta::Nao;
    // Any result other than Yes or No counts as Cancelar.
    if (m.botoes == Botoes::SimNaoCancelar)
        return r == QMessageBox::Yes ? Resposta::Sim : r == QMessageBox::No ? Resposta::Nao : Resposta::Cancelar;
    return Resposta::Ok;
}
