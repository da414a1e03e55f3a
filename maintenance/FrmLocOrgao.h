#pragma once

#include "data/Dataset.h"

#include <QDialog>
#include <QVariant>
#include <optional>

class GradeDataset;
class QPushButton;
class ServicoMensagens;
class TDM;

// "Pesquisa Orgãos": the court's organs of the user's municipality, read from
// "TCMPA_ORGAO.XML" in the TABDEF folder, to pick the code of an entity or of
// a budget unit. "&Confirmar" or a double click on a row accepts; "Fecha&r"
// closes without a choice.
class TFrmLocOrgao : public QDialog {
    Q_OBJECT
public:
    TFrmLocOrgao(TDM &dm, ServicoMensagens &msg, QWidget *parent = nullptr);
    ~TFrmLocOrgao() override;

    // Loads the organ file and keeps the organs of the municipality's
    // COD_MUNIC. False after one error message naming the file.
    bool carrega();
    // CODORGAO of the current row; null when the list is empty.
    QVariant codigoEscolhido() const;

    // Loads, shows modally and returns the chosen code (null for an empty
    // list), or nothing when the user closed it or the file could not be read.
    static std::optional<QVariant> escolhe(TDM &dm, ServicoMensagens &msg, QWidget *parent);

    Dataset &orgaos() { return m_orgaos; }
    GradeDataset *grade() const { return m_grade; }
    QPushButton *btConfirmar = nullptr;
    QPushButton *btFechar = nullptr;

private:
    TDM &m_dm;
    ServicoMensagens &m_msg;
    Dataset m_orgaos{QStringLiteral("CdsOrgaos")};
    GradeDataset *m_grade;
};
