#pragma once

#include <QVariant>
#include <QWidget>

class CicloEdicao;
class GradeDataset;
class QPushButton;
class ServicoMensagens;
class TDM;
namespace TabelasEmpenho {
struct Replicacao;
}

// "Classificações do Empenho": the court's history code (HISTO) and event
// (EVENTO_TCE) of each commitment, set in the grid, one by one or copied to
// the commitments of the same allocation. Opens as the main window's MDI
// child. In edit mode ("&Alterar") the history code may be typed in its
// cell, F2 picks it from the court's histories and F3 picks the event from
// TCE.FDB; every change stays pending until "&Confirmar" writes them all in
// one transaction, and "Cancela&r" drops them. Esc, the close box, "Sair"
// and another form taking its place ask "Deseja gravar as alterações?"
// first.
class TFrmEmpenho : public QWidget {
    Q_OBJECT
public:
    TFrmEmpenho(TDM &dm, ServicoMensagens &msg, QWidget *parent = nullptr);

    CicloEdicao *cicloEdicao() const { return m_ciclo; }
    GradeDataset *grade() const { return m_grade; }
    QPushButton *botaoAlterar() const { return m_alterar; }
    QPushButton *botaoConfirmar() const { return m_confirmar; }
    QPushButton *botaoFechar() const { return m_fechar; }

    // F2 and F3 in the grid; nothing in browse mode.
    void escolheHistorico();
    void escolheEvento();
    // "Fecha&r": closes the window in browse mode, cancels in edit mode.
    void fecha();
    // Esc: leaves the window, asking first about an edit in progress.
    void sai();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montaGrade();
    // Copies `valor` into `campo` of the commitments that `criterio` selects,
    // with the wait dialog; a failure half-way is reported once and leaves
    // the rows already changed pending.
    void replica(const QString &campo, const QVariant &valor, const TabelasEmpenho::Replicacao &criterio);
    bool pergunta(const QString &texto);

    TDM &m_dm;
    ServicoMensagens &m_msg;
    CicloEdicao *m_ciclo = nullptr;
    GradeDataset *m_grade = nullptr;
    QPushButton *m_alterar = nullptr;
    QPushButton *m_confirmar = nullptr;
    QPushButton *m_fechar = nullptr;
    bool m_lido = false;
};
