#pragma once

#include "data/Dataset.h"

#include <QDialog>
#include <functional>

class EntradaData;
class Erro;
class GradeDataset;
class QButtonGroup;
class QLabel;
class QPushButton;
class QLineEdit;
class QToolButton;
class ServicoMensagens;
class TDM;

// "Relacionamento Unid. Gestora x Ordenadores e Contadores": relates a
// signatory to an entity for one period kind, with the dates of office. No
// modes: every add and delete is committed at once, and the inputs keep their
// values so several signatories can be related in a row.
class TFrmRelaciona : public QDialog {
    Q_OBJECT
public:
    TFrmRelaciona(TDM &dm, ServicoMensagens &msg, QWidget *parent = nullptr);
    ~TFrmRelaciona() override;

    // The inputs and buttons, for the tests and the pictures.
    GradeDataset *grdCargos() const { return m_grdCargos; }
    GradeDataset *grdRelacoes() const { return m_grdRelacoes; }
    QButtonGroup *tipoBalancete() const { return m_tipo; }
    QLineEdit *edtEntidade() const { return m_entidade; }
    QToolButton *btnLocEntidade() const { return m_locEntidade; }
    EntradaData *edtInicio() const { return m_inicio; }
    EntradaData *edtFim() const { return m_fim; }
    QToolButton *btnIncluir() const { return m_incluir; }
    QToolButton *btnExcluir() const { return m_excluir; }
    QPushButton *btnFechar() const { return m_fechar; }
    // What the last add or delete did ("Relacionamento incluído: ...").
    QLabel *lblSituacao() const { return m_situacao; }

    // Reads the three tables again (done on showing).
    bool abreTabelas();
    // The entity lookup, as its button does.
    void localizaEntidade();
    void incluiRelacao();
    void excluiRelacao();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montaTela();
    void escolheTipo(int quadr);
    void verificaEntidade();
    bool validaInclusao();
    bool entidadeExiste();
    bool relacaoRepetida(int empresa);
    bool confirmaExclusao();
    void aviso(const QString &texto, QWidget *foco = nullptr);
    void erroBanco(const Erro &erro);
    // Reads the relations again and puts the grid on the row `escolhe`
    // returns true for, else on row `linha` (or the last one): an add or a
    // delete keeps the user where he was.
    void releRelacoes(const std::function<bool(const Dataset &)> &escolhe, int linha);
    void informa(const QString &texto);
    QString descreveRelacao(const Dataset &ds) const;

    TDM &m_dm;
    ServicoMensagens &m_msg;
    Dataset CdsListaCargos{QStringLiteral("CdsListaCargos")};
    Dataset CdsRelacoes{QStringLiteral("CdsRelacoes")};
    Dataset CdsInsereRelacao{QStringLiteral("CdsInsereRelacao")};

    GradeDataset *m_grdCargos = nullptr;
    GradeDataset *m_grdRelacoes = nullptr;
    QButtonGroup *m_tipo = nullptr;
    QLineEdit *m_entidade = nullptr;
    QToolButton *m_locEntidade = nullptr;
    EntradaData *m_inicio = nullptr;
    EntradaData *m_fim = nullptr;
    QToolButton *m_incluir = nullptr;
    QToolButton *m_excluir = nullptr;
    QPushButton *m_fechar = nullptr;
    QLabel *m_situacao = nullptr;
    // The entity text already told "Entidade não Cadastrada!".
    QString m_entidadeAvisada;
};
