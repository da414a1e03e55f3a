#pragma once

#include "data/Dataset.h"

#include <QDialog>
#include <QVariant>

class ConexaoBanco;
class GradeDataset;
class QPushButton;

// "Pesquisa Entidades": picks one entity of TABEMPRESA. The caller gives the
// query and shows the dialog modally; "Confirmar" or a double click on a row
// accepts it with that row's EMPRESA, "Cancelar" returns nothing.
class TFrmLocEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLocEmpresa(ConexaoBanco &cx, QWidget *parent = nullptr);
    ~TFrmLocEmpresa() override;

    // Reads the entities; raises ErroBanco.
    void consulta(const QString &sql);
    // EMPRESA of the chosen row after "Confirmar"; null otherwise.
    QVariant empresa() const { return m_empresa; }

    GradeDataset *grade() const { return m_grade; }
    QPushButton *btnConfirmar() const { return m_confirmar; }
    QPushButton *btnCancelar() const { return m_cancelar; }

private:
    void confirma();

    Dataset CdsEmpresa{QStringLiteral("CdsEmpresa")};
    GradeDataset *m_grade;
    QPushButton *m_confirmar;
    QPushButton *m_cancelar;
    QVariant m_empresa;
};
