#pragma once

#include "maintenance/DialogoManutencao.h"

#include <QStringList>

class CicloEdicao;
class Dataset;
class EntradaDecimal;
class EntradaNumLic;
class GradeDataset;
class QComboBox;
class EntradaData;
class QLineEdit;
class QPushButton;
class ServicoMensagens;
class TDM;
class VinculoCampos;

// "Lançamento Manual de Licitações": the bids typed by hand (TCMPA_LICITACAO)
// that the commitment entries of record 100 carry, matched by the number in
// the commitment's process number. Browse and edit mode with "Incluir",
// "Alterar", "Excluir", "Confirmar" and "Fechar"; nothing reaches the
// database before "Confirmar" (or the confirmed "Excluir").
class TFrmLicitacao : public DialogoManutencao {
    Q_OBJECT
public:
    TFrmLicitacao(TDM &dm, ServicoMensagens &msg, QWidget *parent = nullptr);

    // The items of the four coded lists, in list order; each is stored whole
    // and its leading digits are the court's code.
    static const QStringList &Modalidades();
    static const QStringList &TiposLicitacao();
    static const QStringList &TiposApuracao();
    static const QStringList &TiposPublicacao();

    Dataset &tabela() const;
    CicloEdicao *cicloEdicao() const { return m_ciclo; }
    GradeDataset *grade() const { return m_grade; }
    // The input bound to a field of TCMPA_LICITACAO ("NUMLIC", "MODALIDADE"...).
    QWidget *entrada(const QString &campo) const;
    // "Incluir", "Alterar", "Excluir", "Confirmar" or "Fechar" (also while captioned "Cancelar").
    QPushButton *botao(const QString &nome) const;

    void inclui();
    void exclui();
    void confirma();
    // Leaving "Num.Lic.": warns when another bid has the typed number.
    void verificaNumero();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montaEntradas(QWidget *pai);
    void montaBotoes(QWidget *pai);
    void montaGrade();

    TDM &m_dm;
    ServicoMensagens &m_msg;
    VinculoCampos *m_vinculo = nullptr;
    CicloEdicao *m_ciclo = nullptr;
    GradeDataset *m_grade = nullptr;
    EntradaNumLic *m_numero = nullptr;
    EntradaDecimal *m_valor = nullptr;
    // The number last warned about, so that leaving the input again (to
    // press "Confirmar") does not warn again and the warning never blocks.
    QString m_numeroAvisado;
};
