#include "data/ErroAbertura.h"

#include <QStringList>

namespace {

struct Caso {
    QStringList marcas;   // any of them, without regard to case
    const char *explicacao;
};

// Texts of the Firebird client and engine, in the order they are tested.
const Caso kCasos[] = {
    {{QStringLiteral("already opened with engine instance"), QStringLiteral("database is in use"),
      QStringLiteral("Device or resource busy")},
     "O banco de dados %1 está em uso por outro programa.\r"
     "Sem servidor, o Firebird embutido abre o arquivo para um programa de cada vez. Para que vários "
     "programas usem o banco ao mesmo tempo, instale um servidor Firebird e informe-o na chave Servidor "
     "do ZORB.INI; ou feche o outro programa e tente novamente."},
    {{QStringLiteral("No such file or directory"), QStringLiteral("Error while trying to open file")},
     "Banco de dados não encontrado: %1\r"
     "Verifique as chaves Caminho_Base_Dados e Ano do ZORB.INI (e Servidor, quando o banco está em um "
     "servidor)."},
    {{QStringLiteral("user name and password are not defined"), QStringLiteral("Your user name and password")},
     "O servidor recusou o usuário ou a senha ao abrir o banco de dados %1.\r"
     "Verifique as chaves Usuario_Banco, Senha_Banco, Usuario_TCE e Senha_TCE do ZORB.INI."},
    {{QStringLiteral("Unable to complete network request"), QStringLiteral("Connection refused")},
     "Não foi possível falar com o servidor do banco de dados %1.\r"
     "Verifique se o servidor Firebird está ligado e a chave Servidor do ZORB.INI."},
};

} // namespace

QString ExplicaErroAbertura(const QString &banco, const QString &texto)
{
    for (const Caso &c : kCasos)
        for (const QString &marca : c.marcas)
            if (texto.contains(marca, Qt::CaseInsensitive))
                return QString::fromUtf8(c.explicacao).arg(banco) + QStringLiteral("\r\rDetalhe: ") + texto;
    return texto;
}
