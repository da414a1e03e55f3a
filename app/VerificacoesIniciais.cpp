#include "app/VerificacoesIniciais.h"

#include "config/ArquivoIni.h"
#include "config/Configuracao.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString TextoErroConexao = QStringLiteral("Erro ao Conectar com a Base de Dados!");
const QString TextoFimModulo = QStringLiteral("\rO Módulo será Finalizado!!");
const QString TextoScript = QStringLiteral(
    "Script desatualizado!!!\rEntre no Módulo Principal > Menu Atualização > Atualizar e efetue o download da "
    "Tabela de Definições (TABDEF)!!!\r\rO sistema será finalizado...");

QString textoFalha(QuemAbre quem)
{
    return quem == QuemAbre::Modulo ? TextoErroConexao + TextoFimModulo : TextoErroConexao;
}

// A folder without ZORB.INI (a --config naming the wrong folder), or a
// ZORB.INI without the database folder, reads as the default database
// location; the user is told what is really missing.
QString razaoNoIni(const Ambiente &amb, const QString &razao)
{
    const QString pasta = LocalizaIni(amb, QStringLiteral("ZORB.INI"), false);
    if (QFileInfo::exists(LocalizaArquivoSemCaixa(pasta, QStringLiteral("ZORB.INI")))) {
        // Without the database folder the location would be resolved
        // against whatever folder the program was started from.
        if (!LeConfiguracao(amb, QStringLiteral("Caminho_Base_Dados")).trimmed().isEmpty())
            return razao;
        return QStringLiteral("O ZORB.INI da pasta %1 não informa a pasta do banco de dados (chave "
                              "Caminho_Base_Dados da seção [ZORB]).\r"
                              "Corrija o ZORB.INI ou informe com --config a pasta da instalação.\r\rDetalhe: %2")
            .arg(QDir::toNativeSeparators(pasta), razao);
    }
    return QStringLiteral("Arquivo ZORB.INI não encontrado na pasta %1.\r"
                          "Informe com --config a pasta da instalação que tem o ZORB.INI.")
        .arg(QDir::toNativeSeparators(pasta));
}

QString razaoFalha(const Ambiente &amb, const QString &razao)
{
    try {
        return razaoNoIni(amb, razao);
    } catch (const Erro &) {
        return razao;   // ZORB.INI itself cannot be read: the reason says so
    }
}

} // namespace

bool ConectaBase(TDM &dm, ServicoMensagens &msg, QuemAbre quem)
{
    try {
        dm.Conexao.abre();
        return true;
    } catch (const FimDaAplicacao &) {
        // The connection step has already told the user.
        return false;
    } catch (const Erro &e) {
        // The reason goes with it: a missing file and a file in use by
        // another program are fixed in different ways.
        const QString separador = quem == QuemAbre::Modulo ? QStringLiteral("\r\r") : QStringLiteral("\r");
        msg.mostra(textoFalha(quem) + separador + razaoFalha(dm.ambiente(), e.mensagem()), QStringLiteral("Erro"),
                   Icone::Erro);
        return false;
    } catch (const std::exception &) {
        msg.mostra(textoFalha(quem), QStringLiteral("Erro"), Icone::Erro);
        return false;
    }
}

bool VerificaScript(TDM &dm, ServicoMensagens &msg)
{
    ConsultaLocal versao(dm, QStringLiteral("CdsVersao"), QStringLiteral("select nroscript from versao"));
    // No row, a null or a text that is not a number counts as an old script:
    // the module never runs against a database it cannot vouch for.
    qlonglong script = 0;
    if (!versao.isEmpty()) {
        bool ok = false;
        script = versao.asString(QStringLiteral("nroscript")).trimmed().toLongLong(&ok);
        if (!ok)
            script = 0;
    }
    if (script >= ScriptMinimo)
        return true;
    msg.mostra(TextoScript, QStringLiteral("ATENÇÃO"), Icone::Aviso);
    versao.close();
    dm.Conexao.fecha();
    return false;
}
