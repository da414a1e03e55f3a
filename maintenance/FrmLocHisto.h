#pragma once

#include "data/Dataset.h"

#include <QDialog>
#include <QVariant>

class GradeDataset;
class QLineEdit;
class QPushButton;
class ServicoMensagens;
class TDM;

// "Pesquisa de Históricos": picks one of the court's history codes (DESHIS
// from 11000 up, only those TCMPA_HISTO.XML holds), filtered by code or by a
// part of the description (with both filled only the description applies). A double click on a row, Enter
// on it or "&Confirmar" accepts it; "Fecha&r" cancels.
class TFrmLocHisto : public QDialog {
    Q_OBJECT
public:
    TFrmLocHisto(TDM &dm, ServicoMensagens &msg, QWidget *parent = nullptr);
    ~TFrmLocHisto() override;

    Dataset &tabela() { return m_historicos; }
    GradeDataset *grade() const { return m_grade; }
    QLineEdit *codigo() const { return m_codigo; }
    QLineEdit *descricao() const { return m_descricao; }
    QPushButton *botaoFiltrar() const { return m_filtrar; }

    // The HISTO of the chosen row; null when there is none.
    QVariant historicoEscolhido() const;

    void filtra();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    TDM &m_dm;
    ServicoMensagens &m_msg;
    Dataset m_historicos{QStringLiteral("CdsLocHisto")};
    GradeDataset *m_grade = nullptr;
    QLineEdit *m_codigo = nullptr;
    QLineEdit *m_descricao = nullptr;
    QPushButton *m_filtrar = nullptr;
};
