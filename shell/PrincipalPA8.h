#pragma once

#include <QLabel>
#include <QMainWindow>

class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QToolBox;
class QPushButton;
class QToolButton;
class ServicoMensagens;
class TDM;
class JanelaGerador;
class JanelaArquivo;

// The maker's web site, opened by the logo and the labels under the
// navigation column.
inline constexpr const char *EnderecoFabricante = "https://www.quorvane.com.br";

// A status-bar text that scrolls from right to left.
class LetreiroRolante : public QLabel {
    Q_OBJECT
public:
    explicit LetreiroRolante(const QString &texto, QWidget *parent = nullptr);
    QString textoCompleto() const { return m_texto; }

private:
    void avanca();
    QString m_texto;
    int m_posicao = 0;
    QTimer *m_timer;
};

// A label that acts as a link: pointing-hand cursor, click emits clicado().
class RotuloLink : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicado();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

// The main window: an MDI frame with the navigation column, the top banner
// with the exit button, and the status bar. At most one child window (the
// generator) lives in it at a time.
class TFrmPrincipalPA8 : public QMainWindow {
    Q_OBJECT
public:
    TFrmPrincipalPA8(TDM &dm, ServicoMensagens &msg, QWidget *parent = nullptr);
    ~TFrmPrincipalPA8() override;

    // The show step (connection and database checks). Runs once; the first
    // show runs it from the event loop. False when the module must end.
    bool passoExibicao();

    // Navigation.
    void abreGerador();   // "Gerador TXT"
    // "Abrir Arquivo": asks for a period file and opens it in the viewer.
    void escolheArquivo();
    // Opens a period file in the viewer as the MDI child; nullptr when it
    // could not be read (a message has been shown) or a run is going on.
    JanelaArquivo *abreArquivo(const QString &arquivo);
    void sair();          // the exit button
    // Closes without the question (the program was asked to end from
    // outside); a run in progress is cancelled first.
    void encerraSemPerguntar();
    void abreMunicipio(); // "Cód.Municipio"
    void abreEntidades(); // "Entidades", after the checks of the organ file and the municipality code
    void abreUnidadeOrc(); // "Unidade Orçam." (hidden), after the same checks
    void abreEmpenho();   // "Empenho"
    void abreCargos();    // "Cargos"
    void abreLicitacoes(); // "Lanç. Manual" > "1 - Licitações"

    // The navigation buttons by caption ("Entidades", "Lanç. Manual"...).
    QPushButton *botaoNavegacao(const QString &texto) const;

    QMdiArea *areaMdi() const { return m_mdi; }
    QMdiSubWindow *filhoAtual() const;
    JanelaGerador *geradorAtual() const;
    JanelaArquivo *arquivoAtual() const;

    // Status bar panes, left to right.
    enum Painel { Letreiro, Exercicio, Relogio, Data, Versao, Cliente, NumPaineis };
    QString textoPainel(Painel p) const;

    QToolBox *barraGrupos() const { return m_grupos; }
    QToolButton *botaoSair() const { return m_btSair; }

signals:
    // The module must end (code 0: the user asked; 1: start-up refused).
    void encerra(int codigo);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void montaNavegacao(QWidget *coluna);
    void atualizaRelogio();
    // False when the child refused to close (an edit kept by "Cancelar").
    bool fechaFilhoAtual();
    bool fechaFilho(QMdiSubWindow *filho);
    QMdiSubWindow *subjanelaGerador() const;
    void indisponivel();
    bool podeAbrirOrgaos();

    TDM &m_dm;
    ServicoMensagens &m_msg;
    QMdiArea *m_mdi = nullptr;
    QToolBox *m_grupos = nullptr;
    QToolButton *m_btSair = nullptr;
    QLabel *m_paineis[NumPaineis] = {};
    QTimer *m_relogio = nullptr;
    bool m_exibicaoFeita = false;
    bool m_fecharDepoisDaGeracao = false;
    bool m_saidaConfirmada = false;
};
