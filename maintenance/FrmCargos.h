#pragma once

#include "data/Dataset.h"
#include "maintenance/CicloEdicao.h"  // DialogoManutencao keeps a QPointer to it
#include "maintenance/DialogoManutencao.h"

class GradeDataset;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class ServicoMensagens;
class TDM;
class VinculoCampos;

// "Ordenadores e Contadores": the signatories (authorising officers and
// accountants) of TCMPA_CARGOS that record 010 and the signatory CPFs of
// the entries read. Browse and edit mode with "&Incluir", "&Alterar",
// "&Excluir" and "&Confirmar"; the relation of each signatory to entities
// and periods is kept in the form opened by "Relacionar Ordenador/Contador".
class TFrmCargos : public DialogoManutencao {
    Q_OBJECT
public:
    TFrmCargos(TDM &dm, ServicoMensagens &msg, QWidget *parent = nullptr);
    ~TFrmCargos() override;

    Dataset &tabela() { return CdsCargos; }
    CicloEdicao *cicloEdicao() const { return m_ciclo; }
    GradeDataset *grade() const { return m_grade; }
    QGroupBox *grupoTipo() const { return m_grupoTipo; }
    QButtonGroup *tipoFuncao() const { return m_tipo; }
    // The input bound to a field of TCMPA_CARGOS ("CPF", "NOME", ...).
    QWidget *entrada(const QString &campo) const;

    void inclui();
    void altera();
    void exclui();
    void confirma();
    void relaciona();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void montaEntradas(QWidget *pai);
    void montaBotoes();
    void mostraTipo();
    void aviso(const QString &texto, QWidget *foco);
    bool temRelacoes();
    bool cpfDeOutro(const QString &cpf);

    TDM &m_dm;
    ServicoMensagens &m_msg;
    Dataset CdsCargos{QStringLiteral("CdsCargos")};
    VinculoCampos *m_vinculo = nullptr;
    CicloEdicao *m_ciclo = nullptr;
    GradeDataset *m_grade = nullptr;
    QGroupBox *m_grupoTipo = nullptr;
    QButtonGroup *m_tipo = nullptr;
    QLineEdit *m_cpf = nullptr;
    QLineEdit *m_nome = nullptr;
    QPushButton *m_incluir = nullptr;
    QPushButton *m_alterar = nullptr;
    QPushButton *m_excluir = nullptr;
    QPushButton *m_confirmar = nullptr;
    QPushButton *m_fechar = nullptr;
    QPushButton *m_relacionar = nullptr;
};
