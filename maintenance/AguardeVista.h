#pragma once

#include <QWidget>
#include <memory>

class QLabel;

// The small "Aguarde..." notice shown during long operations: borderless,
// 400x100, centred on the screen. While it exists the mouse shows the wait
// cursor; destroying it (also when the work failed) restores the cursor.
// Hold it in a std::unique_ptr for the length of the work.
class TfrmAguardeVista : public QWidget {
    Q_OBJECT
public:
    // No parent: the owner of the unique_ptr alone decides when it goes.
    TfrmAguardeVista();
    ~TfrmAguardeVista() override;

    // Creates the notice and shows it at once (non-modal), painted.
    static std::unique_ptr<TfrmAguardeVista> exibe();

    QLabel *lblMensagem() const { return m_mensagem; }

private:
    QLabel *m_mensagem;
};
