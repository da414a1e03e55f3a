#include "data/TrataErroBanco.h"

#include "config/Configuracao.h"
#include "data/ClienteFirebird.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/ConexaoBanco.h"
#include "data/Conexoes.h"

#include <QVariant>
#include <iberror.h>

namespace {

const QString kTitulo = QStringLiteral("Erro");

// Capitals for the letters a to z only: accented letters keep their case, so
// "Operação" becomes "OPERAçãO" and the searched texts are written that way.
QString maiusculasAscii(const QString &s)
{
    QString r = s;
    // Each character is replaced by exactly one, so a position found in the result is valid in the
    // original too, which trecho relies on. QString::toUpper could change the length, as "ß"
    // becomes "SS".
    for (QChar &c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return r;
}

// The message from where the name `nome` starts up to and including the
// next double quote (to the end when no quote follows); the name itself
// when the message does not hold it.
QString trecho(const QString &mensagem, const QString &nome)
{
    const qsizetype inicio = mensagem.indexOf(nome, 0, Qt::CaseInsensitive);
    if (inicio < 0)
        return nome;
    const qsizetype aspas = mensagem.indexOf(QLatin1Char('"'), inicio);
    return aspas < 0 ? mensagem.mid(inicio) : mensagem.mid(inicio, aspas - inicio + 1);
}

// The lock of the accounting database, read on a connection of its own.
// Returns the message to show, or an empty text when the lock could not be read.
QString mensagemBloqueio(const Ambiente &amb, const QString &mensagem)
{
    try {
        // The year is part of the file name: with Ano set to 2015, the file is ZORB2015.FDB in the
        // folder of key "B".
        const QString banco = RetornaCaminho(amb, QStringLiteral("B")) + QStringLiteral("ZORB")
            + LeConfiguracao(amb, QStringLiteral("Ano")) + QStringLiteral(".FDB");
        ConexaoBanco c(NomeConexaoAvulsa(QStringLiteral("Bloqueio")));
        PreparaConexaoAvulsa(amb, c, banco);
        c.abre();
        QString texto;
        const QVector<QVariantList> linhas =
            c.consulta(QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
        // No row, or a flag other than "S", gives back the plain message, so the user still sees
        // the error when the lock has been lifted meanwhile.
        if (!linhas.isEmpty() && linhas.first().at(0).toString().trimmed() == QLatin1String("S"))
            texto = QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!"
                                   "\r\rA Operação será cancelada.\r\rUsuário responsável pelo bloqueio: ")
                + linhas.first().at(1).toString() + QStringLiteral("\r") + QStringLiteral("Mensagem do usuário: ")
                + linhas.first().at(2).toString() + QStringLiteral("\r") + QStringLiteral("\r") + QStringLiteral("Erro:")
                + mensagem;
        else
            texto = mensagem;
        c.fecha();
        return texto;
    } catch (const Erro &) {
        // A failure while reading the lock must not replace the error being reported, so it only
        // yields the empty text.
        return {};
    }
}

} // namespace

bool TrataErroBanco(const Ambiente &amb, ServicoMensagens &msg, const ErroBanco &erro)
{
    using ClienteFirebird::temCodigo;
    const QString &mensagem = erro.mensagem();
    const QString M = maiusculasAscii(mensagem);
    bool achou = false;
    auto mostra = [&](const QString &texto) {
        msg.mostra(texto, kTitulo, Icone::Erro);
        achou = true;
    };

    if (temCodigo(erro, {isc_deadlock})) {
        const QString texto = QStringLiteral(
            "Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o problema entre em "
            "contato com seu representante ou suporte técnico, informando o problema abaixo.\r\rDescrição do "
            "problema: \r") + mensagem;
        msg.mostra(texto, QStringLiteral("Atenção"), Icone::Aviso);
        throw FimDaAplicacao(texto);
    }
    // What was violated, by the name the engine gives it: the database names
    // its keys FK_ and PK_, and its check (or trigger exception)
    // VALOR_MENOR_ANULADO.
    const QString objeto = maiusculasAscii(erro.objeto());
    if (objeto == QLatin1String("VALOR_MENOR_ANULADO"))
        mostra(QStringLiteral("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo "
                              "devido já existir uma anulação! \rA Operação será cancelada.\r\r Checagem:")
               + QLatin1Char('\n') + trecho(mensagem, erro.objeto()));
    if (temCodigo(erro, {isc_foreign_key}) || objeto.startsWith(QLatin1String("FK_")))
        mostra(QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando "
                              "alterar ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:")
               + QLatin1Char('\n') + trecho(mensagem, erro.objeto()));
    if (temCodigo(erro, {isc_unique_key_violation, isc_no_dup}) || objeto.startsWith(QLatin1String("PK_")))
        mostra(QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será "
                              "cancelada.\r") + M);
    if (temCodigo(erro, {isc_not_valid}))
        mostra(QStringLiteral("Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor"));
    if (temCodigo(erro, {isc_dsql_field_err}))
        mostra(QStringLiteral("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar "
                              "Atualização do TABDEF...\r\rPode ser Necessário Atualizar o Banco do Exercicio "
                              "Anterior\r\rErro Campo Não Encontrado:") + M);
    if (M.contains(QStringLiteral("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!"))
        || M.contains(QStringLiteral("FALHA CATASTRóFICA"))) {
        const QString texto = mensagemBloqueio(amb, mensagem);
        if (!texto.isEmpty())
            mostra(texto);
    }
    if (!achou)
        msg.mostra(QStringLiteral("Ocorreram Problemas...\r") + mensagem, kTitulo, Icone::Erro);
    return true;
}

bool TrataErroBanco(const Ambiente &amb, ServicoMensagens &msg, const Erro &erro)
{
    // An ErroBanco held through a reference to its base class still has its codes, and the cast
    // recovers them. Passing the derived type selects the other overload, so this one does not
    // call itself.
    if (const auto *b = dynamic_cast<const ErroBanco *>(&erro))
        return TrataErroBanco(amb, msg, *b);
    // The text is carried over, so the cases that look for names in it can still match.
    return TrataErroBanco(amb, msg, ErroBanco(erro.mensagem()));
}
