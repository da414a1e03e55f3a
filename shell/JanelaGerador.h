#pragma once

#include "generator/Gerador.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ModeloLog;
class AbaPendencias;
class TDM;

// The picture of a progress line in each state (drawn, no image files).
QIcon IconeEstado(EstadoLinha estado);

// "Gerador de Arquivos (eContas)": the window in which the user picks the
// period, entity and folder and runs the generation. It owns the run
// (ExecucaoGeracao) and shows it through the ObservadorGeracao calls.
//
// A run keeps this window alive: closing it during a run cancels the run and
// the window closes once the run has returned; "Confirmar" does nothing while
// a run is going.
class JanelaGerador : public QWidget, public ObservadorGeracao {
    Q_OBJECT
public:
    explicit JanelaGerador(TDM &dm, QWidget *parent = nullptr);
    ~JanelaGerador() override;

    ExecucaoGeracao &gerador() { return *m_gerador; }
    bool emExecucao() const;

    // Fills "Entidade" from TABEMPRESA (done once, when first shown).
    void carregaEntidades();
    // What the user chose, as the run reads it.
    OpcoesGeracao opcoes() const;

    // Buttons.
    void confirma();        // "Confirmar"
    void fechaOuCancela();  // "Fecha&r" / "Cancela&r"
    void escolhePasta();    // the folder button
    void imprimeLog();      // "Imprimir": print preview of the error log
    // "Pendências": reads the list again for the chosen period and entity.
    void atualizaPendencias();
    // Opens the form that fixes a pending item or a log entry (double click
    // on either), then reads the list again.
    void abreCorrecao(const Correcao &correcao);

    // Controls (named as the users' manuals name them).
    QTabWidget *abas = nullptr;
    QWidget *abaGeracao = nullptr;
    QWidget *abaLog = nullptr;
    QComboBox *CbMes = nullptr;
    QCheckBox *ckretifica = nullptr;
    QComboBox *cbent = nullptr;
    QGroupBox *rgev = nullptr;
    QRadioButton *rbEvento9000 = nullptr;
    QRadioButton *rbEventoTce = nullptr;
    QLineEdit *EdDeclara = nullptr;
    QLineEdit *edtLocal = nullptr;
    QToolButton *btPasta = nullptr;
    QPushButton *btConfirmar = nullptr;
    QPushButton *btFechar = nullptr;
    QTreeWidget *lstArqs = nullptr;
    QProgressBar *p1 = nullptr;
    QProgressBar *p2 = nullptr;
    QTreeView *grdLog = nullptr; // one row per distinct problem, its entries below it
    QLabel *lbDetalheLog = nullptr; // the chosen row's description and hint, whole
    QPushButton *btImprimir = nullptr;
    ModeloLog *modeloLog = nullptr;
    AbaPendencias *abaPendencias = nullptr;

signals:
    // A run has returned (whatever its result).
    void geracaoTerminada(ExecucaoGeracao::Resultado resultado);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

    // ObservadorGeracao
    void linhaAberta(const QString &titulo) override;
    void linhaFechada(const QString &titulo, int registros, const QDate &data, EstadoLinha estado) override;
    void logAdicionado(const EntradaLog &e) override;
    void barraBlocos(int feitos, int total) override;
    void barraLinhas(int feitas, int total) override;
    void processaEventos() override;
    void pedePasta() override;
    void listaLimpa() override;
    void execucao(bool executando) override;
    void linhaInterrompida(const QString &titulo) override;
    bool substituiArquivo(const QString &conflito) override;

private:
    // The folder, period and entity of the last run, remembered per user.
    void lembraEscolhas();
    void guardaEscolhas() const;
    void montaTela();
    void montaAbaGeracao();
    QLayout *montaEscolhas();
    QLayout *montaBotoes();
    void montaListaArquivos();
    static QLayout *montaLegenda();
    void montaAbaLog();
    void ligaSinais();
    void periodoMudou();
    void fimDaExecucao(ExecucaoGeracao::Resultado r);
    void fechaJanela();
    static void ajustaBarra(QProgressBar *barra, int feitos, int total);

    TDM &m_dm;
    std::unique_ptr<ExecucaoGeracao> m_gerador;
    QTreeWidgetItem *m_linhaAtual = nullptr;
    bool m_linhaAberta = false;
    bool m_execucaoIniciada = false;
    bool m_cursorEspera = false;
    bool m_fecharAoTerminar = false;
    bool m_entidadesCarregadas = false;
    QElapsedTimer m_relogioP2;
    int m_totalP2 = -1;
};
