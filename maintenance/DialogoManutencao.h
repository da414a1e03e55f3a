#pragma once

#include <QDialog>
#include <QPointer>

class CicloEdicao;

// Base of the modal maintenance forms: Esc and the window's close box leave
// the form; in edit mode they first ask whether to save the pending changes
// (CicloEdicao::podeSair), so nothing typed is dropped without a word. Each form opens
// with the size and place it had the last time (Preferencias).
class DialogoManutencao : public QDialog {
    Q_OBJECT
public:
    explicit DialogoManutencao(QWidget *parent = nullptr);
    void setCiclo(CicloEdicao *ciclo);
    CicloEdicao *ciclo() const;

    void reject() override;

protected:
    // The first show gives the form its size and place of the last time.
    void showEvent(QShowEvent *e) override;

private:
    QPointer<CicloEdicao> m_ciclo;
    bool m_geometriaLembrada = false;
};
