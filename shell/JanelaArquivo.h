#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTableWidget;
class FiltroLinhasArquivo;
class ModeloLinhasArquivo;
class ServicoMensagens;

// "Arquivo do Período": a period file opened for reading, line by line and
// field by field. The lines are listed with their record type, counter and
// accounting sequence; the selected line's fields are shown with their
// number, name, positions, the text as written and the value as read. The
// file is checked on opening and the findings are marked on their lines and
// fields. A filter by record type, a search and "only lines with findings"
// narrow the list.
class JanelaArquivo : public QWidget {
    Q_OBJECT
public:
    explicit JanelaArquivo(ServicoMensagens &msg, QWidget *parent = nullptr);

    // Reads and checks the file. False, after a message, when it cannot be read.
    bool abre(const QString &arquivo);
    QString arquivo() const { return m_arquivo; }

    // Controls.
    QLabel *lbArquivo = nullptr;
    QLabel *lbResumo = nullptr;
    QComboBox *cbTipo = nullptr;
    QLineEdit *edPesquisa = nullptr;
    QCheckBox *ckSoAchados = nullptr;
    QTableView *grdLinhas = nullptr;
    QTableWidget *grdCampos = nullptr;
    QLabel *lbAchadosLinha = nullptr;

    enum ColunaCampo { CampoNumero, CampoNome, CampoPosicoes, CampoEscrito, CampoLido, NumColunasCampo };

    // Shows the fields of a line of the file (index from 0).
    void mostraLinha(int indice);

private:
    void montaTela();
    void selecaoMudou();

    ServicoMensagens &m_msg;
    QString m_arquivo;
    ModeloLinhasArquivo *m_modelo = nullptr;
    FiltroLinhasArquivo *m_filtro = nullptr;
};
