#include "maintenance/FrmCargos.h"

#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "data/TabelasCargos.h"
#include "generator/Cpf.h"
#include "maintenance/CicloEdicao.h"
#include "maintenance/EntradaData.h"
#include "maintenance/EntradaTelefone.h"
#include "maintenance/FrmRelaciona.h"
#include "maintenance/GradeDataset.h"
#include "maintenance/ModoEdicao.h"
#include "maintenance/NavegacaoEntradas.h"
#include "maintenance/VinculoCampos.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Title of the warnings and of the delete error, not the text of a button.
const QString Caption = QStringLiteral("OK");

// The inputs of a signatory, in the order the user fills them (tab order).
struct Entrada {
    const char *campo;
    const char *rotulo;
    int largura;          // characters the field holds
    const char *digitos;  // pattern for inputs that take digits only
};
// The `digitos` of a phone input (EntradaTelefone).
constexpr const char *Telefone = "telefone";
const Entrada Entradas[] = {
    {"CPF", "CPF", 11, "\\d{0,11}"},
    {"NOME", "Nome", 50, nullptr},
    {"CARGO", "Cargo", 30, nullptr},
    {"IDENTIDADE", "Identidade", 20, nullptr},
    {"ORGAOEMISSOR", "Org.Emissor", 20, nullptr},
    {"DATAEMISSAO", "Data Emissão", 0, nullptr},
    {"ENDERECO", "Endereço", 50, nullptr},
    {"BAIRRO", "Bairro", 20, nullptr},
    {"CIDADE", "Cidade", 20, nullptr},
    {"UF", "UF", 2, nullptr},
    {"CEP", "Cep", 8, "\\d{0,8}"},
    {"FONERESIDENCIAL", "Telef. Resid.", 10, Telefone},
    {"FONECOMERCIAL", "Telef. Comercial", 10, Telefone},
    {"CELULAR", "Celular", 10, Telefone},
    {"EMAIL", "Email", 100, nullptr},
};
// Inputs in the first column of the screen; the rest go to the second.
constexpr int EntradasPrimeiraColuna = 8;

} // namespace

TFrmCargos::TFrmCargos(TDM &dm, ServicoMensagens &msg, QWidget *parent)
    : DialogoManutencao(parent), m_dm(dm), m_msg(msg)
{
    setWindowTitle(QStringLiteral("Ordenadores e Contadores"));
    TabelasCargos::configuraCargos(CdsCargos, dm.Conexao);
    m_vinculo = new VinculoCampos(CdsCargos, this);

    m_grupoTipo = new QGroupBox(QStringLiteral("Tipo Função"), this);
    m_grupoTipo->setObjectName(QStringLiteral("rgTipo"));
    auto *layoutTipo = new QHBoxLayout(m_grupoTipo);
    m_tipo = new QButtonGroup(this);
    const std::pair<int, QString> tipos[] = {{1, QStringLiteral("Ordenador")}, {2, QStringLiteral("Contador")}};
    for (const auto &[id, texto] : tipos) {
        auto *r = new QRadioButton(texto, m_grupoTipo);
        r->setObjectName(QStringLiteral("rbTipo%1").arg(id));
        m_tipo->addButton(r, id);
        layoutTipo->addWidget(r);
    }
    layoutTipo->addStretch();

    auto *dados = new QWidget(this);
    montaEntradas(dados);

    m_grade = new GradeDataset(CdsCargos, this);
    m_grade->setObjectName(QStringLiteral("grdCargos"));
    m_grade->setColunas({{QStringLiteral("TIPO"), QStringLiteral("Tipo"), 50, true,
                          {{QStringLiteral("1"), QStringLiteral("Ordenador")}, {QStringLiteral("2"), QStringLiteral("Contador")}}},
                         {QStringLiteral("CPF"), QStringLiteral("CPF"), 110, true, {}, cpfPontuado},
                         {QStringLiteral("NOME"), QStringLiteral("Nome")}});
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(m_grade, &GradeDataset::linhaMudou, this, [this] {
        m_vinculo->carrega();
        mostraTipo();
    });

    montaBotoes();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grupoTipo);
    layout->addWidget(dados);
    layout->addWidget(m_grade, 1);
    auto *linhaBotoes = new QHBoxLayout;
    for (QPushButton *b : {m_incluir, m_alterar, m_excluir, m_confirmar, m_fechar})
        linhaBotoes->addWidget(b);
    linhaBotoes->addStretch();
    linhaBotoes->addWidget(m_relacionar);
    layout->addLayout(linhaBotoes);

    AtivaNavegacaoEntradas(this);
    resize(900, 640);
}

