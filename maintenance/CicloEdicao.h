#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class Dataset;
class GradeDataset;
class QAbstractButton;
class QWidget;
class ServicoMensagens;
class TDM;
class VinculoCampos;

// The edit cycle of a maintenance form over one table of the accounting
// database: browse mode, "Alterar" (or "Incluir") into edit mode, then
// "Confirmar" or "Fecha&r"/"Cancela&r" back to browse mode.
//
// Confirm writes every pending change inside the data module's one explicit
// transaction (TDM::salva): when any row fails, everything rolls back, the
// form's error message is shown and the form stays in edit mode with all its
// changes still pending; a row another workstation changed meanwhile is
// told field by field and shown with the stored values under the form's own
// changes, ready to be confirmed again. Cancel drops the pending changes and reads the table
// again. Every database error is shown through the message service; nothing
// here throws.
//
// Once setBotoes() has run, the buttons' clicks call altera(), confirma() and
// fecha(); forms with more steps (F2 lookups, "Incluir", "Excluir") call the
// public steps themselves and follow modoMudou().
class CicloEdicao : public QObject {
    Q_OBJECT
public:
    CicloEdicao(QWidget *form, TDM &dm, Dataset &ds, ServicoMensagens &msg);

    // "Confirmar" gets tag 2 (see ModoEdicao.h). Any of the three may be null.
    void setBotoes(QAbstractButton *alterar, QAbstractButton *confirmar, QAbstractButton *fechar);
    // Messages of confirm: failure (caption "Erro") and success (caption "OK";
    // none when empty).
    void setMensagens(const QString &erro, const QString &sucesso);
    // A form that edits in its grid: edit mode re-enables the grid, switches
    // its in-place editing on and focuses it; browse mode switches it off.
    void setGrade(GradeDataset *grade);
    // Data-aware inputs: shown after every read, written to the row before posting.
    void setVinculo(VinculoCampos *vinculo);
    // Focused on entering edit mode (forms without a grid editor).
    void setPrimeiraEntrada(QWidget *w);

    Dataset &dataset() const { return m_ds; }
    TDM &dm() const { return m_dm; }
    bool emEdicao() const { return m_edicao; }

    // On showing: browse mode, the table closed and read again. False (after
    // the message) when the table cannot be read.
    bool abre();
    // "Alterar": "Não existem registros para alterar!!!" on an empty table;
    // otherwise edit mode with the current row being edited.
    bool altera();
    // "Incluir": edit mode with a new row, filled by `iniciais` when given.
    bool inclui(const std::function<void(Dataset &)> &iniciais = {});
    // "Confirmar": true when everything was written (browse mode again).
    bool confirma();
    // Leaves edit mode dropping the pending changes.
    void cancela();
    // The close button: closes the form in browse mode, cancels in edit mode.
    void fecha();
    // Leaving the form by any other way (Esc, the close box, another form,
    // "Sair"): in edit mode asks "Deseja gravar as alterações?". "Sim"
    // confirms as the form's "Confirmar" does (a failed save keeps the form),
    // "Não" drops the changes, "Cancelar" keeps the form and the edit. True
    // when the form may go.
    bool podeSair();

    // The mode switch with the buttons and the grid, without touching the table.
    void modoEdicao();
    void modoNavegacao();

signals:
    void modoMudou(bool edicao);

private:
    bool releTabela();
    void erro(const QString &texto);
    void avisaConflito();
    QAbstractButton *botaoConfirmar() const;
    QString rotuloDoCampo(const QString &campo) const;

    QWidget *m_form;
    TDM &m_dm;
    Dataset &m_ds;
    ServicoMensagens &m_msg;
    QPointer<QAbstractButton> m_alterar, m_confirmar, m_fechar;
    QPointer<GradeDataset> m_grade;
    QPointer<VinculoCampos> m_vinculo;
    QPointer<QWidget> m_primeira;
    QString m_erroConfirma, m_sucessoConfirma;
    bool m_edicao = false;
};
