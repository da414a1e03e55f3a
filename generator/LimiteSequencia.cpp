/*
 * Works out how far the accounting sequence may grow and refuses a stored sequence that cannot be
 * continued. The limit is the smallest of three: the width of field 6 in the record-100 layout and
 * the capacities of two database columns, read from the Firebird catalogue on each call.
 * ExigeSequenciaAnterior() then compares the previous period's number with the limit its caller
 * passes in.
 */
#include "generator/LimiteSequencia.h"

#include "config/Erro.h"
#include "data/BaseDados.h"
#include "generator/LayoutRegistro.h"

#include <QLocale>
#include <algorithm>
#include <limits>

namespace {

// The largest whole number a column of the catalogue holds.
qint64 capacidade(int tipo, int escala, int largura)
{
    qint64 maximo = std::numeric_limits<qint64>::max();
    switch (tipo) {
    case 7: maximo = std::numeric_limits<qint16>::max(); break;    // SMALLINT
    case 8: maximo = std::numeric_limits<qint32>::max(); break;    // INTEGER
    case 16: break;                                                // BIGINT, NUMERIC(18)
    case 27: return qint64(1) << 53;                               // DOUBLE PRECISION: exact whole numbers
    case 10: return qint64(1) << 24;                               // FLOAT
    case 14:
    case 37: {                                                     // CHAR, VARCHAR: digits
        qint64 m = 0;
        // One 9 per character: width 5 gives 99999. The bound stops at 18 nines, since one more
        // step could overflow qint64.
        for (int i = 0; i < largura && m < std::numeric_limits<qint64>::max() / 10; ++i)
            m = m * 10 + 9;
        return m;
    }
    default: return std::numeric_limits<qint32>::max();            // unknown: what the column has always held
    }
    // A negative scale counts decimal places, which take digits from the whole part: a BIGINT with
    // scale -2 has its maximum divided by 100.
    for (int i = 0; i < -escala; ++i)
        maximo /= 10;
    return maximo;
}

// Names must be given in upper case, as the catalogue stores unquoted identifiers and compares
// them exactly.
qint64 capacidadeColuna(TDM &dm, const QString &tabela, const QString &coluna)
{
    Dataset ds(QStringLiteral("LimiteSequencia"));
    ds.setConexao(&dm.Conexao);
    ds.setCommandText(QStringLiteral(
        "SELECT F.RDB$FIELD_TYPE AS TIPO, F.RDB$FIELD_SCALE AS ESCALA, F.RDB$CHARACTER_LENGTH AS LARGURA "
        "FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
        "WHERE R.RDB$RELATION_NAME = ? AND R.RDB$FIELD_NAME = ?"));
    ds.setParams({tabela, coluna});
    ds.open();
    if (ds.eof())   // no such table yet (created by the run as BIGINT or INTEGER): no limit of its own
        return std::numeric_limits<qint64>::max();
    return capacidade(int(ds.asInteger(QStringLiteral("TIPO"))), int(ds.asInteger(QStringLiteral("ESCALA"))),
                      int(ds.asInteger(QStringLiteral("LARGURA"))));
}

QString numero(qint64 n)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

} // namespace

qint64 LimiteSequenciaContabil(TDM &dm)
{
    // Ten to the power of the field's width, less one: width 10 gives 9,999,999,999. An INTEGER
    // column then lowers it to 2,147,483,647.
    qint64 limite = 1;
    for (int i = 0; i < LayoutRegistro::r100().campo(6).tamanho; ++i)
        limite *= 10;
    limite -= 1;
    limite = std::min(limite, capacidadeColuna(dm, QStringLiteral("TCMPA_PARAM"), QStringLiteral("SEQUENCIA")));
    limite = std::min(limite, capacidadeColuna(dm, QStringLiteral("TCMPA_GERACAO_PENDENTE"), QStringLiteral("SEQUENCIA")));
    return limite;
}

void ExigeSequenciaAnterior(qint64 anterior, qint64 limite, const QString &periodoAnterior)
{
    // Tested apart from the limit, because a negative number lies below it and would pass the
    // second test. A number equal to the limit is accepted.
    if (anterior < 0)
        throw Erro(QStringLiteral("A sequência contábil gravada do período %1 é negativa (%2): ela passou do limite "
                                  "em uma geração anterior.\rGere novamente os períodos desde o primeiro que "
                                  "passou do limite; nada foi gravado.")
                       .arg(periodoAnterior, numero(anterior)));
    if (anterior > limite)
        throw Erro(QStringLiteral("A sequência contábil gravada do período %1 (%2) passa do maior valor que o "
                                  "arquivo e o banco de dados comportam (%3); nada foi gravado.")
                       .arg(periodoAnterior, numero(anterior), numero(limite)));
}