// The grid watches the table, which is a member: it goes first.
TFrmCargos::~TFrmCargos() { delete m_grade; }

void TFrmCargos::montaEntradas(QWidget *pai)
{
    auto *grade = new QGridLayout(pai);
    grade->setContentsMargins(0, 0, 0, 0);
    // An average letter: the form must fit a 1024-pixel screen with two columns of inputs.
    const int larguraLetra = fontMetrics().averageCharWidth();
    int n = 0;
    for (const Entrada &e : Entradas) {
        const QString campo = QString::fromLatin1(e.campo);
        QWidget *w;
        if (campo == QLatin1String("DATAEMISSAO")) {
            auto *d = new EntradaData(pai);
            d->setMensagens(&m_msg);
            m_vinculo->liga(d, campo);
            w = d;
        } else if (e.digitos == Telefone) {
            auto *l = new QLineEdit(pai);
            LigaTelefone(*m_vinculo, l, campo, QString::fromUtf8(e.rotulo), e.largura);
            l->setMinimumWidth(larguraLetra * (e.largura + 8));
            w = l;
        } else {
            auto *l = new QLineEdit(pai);
            l->setMaxLength(e.largura);
            // Wide enough for the whole value, up to the space of 40 letters
            // (a longer value scrolls inside its input).
            l->setMinimumWidth(larguraLetra * qMin(e.largura + 2, 40));
            if (e.digitos)
                l->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(e.digitos)), l));
            m_vinculo->liga(l, campo);
            w = l;
        }
        w->setObjectName(QStringLiteral("edt") + campo);
        auto *rotulo = new QLabel(QString::fromUtf8(e.rotulo), pai);
        rotulo->setBuddy(w);
        const int coluna = n < EntradasPrimeiraColuna ? 0 : 2;
        const int linha = n < EntradasPrimeiraColuna ? n : n - EntradasPrimeiraColuna;
        grade->addWidget(rotulo, linha, coluna);
        grade->addWidget(w, linha, coluna + 1, Qt::AlignLeft);
        ++n;
    }
    m_cpf = pai->findChild<QLineEdit *>(QStringLiteral("edtCPF"));
    m_nome = pai->findChild<QLineEdit *>(QStringLiteral("edtNOME"));
    // The state is typed in capitals whatever the keyboard gives.
    auto *uf = pai->findChild<QLineEdit *>(QStringLiteral("edtUF"));
    connect(uf, &QLineEdit::textEdited, uf, [uf](const QString &t) {
        const int cursor = uf->cursorPosition();
        uf->setText(t.toUpper());
        uf->setCursorPosition(cursor);
    });
}

