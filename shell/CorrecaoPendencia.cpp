#include "shell/CorrecaoPendencia.h"

#include "config/Mensagens.h"
#include "data/Dataset.h"
#include "maintenance/EntradaData.h"
#include "maintenance/FrmCargos.h"
#include "maintenance/FrmEmpenho.h"
#include "maintenance/FrmEntidade.h"
#include "maintenance/FrmLicitacao.h"
#include "maintenance/FrmMunic.h"
#include "maintenance/FrmRelaciona.h"
#include "maintenance/GradeDataset.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

// Once the form has read its rows (on showing), puts its grid on the row
// whose `campo` holds `chave`; without a key (a log line that could not name
// its row), on the first row whose `vazio` is still empty.
void posiciona(GradeDataset *grade, const QString &campo, const QString &chave, const QString &vazio = {})
{
    if (!grade || (chave.isEmpty() && vazio.isEmpty()))
        return;
    QTimer::singleShot(0, grade, [grade, campo, chave, vazio] {
        Dataset &ds = grade->dataset();
        // Positioning is a help: a form without the column stays where it is.
        if (!ds.isOpen() || ds.fieldIndex(campo) < 0 || (!vazio.isEmpty() && ds.fieldIndex(vazio) < 0))
            return;
        if (!chave.isEmpty()) {
            if (ds.locate(campo, chave))
                grade->acompanhaCursor();
            return;
        }
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.asString(vazio).trimmed().isEmpty()) {
                grade->acompanhaCursor();
                return;
            }
        ds.first();
    });
}

// The relation form ready for the missing relation: the entity, the period
// kind (which proposes the dates) and a signatory of the kind missing.
void preparaRelacao(TFrmRelaciona &f, const Correcao &c, const QString &periodo)
{
    QPointer<TFrmRelaciona> forma(&f);
    const QString cargo = c.regra == RegraPendencia::Contador ? QStringLiteral("CONTADOR") : QStringLiteral("ORDENADOR");
    QTimer::singleShot(0, &f, [forma, c, periodo, cargo] {
        if (!forma)
            return;
        if (QAbstractButton *b = forma->tipoBalancete()->button(periodo.toInt()))
            b->click();
        forma->edtEntidade()->setText(c.chave);
        // The kind is a CASE of the query, padded by the database: compared trimmed.
        Dataset &ds = forma->grdCargos()->dataset();
        if (!ds.isOpen() || ds.fieldIndex(QStringLiteral("CARGO")) < 0)
            return;
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.asString(QStringLiteral("CARGO")).trimmed() == cargo) {
                forma->grdCargos()->acompanhaCursor();
                return;
            }
        ds.first();
    });
}

// The commitment window is an MDI child of the main window; here it opens
// as a window of its own, so the generator stays, and the call waits for it.
void abreEmpenho(TDM &dm, ServicoMensagens &msg, const QString &chave)
{
    auto *f = new TFrmEmpenho(dm, msg);
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->setWindowModality(Qt::ApplicationModal);
    f->setWindowTitle(QStringLiteral("Classificações do Empenho"));
    QEventLoop espera;
    QObject::connect(f, &QObject::destroyed, &espera, &QEventLoop::quit);
    posiciona(f->grade(), QStringLiteral("NEMPG"), chave, QStringLiteral("HISTO"));
    // Maximised, as the navigation opens it: the whole screen, whatever its size.
    f->showMaximized();
    espera.exec();
}

} // namespace

void AbreFormularioCorrecao(QWidget *pai, TDM &dm, ServicoMensagens &msg, const Correcao &correcao,
                            const QString &periodo)
{
    switch (FormularioDe(correcao.regra)) {
    case FormularioCorrecao::Municipio: {
        TFrmMunic f(dm, msg, pai);
        f.exec();
        return;
    }
    case FormularioCorrecao::Entidades: {
        TFrmEntidade f(dm, msg, pai);
        posiciona(f.grade(), QStringLiteral("EMPRESA"), correcao.chave, QStringLiteral("CODAUDESP"));
        f.exec();
        return;
    }
    case FormularioCorrecao::Relaciona: {
        TFrmRelaciona f(dm, msg, pai);
        preparaRelacao(f, correcao, periodo);
        f.exec();
        return;
    }
    case FormularioCorrecao::Cargos: {
        TFrmCargos f(dm, msg, pai);
        posiciona(f.grade(), QStringLiteral("CPF"), correcao.chave, QStringLiteral("UF"));
        f.exec();
        return;
    }
    case FormularioCorrecao::Licitacoes: {
        TFrmLicitacao f(dm, msg, pai);
        f.exec();
        return;
    }
    case FormularioCorrecao::Empenho:
        abreEmpenho(dm, msg, correcao.chave);
        return;
    case FormularioCorrecao::Nenhum:
        break;
    }
    if (correcao.regra == RegraPendencia::FonteRecurso)
        msg.mostra(QStringLiteral("A fonte de recurso da ficha ") + correcao.chave
                       + QStringLiteral(" é mantida no orçamento da contabilidade, não neste módulo.\r"
                                        "Corrija a fonte da dotação no módulo de orçamento."),
                   QStringLiteral("Informação"), Icone::Informacao);
}
