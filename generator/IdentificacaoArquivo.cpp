/*
 * Tells whether the period file already at a run's destination was written for another exercise,
 * municipality or entity, and words the difference for the user. One side is read from the first
 * records of the file on disk, the other is built from the run's description and the database.
 * Both pass their codes through the same normalisation, so they can be compared as plain text. An
 * empty answer means there is nothing to ask; the database and the file are only read here.
 */
#include "generator/IdentificacaoArquivo.h"

#include "data/BaseDados.h"
#include "generator/DescricaoExecucao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

constexpr qint64 TamanhoLinha = 1200;

// A numeric field as a number without leading zeros ("0" when all zeros).
QString numero(const QByteArray &campo)
{
    // "0000000120" becomes "120" and "000" becomes "0", because the loop below stops before the
    // last digit. A blank field stays empty, and one holding any other character comes back
    // trimmed but otherwise unchanged.
    const QByteArray t = campo.trimmed();
    for (char c : t)
        if (c < '0' || c > '9')
            return QString::fromLatin1(t);
    qsizetype i = 0;
    while (i + 1 < t.size() && t.at(i) == '0')
        ++i;
    return QString::fromLatin1(t.mid(i));
}

QString lista(const QSet<QString> &codigos)
{
    // A QSet has no fixed order, so the codes are sorted by value for a stable message: "9" comes
    // before "10", which a text sort would reverse.
    QStringList l(codigos.cbegin(), codigos.cend());
    std::sort(l.begin(), l.end(), [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
    return l.join(QStringLiteral(", "));
}

QString descreveEntidades(const QSet<QString> &codigos, bool consolidado)
{
    if (consolidado)
        return codigos.isEmpty() ? QStringLiteral("o consolidado (todas as entidades)")
                                 : QStringLiteral("o consolidado (entidades de código TCM %1)").arg(lista(codigos));
    // Without the consolidated flag, ConflitoSubstituicao passes a set of exactly one code, so
    // taking the first is enough.
    const QString codigo = codigos.isEmpty() ? QString() : *codigos.cbegin();
    return codigo == QLatin1String("0") ? QStringLiteral("a entidade sem código TCM")
                                        : QStringLiteral("a entidade de código TCM %1").arg(codigo);
}

// What the run will write: its exercise, the municipality of CADCLI and the
// court code of its entity (none for all entities).
IdentificacaoArquivo previsto(TDM &dm, const DescricaoExecucao &d, int &entidadesNaBase)
{
    IdentificacaoArquivo p;
    p.ano = d.ano();
    p.periodo = d.codigoPeriodo();
    ConsultaLocal q(dm, QStringLiteral("CdsIdentificacao"), QStringLiteral("SELECT COD_MUNIC FROM CADCLI"));
    if (q.recordCount() > 0)
        p.municipio = numero(q.asString(QStringLiteral("COD_MUNIC")).toLatin1());
    dm.consulta(q, QStringLiteral("SELECT COUNT(*) AS N FROM TABEMPRESA"));
    entidadesNaBase = int(q.asInteger(QStringLiteral("N")));
    if (!d.todasEntidades()) {
        dm.consulta(q, QStringLiteral("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = ?"), {d.entidade()});
        const QString codigo = q.recordCount() > 0 ? q.asString(QStringLiteral("CODAUDESP")) : QString();
        // An entity without a row or without a code counts as "0", the form numero() gives a
        // zero-filled field of the file. For a run of all entities the set stays empty.
        p.entidades.insert(codigo.isEmpty() ? QStringLiteral("0") : numero(codigo.toLatin1()));
    }
    return p;
}

} // namespace

std::optional<IdentificacaoArquivo> LeIdentificacao(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    // isFile() follows links, so a link to a regular file has to be ruled out separately.
    if (!info.isFile() || info.isSymLink())
        return std::nullopt;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Lines longer than a record are cut to it: only the first columns matter.
    const auto linha = [&f] {
        QByteArray l = f.readLine(TamanhoLinha + 3);
        // The tail of an overlong line is read and dropped; otherwise its first three bytes could
        // be taken for the next record's type. An empty read ends the loop, so a read error cannot
        // keep it spinning.
        while (!l.isEmpty() && !l.endsWith('\n') && !f.atEnd()) {
            const QByteArray resto = f.readLine(64 * 1024);
            if (resto.isEmpty() || resto.endsWith('\n'))
                break;
        }
        return l;
    };
    const QByteArray primeira = linha();
    if (!primeira.startsWith("000") || primeira.size() < 63)
        return std::nullopt;
    IdentificacaoArquivo id;
    id.ano = primeira.mid(14, 4).toInt();
    id.municipio = numero(primeira.mid(18, 3));
    id.periodo = numero(primeira.mid(32, 3));
    while (!f.atEnd()) {
        const QByteArray l = linha();
        const QByteArray tipo = l.left(3);
        if (l.size() < 25 || (tipo != "010" && tipo != "020" && tipo != "100"))
            continue;
        id.entidades.insert(numero(l.mid(15, 10)));
        // Codes are gathered up to and including the first 100 record, which spares reading the
        // rest of a large file.
        if (tipo == "100")
            break;
    }
    return id;
}

QString ConflitoSubstituicao(TDM &dm, const DescricaoExecucao &d)
{
    const std::optional<IdentificacaoArquivo> existente = LeIdentificacao(d.arquivo());
    if (!existente)
        return {};
    int entidadesNaBase = 0;
    const IdentificacaoArquivo novo = previsto(dm, d, entidadesNaBase);
    QStringList dele, desta;
    if (existente->ano != novo.ano) {
        dele << QStringLiteral("o exercício %1").arg(existente->ano);
        desta << QStringLiteral("o exercício %1").arg(novo.ano);
    }
    // A file written while the municipality code was missing carries zeros.
    const bool municipioConhecido = !novo.municipio.isEmpty() && existente->municipio != QLatin1String("0");
    if (municipioConhecido && existente->municipio != novo.municipio) {
        dele << QStringLiteral("o município de código %1").arg(existente->municipio);
        desta << QStringLiteral("o município de código %1").arg(novo.municipio);
    }
    // A file of one entity carries one code; the consolidated one carries
    // every entity's (one only when the database has only one).
    const bool arquivoConsolidado = existente->entidades.size() > 1;
    // With three entities in the database, a file holding only 12 conflicts with a run for all;
    // with one entity it does not. A run for 12 conflicts with a file holding 12 and 15, since the
    // whole sets are compared. A file where no code was found raises no entity conflict.
    const bool outraEntidade = d.todasEntidades()
        ? existente->entidades.size() == 1 && entidadesNaBase > 1
        : !existente->entidades.isEmpty() && existente->entidades != novo.entidades;
    if (outraEntidade) {
        dele << descreveEntidades(existente->entidades, arquivoConsolidado);
        desta << descreveEntidades(novo.entidades, d.todasEntidades());
    }
    if (dele.isEmpty())
        return {};
    // The three texts go in through one arg() call, so a "%2" inside the path is not taken for a
    // placeholder.
    return QStringLiteral("O arquivo %1 já existe e foi gerado para %2; esta geração é para %3.")
        .arg(QDir::toNativeSeparators(d.arquivo()), dele.join(QStringLiteral(", ")),
             desta.join(QStringLiteral(", ")));
}