void TFrmCargos::montaBotoes()
{
    auto botao = [this](const QString &texto, const QString &nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        return b;
    };
    m_incluir = botao(QStringLiteral("&Incluir"), QStringLiteral("btnIncluir"));
    m_alterar = botao(QStringLiteral("&Alterar"), QStringLiteral("btnAlterar"));
    m_excluir = botao(QStringLiteral("&Excluir"), QStringLiteral("btnExcluir"));
    m_confirmar = botao(QStringLiteral("&Confirmar"), QStringLiteral("btnConfirmar"));
    m_fechar = botao(QStringLiteral("Fecha&r"), QStringLiteral("btnFechar"));
    m_relacionar = botao(QStringLiteral("Re&lacionar Ordenador/Contador"), QStringLiteral("btnRelacionar"));

    m_ciclo = new CicloEdicao(this, m_dm, CdsCargos, m_msg);
    m_ciclo->setVinculo(m_vinculo);
    m_ciclo->setPrimeiraEntrada(m_cpf);
    m_ciclo->setMensagens(QStringLiteral("Erro ao gravar!!!"), QString());
    // "&Alterar" and "&Confirmar" are this form's own steps; the cycle keeps
    // the close button (close in browse mode, cancel in edit mode).
    m_ciclo->setBotoes(nullptr, nullptr, m_fechar);
    defineTag(m_confirmar, 2);
    m_confirmar->setEnabled(false);
    setCiclo(m_ciclo);
    connect(m_ciclo, &CicloEdicao::modoMudou, this, [this](bool edicao) {
        // Edit mode: the kind may be chosen and the close button cancels.
        // Browse mode: the kind shows the current row and cannot be changed.
        m_grupoTipo->setEnabled(edicao);
        if (edicao)
            m_fechar->setText(QStringLiteral("Cancelar&"));
        mostraTipo();
    });

    connect(m_incluir, &QPushButton::clicked, this, &TFrmCargos::inclui);
    connect(m_alterar, &QPushButton::clicked, this, &TFrmCargos::altera);
    connect(m_excluir, &QPushButton::clicked, this, &TFrmCargos::exclui);
    connect(m_confirmar, &QPushButton::clicked, this, &TFrmCargos::confirma);
    connect(m_relacionar, &QPushButton::clicked, this, &TFrmCargos::relaciona);
}

QWidget *TFrmCargos::entrada(const QString &campo) const
{
    // Object names carry the field in capitals, so "cpf" finds the same input as "CPF". An unknown
    // field gives a null pointer.
    return findChild<QWidget *>(QStringLiteral("edt") + campo.toUpper());
}

void TFrmCargos::showEvent(QShowEvent *e)
{
    DialogoManutencao::showEvent(e);
    // A spontaneous show comes from the window system, such as a minimised window being restored,
    // and must not read the table again in the middle of an edit.
    if (!e->spontaneous()) {
        m_ciclo->abre();
        mostraTipo();
    }
}

void TFrmCargos::mostraTipo()
{
    const bool temLinha = CdsCargos.isOpen() && !CdsCargos.isEmpty();
    // button() gives null for an id outside the group, so an unknown kind takes the same path as a
    // missing row.
    QAbstractButton *b = temLinha ? m_tipo->button(int(CdsCargos.value(QStringLiteral("TIPO")).toLongLong())) : nullptr;
    if (b) {
        b->setChecked(true);
    } else if (QAbstractButton *marcado = m_tipo->checkedButton()) {
        // No row, or a kind this form does not know: no choice shown.
        m_tipo->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, so exclusivity is off
        // around this step.
        marcado->setChecked(false);
        m_tipo->setExclusive(true);
    }
}

void TFrmCargos::inclui()
{
    // The callback gives the new row its starting values. Kind 1 makes "Ordenador" the initial
    // choice, which mostraTipo() then shows.
    m_ciclo->inclui([](Dataset &ds) {
        ds.setValue(QStringLiteral("CODIGO"), 0);
        ds.setValue(QStringLiteral("TIPO"), 1);
    });
    mostraTipo();
}

void TFrmCargos::altera()
{
    // The focus moves only if the cycle reports that the edit began.
    if (m_ciclo->altera())
        m_cpf->setFocus();
}

