#include "data/Conexoes.h"

#include "config/ConfiguracaoInterna.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "data/ConexaoBanco.h"

#include <QAtomicInt>

namespace {

const QString kTituloErroBanco = QStringLiteral("Erro na Base de Dados");

// The suite's own connection layer checked for its driver library with this
// message; here the Firebird client library plays that part, and the message
// names the file that was looked for, so that whoever installs it knows which.
QString mensagemBiblioteca(const QString &biblioteca)
{
    return QStringLiteral(
               "Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado (%1) !!! "
               "\r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a opção "
               "\"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado.")
        .arg(configuracao::nomeNaMensagem(biblioteca));
}

// User names and passwords live in ZORB.INI (these are the defaults).
const char *const kChaveUsuario = "Usuario_Banco";
const char *const kChaveSenha = "Senha_Banco";
const char *const kChaveUsuarioTce = "Usuario_TCE";
const char *const kChaveSenhaTce = "Senha_TCE";

// Does not return: the hooks rely on the exception to skip the rest of their setup, so the code
// after a call runs only when the check passed.
void finaliza(TDM &dm, const QString &texto)
{
    dm.mensagens().mostra(texto, kTituloErroBanco, Icone::Erro);
    throw FimDaAplicacao(texto);
}

// The client library: the DLL key of ZORB.INI, else the platform's default.
// A value the loader must not be handed (a huge text, a folder, a pipe) is
// refused here, before any connection reaches the loader with it.
QString bibliotecaConfigurada(const Ambiente &amb)
{
    const QString dll = LeConfiguracao(amb, QStringLiteral("DLL")).trimmed();
    return dll.isEmpty() ? configuracao::bibliotecaPadrao(amb) : dll;
}

QString bibliotecaCliente(const Ambiente &amb)
{
    const QString biblioteca = bibliotecaConfigurada(amb);
    if (!configuracao::bibliotecaAceitavel(biblioteca))
        throw ErroBanco(mensagemBiblioteca(biblioteca));
    return biblioteca;
}

// Leaves banco and charset alone; each caller sets them afterwards.
void credenciaisTce(const Ambiente &amb, ConexaoBanco &c)
{
    c.biblioteca = bibliotecaCliente(amb);
    c.usuario = LeConfiguracao(amb, QLatin1String(kChaveUsuarioTce), QStringLiteral("sysdba"));
    c.senha = LeConfiguracao(amb, QLatin1String(kChaveSenhaTce), QStringLiteral("plumbdoor"));
}

// Before-connect step of the accounting connection.
void antesDeConectarContabil(TDM &dm, ConexaoBanco &c)
{
    if (c.conectada())
        return;
    const Ambiente &amb = dm.ambiente();
    const QString biblioteca = bibliotecaConfigurada(amb);
    if (!configuracao::bibliotecaCarrega(biblioteca))
        finaliza(dm, mensagemBiblioteca(biblioteca));
    // The year comes from the program folder's own file, never from the
    // per-user copy.
    const QString ano = configuracao::iniDoPrograma(amb).valor(QStringLiteral("ZORB"), QStringLiteral("Ano"));
    ParametrosPadrao(amb, c);
    c.charset.clear();
    c.banco = RetornaCaminho(amb, QStringLiteral("B")) + QStringLiteral("ZORB") + ano + QStringLiteral(".FDB");
}

// Before-connect step of the two TABDEF connections ("TCE_PCASP.FDB", "TCE.FDB").
void antesDeConectarTabdef(TDM &dm, ConexaoBanco &c, const QString &arquivo, bool eventos)
{
    if (c.conectada())
        return;
    const Ambiente &amb = dm.ambiente();
    // TestaBase() turns "TD" into "TB", so the file probed is the one banco is set to below. The
    // probe logs in with the ParametrosPadrao() account even when eventos selects the other one
    // for the real connection.
    if (!TestaBase(amb, arquivo, QStringLiteral("TD")))
        finaliza(dm, QStringLiteral("Base de Dados com o plano de contas ECONTAS/PA não encontrada ") + arquivo
                         + QStringLiteral("!!! O Sistema será finalizado."));
    if (eventos) {
        credenciaisTce(amb, c);
    } else {
        ParametrosPadrao(amb, c);
    }
    c.banco = RetornaCaminho(amb, QStringLiteral("TB")) + arquivo;
    c.charset = QStringLiteral("WIN1252");
}

} // namespace

void PreparaConexaoAvulsa(const Ambiente &amb, ConexaoBanco &c, const QString &banco)
{
    ParametrosPadrao(amb, c);
    c.charset.clear();
    c.banco = banco;
}

QString NomeConexaoAvulsa(const QString &prefixo)
{
    // Shared by all prefixes and atomic, so names stay distinct across threads: the first call
    // gives prefix_1, the next prefix_2. Relaxed order is enough because only the number matters.
    static QAtomicInt contador;
    return prefixo + QLatin1Char('_') + QString::number(contador.fetchAndAddRelaxed(1) + 1);
}

void ParametrosPadrao(const Ambiente &amb, ConexaoBanco &c)
{
    c.biblioteca = bibliotecaCliente(amb);
    c.usuario = LeConfiguracao(amb, QLatin1String(kChaveUsuario), QStringLiteral("DBOZORB8"));
    c.senha = LeConfiguracao(amb, QLatin1String(kChaveSenha), QStringLiteral("vrtn"));
}

// The same parameters the hook of CxTce sets, but without probing the file first or ending the
// program when it cannot be opened.
void ParametrosEventos(const Ambiente &amb, ConexaoBanco &c)
{
    credenciaisTce(amb, c);
    c.charset = QStringLiteral("WIN1252");
    c.banco = RetornaCaminho(amb, QStringLiteral("TB")) + QStringLiteral("TCE.FDB");
}

bool TestaBase(const Ambiente &amb, const QString &arquivo, const QString &chave)
{
    QString k = chave;
    // Only the first capital D changes: "TD" becomes "TB", while a key without one, such as "B",
    // is used as given.
    const qsizetype d = k.indexOf(QLatin1Char('D'));
    if (d >= 0)
        k[d] = QLatin1Char('B');
    try {
        // A connection of its own with no hook, so abre() cannot come back into the before-connect
        // step that asked for the test.
        ConexaoBanco c(NomeConexaoAvulsa(QStringLiteral("TestaBase")));
        PreparaConexaoAvulsa(amb, c, RetornaCaminho(amb, k) + arquivo);
        c.abre();
        c.fecha();
        return true;
    } catch (const Erro &) {
        // The reason is dropped: a missing file and a refused login both come out as false.
        return false;
    }
}

void ConfiguraConexoes(TDM &dm)
{
    // The hooks keep this pointer, so dm must stay at the same address for as long as its
    // connections can be opened. They have to be in place before the first abre(), which would
    // otherwise attach with banco still unset.
    TDM *p = &dm;
    dm.Conexao.antesDeConectar = [p](ConexaoBanco &c) { antesDeConectarContabil(*p, c); };
    dm.cxPCASP.antesDeConectar = [p](ConexaoBanco &c) {
        antesDeConectarTabdef(*p, c, QStringLiteral("TCE_PCASP.FDB"), false);
    };
    dm.CxTce.antesDeConectar = [p](ConexaoBanco &c) {
        antesDeConectarTabdef(*p, c, QStringLiteral("TCE.FDB"), true);
    };
}
