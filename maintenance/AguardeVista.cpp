/*
 * Builds a small notice window and ties the application's wait cursor to its lifetime. The
 * constructor pushes an override cursor and the destructor pops one, so nested notices stay
 * balanced. Callers use exibe(), which hands over ownership.
 */
#include "maintenance/AguardeVista.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

TfrmAguardeVista::TfrmAguardeVista()
    : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFixedSize(400, 100);
    auto *moldura = new QFrame(this);
    moldura->setFrameShape(QFrame::Box);
    auto *externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    externo->addWidget(moldura);

    auto *titulo = new QLabel(QStringLiteral("Aguarde..."), moldura);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    fonte.setPointSizeF(fonte.pointSizeF() * 1.5);
    titulo->setFont(fonte);
    titulo->setAlignment(Qt::AlignCenter);
    m_mensagem = new QLabel(QStringLiteral("..."), moldura);
    m_mensagem->setAlignment(Qt::AlignCenter);

    auto *l = new QVBoxLayout(moldura);
    l->addWidget(titulo);
    l->addWidget(m_mensagem);

    if (QScreen *tela = QApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TfrmAguardeVista::~TfrmAguardeVista()
{
    QApplication::restoreOverrideCursor();
}

std::unique_ptr<TfrmAguardeVista> TfrmAguardeVista::exibe()
{
    auto aviso = std::make_unique<TfrmAguardeVista>();
    aviso->show();
    // The work that follows may keep the event loop from running, so the notice is painted now.
    // Clicks and keys stay queued, so no user action starts in the middle.
    aviso->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return aviso;
}
