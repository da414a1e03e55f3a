#include "data/ErroAbertura.h"

#include "config/ConfiguracaoInterna.h"
#include "data/ClienteFirebird.h"

#include <cerrno>
#include <iberror.h>
#include <initializer_list>

namespace {

// Longer than the longest path any system the program runs on accepts
// (32,767 characters on Windows, 4,096 bytes on Linux): the engine refuses
// such a location before it reaches the system, with a generic code.
bool caminhoAlemDeQualquerLimite(const QString &banco, const ErroBanco &) { return banco.size() > 32767; }

// A read that found fewer bytes than the database's first page asks for,
// with no error of the system behind it: an empty file, a few bytes, or a
// file cut short. (A failing disk comes with the system's error number.)
bool leituraCurta(const QString &, const ErroBanco &erro)
{
    for (qint64 c : erro.codigos())
        if (c < 0)
            return false;
    return true;
}

struct Caso {
    std::initializer_list<qint64> codigos;   // any of them (an OS error number negated)
    const char *explicacao;
    // A further condition on the location or the whole error, when set.
    bool (*tambem)(const QString &banco, const ErroBanco &erro) = nullptr;
};

// In the order they are tested: the first that matches explains the failure.
const Caso kCasos[] = {
    {{isc_already_opened, isc_file_in_use, -EBUSY},
     "O banco de dados %1 está em uso por outro programa.\r"
     "Sem servidor, o Firebird embutido divide o arquivo entre as execuções deste programa, mas não com um "
     "programa que o abre sozinho (como o isql do Firebird ou um servidor Firebird que usa o arquivo "
     "diretamente). Para que vários programas usem o banco ao mesmo tempo, instale um servidor Firebird e "
     "informe-o na chave Servidor do ZORB.INI; ou feche o outro programa e tente novamente."},
    {{-ENOENT},
     "Banco de dados não encontrado: %1\r"
     "Verifique as chaves Caminho_Base_Dados e Ano do ZORB.INI (e Servidor, quando o banco está em um "
     "servidor)."},
    {{-ENAMETOOLONG},
     "O caminho do banco de dados %1 é longo demais para o sistema: mova o banco para uma pasta de nome "
     "mais curto e ajuste a chave Caminho_Base_Dados do ZORB.INI."},
    {{isc_random},
     "O caminho do banco de dados %1 é longo demais para o sistema: mova o banco para uma pasta de nome "
     "mais curto e ajuste a chave Caminho_Base_Dados do ZORB.INI.",
     caminhoAlemDeQualquerLimite},
    {{isc_io_error},
     "O arquivo %1 não é um banco de dados do Firebird: está vazio, ou é curto demais para ser um banco "
     "(um arquivo de outro tipo, ou um banco cortado ao meio numa cópia). Verifique as chaves "
     "Caminho_Base_Dados e Ano do ZORB.INI, ou copie o banco de novo.",
     leituraCurta},
    {{isc_bad_db_format, isc_wrong_ods},
     "O arquivo %1 não é um banco de dados do Firebird que este programa abra: verifique as chaves "
     "Caminho_Base_Dados e Ano do ZORB.INI."},
    // A file the engine's process may read but not write ("no permission for
    // read-write access"), on a server running as its own user.
    {{isc_read_only_database, isc_no_priv, -EACCES, -EROFS, -EPERM},
     "O banco de dados %1 não pode ser gravado (arquivo ou pasta somente leitura, ou sem permissão): "
     "dê ao usuário permissão de gravação no arquivo e na pasta."},
    {{-ENOSPC},
     "Não há espaço em disco para abrir o banco de dados %1 (a pasta temporária ou o disco do banco "
     "está cheio): libere espaço e tente novamente."},
    {{isc_login},
     "O servidor recusou o usuário ou a senha ao abrir o banco de dados %1.\r"
     "Verifique as chaves Usuario_Banco, Senha_Banco, Usuario_TCE e Senha_TCE do ZORB.INI."},
    {{isc_network_error, isc_net_connect_err},
     "Não foi possível falar com o servidor do banco de dados %1.\r"
     "Verifique se o servidor Firebird está ligado e a chave Servidor do ZORB.INI."},
};

} // namespace

QString ExplicaErroAbertura(const QString &banco, const ErroBanco &erro)
{
    for (const Caso &c : kCasos)
        if (ClienteFirebird::temCodigo(erro, c.codigos) && (!c.tambem || c.tambem(banco, erro)))
            return QString::fromUtf8(c.explicacao).arg(configuracao::nomeNaMensagem(banco)) + QStringLiteral("\r\rDetalhe: ")
                + erro.mensagem();
    return erro.mensagem();
}