void TFrmCargos::exclui()
{
    if (!CdsCargos.isOpen() || CdsCargos.isEmpty()) {
        m_msg.mostra(QStringLiteral("Não existem registros para excluir!!!"), QStringLiteral("Informação"),
                     Icone::Informacao);
        return;
    }
    if (temRelacoes()) {
        m_vinculo->carrega();   // the row the message is about
        mostraTipo();
        return;
    }
    if (m_msg.mostra(QStringLiteral("Deseja realmente excluir o registro?"), QStringLiteral("Confirmação"),
                     Icone::Pergunta, Botoes::SimNao, Resposta::Nao)
        != Resposta::Sim)
        return;
    const int linha = CdsCargos.recNo();
    bool excluiu = false;
    try {
        CdsCargos.remove();
        excluiu = m_dm.salva(CdsCargos);
    } catch (const Erro &) {
        // salva has rolled back; the row comes back below.
    }
    if (!excluiu) {
        // The refused row is shown again, where it was.
        CdsCargos.cancelUpdates();
        CdsCargos.setRecNo(linha);
        const int coluna = m_grade->currentIndex().isValid() ? m_grade->currentIndex().column()
                                                             : m_grade->colunaDoCampo(QStringLiteral("CPF"));
        m_grade->setCurrentIndex(m_grade->model()->index(CdsCargos.recNo(), coluna));
    }
    m_vinculo->carrega();
    mostraTipo();
    if (!excluiu)
        m_msg.mostra(QStringLiteral("Erro ao Excluir!!!"), QStringLiteral("Erro"), Icone::Erro);
}

// A signatory with relations is not deleted: the relations name him in the
// period files. Says so, and where to undo them; nothing is offered here.
bool TFrmCargos::temRelacoes()
{
    int relacoes = 0;
    try {
        relacoes = TabelasCargos::relacoesDoCargo(m_dm, CdsCargos.asInteger(QStringLiteral("CODIGO")));
    } catch (const Erro &e) {
        m_msg.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
        return true;
    }
    if (relacoes == 0)
        return false;
    m_msg.mostra(QStringLiteral("%1 tem %2 relacionamento(s) com entidades e não pode ser excluído(a). Exclua antes "
                                "os relacionamentos em \"Relacionar Ordenador/Contador\".")
                     .arg(CdsCargos.asString(QStringLiteral("NOME")).trimmed())
                     .arg(relacoes),
                 QStringLiteral("Atenção"), Icone::Aviso);
    return true;
}

// A CPF belongs to one signatory only.
bool TFrmCargos::cpfDeOutro(const QString &cpf)
{
    QString outro;
    try {
        const qlonglong codigo = CdsCargos.isNull(QStringLiteral("CODIGO")) ? 0 : CdsCargos.asInteger(QStringLiteral("CODIGO"));
        outro = TabelasCargos::outroComCpf(m_dm, cpf, codigo);
    } catch (const Erro &e) {
        m_msg.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
        return true;
    }
    if (outro.isEmpty())
        return false;
    aviso(QStringLiteral("CPF já cadastrado para %1!!!").arg(outro), m_cpf);
    return true;
}

// The focus moves after the message is answered, leaving the user in the input to correct.
void TFrmCargos::aviso(const QString &texto, QWidget *foco)
{
    m_msg.mostra(texto, Caption, Icone::Aviso);
    foco->setFocus();
}

void TFrmCargos::confirma()
{
    const QString cpf = m_cpf->text().trimmed();
    if (cpf.isEmpty())
        return aviso(QStringLiteral("CPF não pode ser vazio!!!"), m_cpf);
    if (!cpfValido(cpf))
        return aviso(QStringLiteral("CPF Inválido!!!"), m_cpf);
    if (m_nome->text().trimmed().isEmpty())
        return aviso(QStringLiteral("Nome não pode ser vazio!!!"), m_nome);
    if (cpfDeOutro(cpf))
        return;
    try {
        // The kind is not a bound input: it reaches the row here, also on a
        // second try after a failed confirm (which has posted the row).
        if (CdsCargos.state() == Dataset::Estado::Navegando)
            CdsCargos.edit();
        CdsCargos.setValue(QStringLiteral("TIPO"), m_tipo->checkedId() == 2 ? 2 : 1);
    } catch (const Erro &e) {
        m_msg.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
        return;
    }
    m_ciclo->confirma();
}

void TFrmCargos::relaciona()
{
    // exec() blocks until the relation form closes; the table of this form is not read again
    // afterwards.
    TFrmRelaciona relacao(m_dm, m_msg, this);
    relacao.exec();
}
