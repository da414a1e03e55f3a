#include "data/ErroComando.h"

#include "data/ClienteFirebird.h"

#include <cerrno>
#include <iberror.h>
#include <initializer_list>

namespace {

struct Caso {
    std::initializer_list<qint64> codigos;   // any of them (an OS error number negated)
    const char *explicacao;
};

// In the order they are tested: the first that matches explains the failure.
const Caso kCasos[] = {
    // The engine sorts in memory up to its cache limit and then in files of
    // its temporary folders (FIREBIRD_TMP, TempDirectories of firebird.conf).
    {{isc_out_of_temp_space},
     "A pasta temporária do Firebird ficou sem espaço durante a consulta (uma ordenação grande). Libere "
     "espaço no disco dessa pasta, ou aponte a variável FIREBIRD_TMP (ou TempDirectories do firebird.conf) "
     "para um disco com espaço, e tente novamente."},
    {{-ENOSPC, -EFBIG},
     "Não há espaço em disco para o banco de dados concluir a operação (o disco do banco ou a pasta "
     "temporária do Firebird está cheio): libere espaço e tente novamente."},
    {{isc_read_only_database},
     "O banco de dados está marcado como somente leitura e não aceita alterações: peça ao administrador "
     "que o volte ao modo de leitura e gravação (gfix -mode read_write) e tente novamente."},
};

} // namespace

QString ExplicaErroComando(const ErroBanco &erro)
{
    for (const Caso &c : kCasos)
        if (ClienteFirebird::temCodigo(erro, c.codigos))
            return QString::fromUtf8(c.explicacao) + QStringLiteral("\r\rDetalhe: ") + erro.mensagem();
    return erro.mensagem();
}
