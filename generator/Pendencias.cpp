// Pending parameters of a period: the rules the run logs by, asked before
// the run. Every value reaches SQL as a bound parameter.
#include "generator/Pendencias.h"

#include "config/Configuracao.h"
#include "config/Erro.h"
#include "data/BaseDados.h"
#include "data/Exercicio.h"
#include "data/TabelasParametros.h"
#include "generator/Cpf.h"
#include "generator/SaidaGeracao.h"
#include "generator/Periodos.h"
#include "generator/Registro100.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <optional>
#include <tuple>
#include <algorithm>

// Finds the parameters and records that would leave a period's file with gaps, and words each one
// as an item the user can act on. ContextoPendencias::de settles the period, its dates and the
// chosen entity; ListaPendencias then passes that context through the rule table, where each rule
// queries the database and appends to one shared list, sorted at the end by the form that fixes
// each item. The checks on biddings, events, organ codes and sources of funds are also logged to a
// SaidaGeracao, built from the same rows and wording, so the list and the log agree. Court tables
// are read only once there are rows to compare with them.
FormularioCorrecao FormularioDe(RegraPendencia regra)
{
    switch (regra) {
    case RegraPendencia::CodigoMunicipio: return FormularioCorrecao::Municipio;
    case RegraPendencia::CodigoEntidade: return FormularioCorrecao::Entidades;
    case RegraPendencia::Ordenador:
    case RegraPendencia::Contador: return FormularioCorrecao::Relaciona;
    case RegraPendencia::UfSignatario: return FormularioCorrecao::Cargos;
    case RegraPendencia::HistoricoEmpenho:
    case RegraPendencia::EventoEmpenho: return FormularioCorrecao::Empenho;
    case RegraPendencia::Licitacao: return FormularioCorrecao::Licitacoes;
    case RegraPendencia::FonteRecurso:
    case RegraPendencia::Nenhuma: break;
    }
    return FormularioCorrecao::Nenhum;
}

// Gives an empty name for Nenhum, which TextoPendencia relies on to put its own label in place of
// a form name.
QString NomeFormulario(FormularioCorrecao formulario)
{
    switch (formulario) {
    case FormularioCorrecao::Municipio: return QStringLiteral("Cód.Municipio");
    case FormularioCorrecao::Entidades: return QStringLiteral("Entidades");
    case FormularioCorrecao::Relaciona: return QStringLiteral("Relacionar Ordenador/Contador");
    case FormularioCorrecao::Cargos: return QStringLiteral("Ordenadores e Contadores");
    case FormularioCorrecao::Licitacoes: return QStringLiteral("Lançamento Manual de Licitações");
    case FormularioCorrecao::Empenho: return QStringLiteral("Classificações do Empenho");
    case FormularioCorrecao::Nenhum: break;
    }
    return {};
}

// The last step is the menu entry as the user sees it, which can differ from the title in
// NomeFormulario: Cargos is reached by "Cargos" but titled "Ordenadores e Contadores". Nenhum has
// no steps.
QStringList PassosFormulario(FormularioCorrecao formulario)
{
    const QString parametros = QStringLiteral("Parâmetros");
    switch (formulario) {
    case FormularioCorrecao::Municipio: return {parametros, QStringLiteral("Cód.Municipio")};
    case FormularioCorrecao::Entidades: return {parametros, QStringLiteral("Entidades")};
    case FormularioCorrecao::Relaciona:
        return {parametros, QStringLiteral("Cargos"), QStringLiteral("Relacionar Ordenador/Contador")};
    case FormularioCorrecao::Cargos: return {parametros, QStringLiteral("Cargos")};
    case FormularioCorrecao::Licitacoes:
        return {QStringLiteral("eContas"), QStringLiteral("Lanç. Manual"), QStringLiteral("1 - Licitações")};
    case FormularioCorrecao::Empenho: return {parametros, QStringLiteral("Empenho")};
    case FormularioCorrecao::Nenhum: break;
    }
    return {};
}

// For Relaciona this gives "Parâmetros > Cargos > Relacionar Ordenador/Contador"; for Nenhum the
// empty list joins into an empty string.
QString CaminhoFormulario(FormularioCorrecao formulario)
{
    return PassosFormulario(formulario).join(QStringLiteral(" > "));
}

// The entity goes through ChaveEntidade, so "0007" and "7" produce the same hint text.
QString DicaAssinante(bool ordenador, const QString &entidade)
{
    return (ordenador ? QStringLiteral("Relacione um ordenador à entidade ")
                      : QStringLiteral("Relacione um contador à entidade "))
        + ChaveEntidade(entidade) + QStringLiteral(" para o período em ")
        + CaminhoFormulario(FormularioCorrecao::Relaciona) + QLatin1Char('.');
}

// Text made only of spaces counts as missing, the same as an empty or null string. The rules use
// this one test so that they agree on what "not filled in" means.
bool ValorAusente(const QString &valor)
{
    return valor.trimmed().isEmpty();
}

// The codes are kept as trimmed text and not as numbers, so "12" and "012" stay different; a
// caller has to trim its own code before looking it up. Nothing is caught here: a failure to load
// the table reaches the caller, which decides whether the check can go on without it.
QSet<QString> HistoricosDoTcm(const Ambiente &amb)
{
    QString pasta = RetornaCaminho(amb, QStringLiteral("TD"));
    // Either kind of slash is accepted as an ending; the platform separator is added only when the
    // configured folder ends in neither, so the file name is never glued to the folder name.
    if (!pasta.endsWith(QLatin1Char('/')) && !pasta.endsWith(QLatin1Char('\\')))
        pasta += amb.separador;
    Dataset xml(QStringLiteral("CdsHistoricosTcm"));
    xml.loadFromFile(pasta + QStringLiteral("TCMPA_HISTO.XML"));
    QSet<QString> codigos;
    for (xml.first(); !xml.eof(); xml.next())
        codigos.insert(xml.asString(QStringLiteral("CODIGO")).trimmed());
    return codigos;
}

// Both values go into one arg call, which fills the two places in a single pass: a percent sign
// inside the first value cannot be taken for the place of the second.
QString TextoHistoricoDesconhecido(const QString &empenho, const QString &historico)
{
    return QStringLiteral("Empenho nº %1: o código do histórico %2 não está na tabela de históricos do TCM "
                          "(TCMPA_HISTO.XML).")
        .arg(empenho, historico.trimmed());
}

// A blank group is accepted before any conversion is tried. Text that is not a number raises
// ErroConversao out of InteiroDe, which the caller has to handle, as the rule on sources of funds
// does.
bool GrupoFonteAceito(const QString &grupo)
{
    if (grupo.trimmed().isEmpty())
        return true;
    switch (InteiroDe(grupo)) {
    case 1: case 2: case 3: case 6: case 9:
        return true;
    default:
        return false;
    }
}

// Looks the code up by its number: "07" becomes 7, whose entry is 0, so it is refused, while "08"
// becomes 8 and is accepted. An empty code is accepted without conversion; text that is not a
// number raises ErroConversao, as for the group.
bool CodigoFonteAceito(const QString &codigo)
{
    if (codigo.isEmpty())
        return true;
    const qlonglong n = InteiroDe(codigo);
    // Must stay ahead of the lookup: the table has 82 entries, so 0 to 81 are its only valid
    // indexes. Widening the range means extending the table as well.
    if (n < 0 || n > 81)
        return false;
    // 0-2, 4-6, 8, 9, 11, 13, 15-17, 19, 21, 22, 24, 29-33, 36-43, 45-48, 50-68, 70-81
    static constexpr bool aceitos[82] = {
        1, 1, 1, 0, 1, 1, 1, 0, 1, 1,  // 0-9
        0, 1, 0, 1, 0, 1, 1, 1, 0, 1,  // 10-19
        0, 1, 1, 0, 1, 0, 0, 0, 0, 1,  // 20-29
        1, 1, 1, 1, 0, 0, 1, 1, 1, 1,  // 30-39
        1, 1, 1, 1, 0, 1, 1, 1, 1, 0,  // 40-49
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 50-59
        1, 1, 1, 1, 1, 1, 1, 1, 1, 0,  // 60-69
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 70-79
        1, 1,                          // 80-81
    };
    return aceitos[n];
}

// The LOA takes its entities from the budget tables (DESORC, RECORC), the other periods from
// DESDIS and RECDIS. The period code is bound twice, once for each half of the UNION, which also
// merges the repeated rows of an entity with both expenses and revenue. A signatory without a CPF
// is left out, so the entity then counts as having none of that kind.
ComandoSql SqlAssinantesPeriodo(const QString &codigo)
{
    if (PeriodoDoTipo(codigo, TipoPeriodo::Loa))
        return {QStringLiteral(
                    "SELECT DISTINCT A.EMPRESA, D.TIPO, d.cpf FROM DESORC A INNER JOIN TABUNIDADE B ON B.PODER = A.PODER "
                    "AND B.ORGAO = A.ORGAO AND B.UNIDADE = A.UNIDADE INNER JOIN TCMPA_RELCARGO C ON C.EMPRESA = A.EMPRESA "
                    "INNER JOIN TCMPA_CARGOS D ON D.CODIGO = C.CODIGO WHERE D.CPF IS NOT NULL AND C.QUADR = ? UNION "
                    "SELECT DISTINCT A.EMPRESA, D.TIPO, d.cpf FROM RECORC A INNER JOIN TCMPA_RELCARGO C ON C.EMPRESA = "
                    "A.EMPRESA INNER JOIN TCMPA_CARGOS D ON D.CODIGO = C.CODIGO WHERE D.CPF IS NOT NULL AND C.QUADR = ? "),
                {codigo, codigo}};
    // An unknown period would match no relation and look like a period without signatories;
    // raising here keeps the two cases apart.
    if (!BuscaPeriodo(codigo))
        throw Erro(QStringLiteral("Referência inválida: \"") + codigo + QStringLiteral("\"."));
    return {QStringLiteral(
                "SELECT DISTINCT A.EMPRESA,D.TIPO, d.cpf FROM DESDIS A INNER JOIN TABUNIDADE B ON B.PODER = A.PODER "
                "AND B.ORGAO = A.ORGAO AND B.UNIDADE = A.UNIDADE INNER JOIN TCMPA_RELCARGO C ON C.EMPRESA = A.EMPRESA "
                "INNER JOIN TCMPA_CARGOS D ON D.CODIGO = C.CODIGO WHERE D.CPF IS NOT NULL AND C.QUADR = ? "
                "UNION SELECT DISTINCT A.EMPRESA,D.TIPO, d.cpf FROM RECDIS A  "
                "INNER JOIN TCMPA_RELCARGO C ON C.EMPRESA = A.EMPRESA "
                "INNER JOIN TCMPA_CARGOS D ON D.CODIGO = C.CODIGO WHERE D.CPF IS NOT NULL AND C.QUADR = ? "),
            {codigo, codigo}};
}

// Brings the ways of writing an entity number to one key: " 0007" becomes "7". Text that is not a
// number is kept trimmed, and an empty string stays empty.
QString ChaveEntidade(const QString &entidade)
{
    bool ok = false;
    const qlonglong n = entidade.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : entidade.trimmed();
}

// The key has the same form as the commitment keys of the pending items, a plain number without
// leading zeros: type "03" with document "000123" gives "123". Other document types, and numbers
// that do not parse, give an empty string, meaning that the line points to no commitment.
QString ChaveEmpenhoDaLinha(const QString &tipoDocumento, const QString &numeroDocumento)
{
    // 03 commitment, 04 annulment, 09 liquidation: the document number is
    // the commitment's; a payment (05) carries its own document.
    static const QStringList doEmpenho = {QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("09")};
    if (!doEmpenho.contains(tipoDocumento.trimmed()))
        return {};
    bool ok = false;
    const qlonglong n = numeroDocumento.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : QString();
}

// Every rule takes its period, year and entity from the context built here, so an invalid period
// is refused before any rule's query runs. Entity 0 means no restriction.
ContextoPendencias ContextoPendencias::de(TDM &dm, const QString &periodo, int entidade)
{
    const PeriodoGeracao *p = BuscaPeriodo(periodo);
    if (!p)
        throw Erro(QStringLiteral("Referência inválida: \"") + periodo + QStringLiteral("\"."));
    ContextoPendencias c;
    c.periodo = p->codigo;
    c.tipo = p->tipo;
    c.entidade = entidade;
    c.ano = LeExercicio(dm);
    // The period table holds day and month ending in a dot, and the year of the exercise completes
    // them: "01.05." with 2020 is read as 1 May 2020. A period without a start gets no dates, so a
    // rule that filters the journal by date has to leave it out or take another path.
    if (!p->inicio.isEmpty()) {
        c.inicio = QDate::fromString(p->inicio + QString::number(c.ano), QStringLiteral("dd.MM.yyyy"));
        c.fim = QDate::fromString(p->fim + QString::number(c.ano), QStringLiteral("dd.MM.yyyy"));
    }
    return c;
}

namespace {

// `sql` (ending in a WHERE clause) restricted to the entity, when one is
// chosen, by its column `coluna`.
ComandoSql ComEntidade(const ContextoPendencias &ctx, QString sql, QVariantList parametros, const QString &coluna)
{
    // The condition is appended at the end, so its value must be the last one bound. It joins with
    // AND, which binds tighter than OR: a statement whose conditions use OR has to put them in
    // parentheses, or the entity would restrict only the last alternative.
    if (ctx.entidade != 0 && !coluna.isEmpty()) {
        sql += QStringLiteral(" AND ") + coluna + QStringLiteral(" = ?");
        parametros << ctx.entidade;
    }
    return {sql, parametros};
}

// Four digits are a minimum width, not a limit: 7 becomes "0007" and 12345 is written whole. This
// is for messages only; keys use the plain number.
QString numeroEntidade(qlonglong n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// Rows of a query, bound values only; the condition on the entity is added
// when one is chosen.
class Consulta {
public:
    Consulta(TDM &dm, const ContextoPendencias &ctx) : m_dm(dm), m_ctx(ctx) { m_ds.setConexao(&dm.Conexao); }

    // `sql` ends in a WHERE clause; `coluna` is the entity column it is
    // restricted by.
    Dataset &abre(const QString &sql, const QVariantList &parametros, const QString &coluna)
    {
        return abre(ComEntidade(m_ctx, sql, parametros, coluna));
    }
    // The rows live in this object and the caller gets a reference to them, so the Consulta must
    // stay in scope while they are read. A second call uses the same dataset, so the rows of the
    // first must be finished with by then.
    Dataset &abre(const ComandoSql &c)
    {
        m_dm.consulta(m_ds, c.texto, c.valores);
        return m_ds;
    }

private:
    TDM &m_dm;
    // Held by reference: the context must outlive the query object.
    const ContextoPendencias &m_ctx;
    Dataset m_ds{QStringLiteral("CdsPendencias")};
};

// Journal rows of the period (the record-100 entries), as a condition on
// CONDIA_TCE A with its two bound dates.
const QString JournalDoPeriodo = QStringLiteral("A.DATAE >= ? AND A.DATAE <= ?");

// With no row in CADCLI the code is taken as blank, so an unregistered client and an unfilled code
// give the same item. Its key is empty because there is a single municipality to correct.
void municipio(TDM &dm, const ContextoPendencias &, QVector<Pendencia> &lista)
{
    Dataset ds(QStringLiteral("CdsPendencias"));
    ds.setConexao(&dm.Conexao);
    dm.consulta(ds, QStringLiteral("SELECT COD_MUNIC FROM CADCLI"));
    const QString codigo = ds.recordCount() > 0 ? ds.asString(QStringLiteral("COD_MUNIC")) : QString();
    if (ValorAusente(codigo))
        lista.append({{RegraPendencia::CodigoMunicipio, {}},
                      QStringLiteral("Código do município no TCM não informado.")});
}

// Record 020 lists every allocation line of the entity; a line of an entity
// without a court code is logged.
void entidadesSemCodigo(TDM &dm, const ContextoPendencias &ctx, QVector<Pendencia> &lista)
{
    // The inner join with FONCODIGO leaves out allocation lines whose source is not registered;
    // those are the business of FichasSemFonteCadastrada. An entity with several lines comes once
    // because of the DISTINCT.
    Consulta q(dm, ctx);
    Dataset &ds = q.abre(QStringLiteral("SELECT DISTINCT D.EMPRESA, D.NOME, D.CODAUDESP FROM DESDIS A "
                                        "INNER JOIN FONCODIGO C ON C.FONCODIGO = A.FONCODIGO "
                                        "INNER JOIN TABEMPRESA D ON D.EMPRESA = A.EMPRESA WHERE A.EXTRA = 'N'"),
                         {}, QStringLiteral("A.EMPRESA"));
    for (ds.first(); !ds.eof(); ds.next()) {
        // The test is made on the trimmed text after reading, so a code made only of spaces is
        // listed too.
        if (!ValorAusente(ds.asString(QStringLiteral("CODAUDESP"))))
            continue;
        const qlonglong n = ds.asInteger(QStringLiteral("EMPRESA"));
        lista.append({{RegraPendencia::CodigoEntidade, QString::number(n)},
                      QStringLiteral("Entidade %1 - %2 sem código do TCM (Unidade Gestora).")
                          .arg(numeroEntidade(n), ds.asString(QStringLiteral("NOME")).trimmed())});
    }
}

// The entities whose rows reach record 100: the budget of the LOA, the
// journal of the period otherwise.
QVector<QPair<qlonglong, QString>> entidadesComLancamentos(TDM &dm, const ContextoPendencias &ctx)
{
    Consulta q(dm, ctx);
    // The two EXISTS of the LOA sit inside their own parentheses because the entity condition is
    // added after them. Without these, "X OR Y AND E.EMPRESA = ?" would let through every entity
    // that satisfies X.
    Dataset &ds = ctx.loa()
        ? q.abre(QStringLiteral("SELECT E.EMPRESA, E.NOME FROM TABEMPRESA E WHERE (EXISTS (SELECT 1 FROM DESORC A "
                                "WHERE A.EMPRESA = E.EMPRESA) OR EXISTS (SELECT 1 FROM RECORC A WHERE A.EMPRESA = "
                                "E.EMPRESA))"),
                 {}, QStringLiteral("E.EMPRESA"))
        : q.abre(QStringLiteral("SELECT E.EMPRESA, E.NOME FROM TABEMPRESA E WHERE EXISTS (SELECT 1 FROM CONDIA_TCE A "
                                "WHERE A.UG = E.EMPRESA AND ")
                     + JournalDoPeriodo + QLatin1Char(')'),
                 {ctx.inicio, ctx.fim}, QStringLiteral("E.EMPRESA"));
    QVector<QPair<qlonglong, QString>> r;
    for (ds.first(); !ds.eof(); ds.next())
        r.append({ds.asInteger(QStringLiteral("EMPRESA")), ds.asString(QStringLiteral("NOME")).trimmed()});
    // Pairs compare by number and then by name, which fixes the order of the items; the later
    // grouping by form is stable and keeps it.
    std::sort(r.begin(), r.end());
    return r;
}

// The record-100 entries carry the CPF of both signatories of their entity,
// looked up in the signatories of the period kind.
void signatarios(TDM &dm, const ContextoPendencias &ctx, QVector<Pendencia> &lista)
{
    const auto entidades = entidadesComLancamentos(dm, ctx);
    // With no entity in the record nobody has to sign, so the query on signatories is spared.
    if (entidades.isEmpty())
        return;
    Dataset ds(QStringLiteral("CdsPendencias"));
    ds.setConexao(&dm.Conexao);
    // This statement is not restricted to the chosen entity; the restriction comes from the loop
    // below, which looks only at the entities found above.
    const ComandoSql assinantes = SqlAssinantesPeriodo(ctx.periodo);
    dm.consulta(ds, assinantes.texto, assinantes.valores);
    QSet<QString> tem;   // "entity|kind"
    for (ds.first(); !ds.eof(); ds.next())
        tem.insert(QString::number(ds.asInteger(QStringLiteral("EMPRESA"))) + QLatin1Char('|')
                   + ds.asString(QStringLiteral("TIPO")).trimmed());
    // The kinds are compared as text with TIPO and are the same "1" and "2" that
    // MotorRegistro100::Retorna looks for. Entity 7 with only an authorising officer puts "7|1" in
    // the set; "7|2" is not found, and the accountant is listed as missing.
    const struct {
        RegraPendencia regra;
        const char *tipo;
        const char *nome;
    } tipos[] = {{RegraPendencia::Ordenador, "1", "ordenador"}, {RegraPendencia::Contador, "2", "contador"}};
    // The kind is the outer loop, so all the missing authorising officers come before the missing
    // accountants. Both lead to the same form, and the grouping keeps this order.
    for (const auto &t : tipos)
        for (const auto &[numero, nome] : entidades) {
            if (tem.contains(QString::number(numero) + QLatin1Char('|') + QLatin1String(t.tipo)))
                continue;
            lista.append({{t.regra, QString::number(numero)},
                          QStringLiteral("Entidade %1 - %2 sem %3 relacionado ao período %4.")
                              .arg(numeroEntidade(numero), nome, QLatin1String(t.nome), ctx.periodo)});
        }
}

// Record 010: the signatories whose relation to the entity starts or ends in
// the period (any date for the LOA), for an entity with budget lines.
void ufSignatarios(TDM &dm, const ContextoPendencias &ctx, QVector<Pendencia> &lista)
{
    QString sql = QStringLiteral("SELECT DISTINCT D.CPF, D.NOME, D.UF FROM TCMPA_RELCARGO C "
                                 "INNER JOIN TABEMPRESA B ON B.EMPRESA = C.EMPRESA "
                                 "INNER JOIN TCMPA_CARGOS D ON D.CODIGO = C.CODIGO "
                                 "WHERE D.TIPO IN (1, 2) AND C.QUADR = ?");
    // The values must be added in the order of the question marks in the text: period, then the
    // entity when chosen, then the four dates. A new condition needs its text and its value at the
    // same point of the sequence.
    QVariantList par{ctx.periodo.toInt()};
    // The demand for budget lines comes in only with a chosen entity; with 0 every relation of the
    // period kind is looked at.
    if (ctx.entidade != 0) {
        sql += ctx.loa() ? QStringLiteral(" AND C.EMPRESA IN (SELECT DESORC.EMPRESA FROM DESORC WHERE DESORC.EMPRESA = ?)")
                         : QStringLiteral(" AND C.EMPRESA IN (SELECT DESDIS.EMPRESA FROM DESDIS WHERE DESDIS.EMPRESA = ?)");
        par << ctx.entidade;
    }
    // A relation that merely spans the period does not match: one that runs from January to
    // December is not selected for a period from May to August, since neither of its ends falls
    // inside. Each pair of dates tests one end of the relation.
    if (!ctx.loa()) {
        sql += QStringLiteral(" AND ((C.DATAINICIO >= ? AND C.DATAINICIO <= ?) OR (C.DATAFIM >= ? AND C.DATAFIM <= ?))");
        par << ctx.inicio << ctx.fim << ctx.inicio << ctx.fim;
    }
    Dataset ds(QStringLiteral("CdsPendencias"));
    ds.setConexao(&dm.Conexao);
    dm.consulta(ds, sql + QStringLiteral(" ORDER BY 2, 1"), par);
    for (ds.first(); !ds.eof(); ds.next()) {
        if (!ValorAusente(ds.asString(QStringLiteral("UF"))))
            continue;
        const QString cpf = ds.asString(QStringLiteral("CPF")).trimmed();
        lista.append({{RegraPendencia::UfSignatario, cpf},
                      QStringLiteral("Ordenador/Contador %1 (CPF %2) sem UF no endereço.")
                          .arg(ds.asString(QStringLiteral("NOME")).trimmed(), cpfPontuado(cpf))});
    }
}

// The quadrimesters and the balance before 2014 write the commitment's own
// history code, and log it when empty.
void historicos(TDM &dm, const ContextoPendencias &ctx, QVector<Pendencia> &lista)
{
    // Only periods that write the commitment's own history code have something to check; for the
    // others nothing is queried.
    if (ctx.loa() || ctx.balanco())
        return;
    Consulta q(dm, ctx);
    // A code the court's table does not hold is pending too; without the
    // table (the run refuses to start then) only the empty ones are known.
    std::optional<QSet<QString>> doTcm;
    // An absent set and an empty one mean different things below: without a set the lookup is
    // skipped, while an empty set would refuse every code. A failed load therefore has to leave
    // doTcm unset.
    try {
        doTcm = HistoricosDoTcm(dm.ambiente());
    } catch (const Erro &) {
    }
    Dataset &ds = q.abre(QStringLiteral("SELECT DISTINCT G.NEMPG, G.PKEMP, A.UG, G.HISTO FROM CONDIA_TCE A "
                                        "INNER JOIN DESPES G ON G.PKEMP = A.PKEMP WHERE ")
                             + JournalDoPeriodo,
                         {ctx.inicio, ctx.fim}, QStringLiteral("A.UG"));
    QVector<std::tuple<qlonglong, qlonglong, QString>> empenhos;
    for (ds.first(); !ds.eof(); ds.next()) {
        const QString histo = ds.asString(QStringLiteral("HISTO")).trimmed();
        // The blank test comes first, so that an empty code is listed even when the court's table
        // is not available. The code was trimmed above, as the codes in the set were.
        if (ValorAusente(histo) || (doTcm && !doTcm->contains(histo)))
            empenhos.append({ds.asInteger(QStringLiteral("NEMPG")), ds.asInteger(QStringLiteral("UG")), histo});
    }
    // The DISTINCT of the query also covers PKEMP, so two commitments with the same number, entity
    // and code arrive as two rows and become equal entries here. std::unique removes only
    // neighbours, hence the sort before it.
    std::sort(empenhos.begin(), empenhos.end());
    empenhos.erase(std::unique(empenhos.begin(), empenhos.end()), empenhos.end());
    for (const auto &[nempg, ug, histo] : empenhos)
        lista.append({{RegraPendencia::HistoricoEmpenho, QString::number(nempg)},
                      histo.isEmpty() ? QStringLiteral("Empenho nº %1 (entidade %2) sem código do histórico do TCM.")
                                            .arg(nempg)
                                            .arg(numeroEntidade(ug))
                                      : TextoHistoricoDesconhecido(QString::number(nempg), histo)
                                            + QStringLiteral(" (entidade %1)").arg(numeroEntidade(ug))});
}

// The balance from 2014 on checks the group and code of each entry's source
// of funds (the allocation's, unless the entry names its own).
void fontes(TDM &dm, const ContextoPendencias &ctx, QVector<Pendencia> &lista)
{
    if (!ctx.balanco())
        return;
    Consulta q(dm, ctx);
    // FONTE is one text made of three parts, read back by position: one character of FONINDUSO,
    // one of the group, then the code. '0', 1 and '07' give "0107": mid(1, 1) is "1", an accepted
    // group, and mid(2, 2) is "07", a refused code. The entry's own group and code win over the
    // allocation's; FONINDUSO comes only from the allocation.
    Dataset &ds = q.abre(QStringLiteral("SELECT DISTINCT B.FICHA, B.EMPRESA, coalesce(B.FONINDUSO, '0')||"
                                        "cast(COALESCE(A.FONGRUPO,B.FONGRUPO, '1') as integer)||"
                                        "COALESCE(A.FONCODIGO,B.FONCODIGO, '00') AS FONTE FROM CONDIA_TCE A "
                                        "INNER JOIN DESDIS B ON B.FICHA = A.FICHA_DES WHERE ")
                             + JournalDoPeriodo,
                         {ctx.inicio, ctx.fim}, QStringLiteral("A.UG"));
    QMap<qlonglong, QString> recusadas;   // by allocation, the first refused source
    for (ds.first(); !ds.eof(); ds.next()) {
        const QString fonte = ds.asString(QStringLiteral("FONTE"));
        bool aceita = false;
        try {
            aceita = GrupoFonteAceito(fonte.mid(1, 1)) && CodigoFonteAceito(fonte.mid(2, 2));
        } catch (const ErroConversao &) {
            aceita = false;   // not even a number: the run stops on it
        }
        const qlonglong ficha = ds.asInteger(QStringLiteral("FICHA"));
        // QMap::insert replaces the value of an existing key, so the test with contains is what
        // keeps the first refused source of an allocation instead of the last.
        if (!aceita && !recusadas.contains(ficha))
            recusadas.insert(ficha, QStringLiteral("Ficha %1 (entidade %2): fonte de recurso %3 não aceita pelo TCM; "
                                                   "corrija a fonte da dotação no módulo de orçamento.")
                                        .arg(ficha)
                                        .arg(numeroEntidade(ds.asInteger(QStringLiteral("EMPRESA"))), fonte));
    }
    // The map iterates by ascending key, so the items come out in allocation order although the
    // query asks for none.
    for (auto it = recusadas.cbegin(); it != recusadas.cend(); ++it)
        lista.append({{RegraPendencia::FonteRecurso, QString::number(it.key())}, it.value()});
}

void licitacoes(TDM &dm, const ContextoPendencias &ctx, QVector<Pendencia> &lista)
{
    lista += EmpenhosSemLicitacao(dm, ctx);
}

// A court table that cannot be read is itself an item: the list must not
// say "nothing pending" about a rule it could not check.
template <typename Regra>
void contraTabela(QVector<Pendencia> &lista, Regra regra, RegraPendencia qual, const QString &oQue)
{
    // Only ErroArquivo becomes an item; other errors pass through and end the listing. A rule used
    // here must therefore report an unreadable table as ErroArquivo, as eventoDesconhecidoDe does
    // by converting what it catches.
    try {
        lista += regra();
    } catch (const ErroArquivo &e) {
        // The key is left empty because the item concerns the table as a whole and not one entity
        // or commitment.
        lista.append({{qual, QString()}, QStringLiteral("Não foi possível conferir ") + oQue + QStringLiteral(": ")
                                             + e.mensagem()});
    }
}

void orgaos(TDM &dm, const ContextoPendencias &ctx, QVector<Pendencia> &lista)
{
    contraTabela(lista, [&] { return EntidadesComOrgaoDesconhecido(dm, ctx); }, RegraPendencia::CodigoEntidade,
                 QStringLiteral("os códigos do TCM das entidades"));
}

void eventos(TDM &dm, const ContextoPendencias &ctx, QVector<Pendencia> &lista)
{
    contraTabela(lista, [&] { return EmpenhosComEventoDesconhecido(dm, ctx); }, RegraPendencia::EventoEmpenho,
                 QStringLiteral("os eventos dos empenhos"));
}

void fichasSemFonte(TDM &dm, const ContextoPendencias &ctx, QVector<Pendencia> &lista)
{
    lista += FichasSemFonteCadastrada(dm, ctx);
}

const QString ResolverFonteSemCadastro = QStringLiteral(
    "Cadastre a fonte de recurso na tabela de fontes (FONCODIGO) ou corrija a fonte da dotação no módulo de "
    "orçamento; depois gere o arquivo novamente.");

using Regra = void (*)(TDM &, const ContextoPendencias &, QVector<Pendencia> &);
// In the order of the forms that fix them.
constexpr Regra kRegras[] = {municipio,  entidadesSemCodigo, orgaos, signatarios, ufSignatarios,
                             licitacoes, historicos,         eventos, fontes,      fichasSemFonte};

} // namespace

namespace {

ComandoSql sqlEmpenhosSemLicitacao(const ContextoPendencias &ctx)
{
    // The bidding number is taken from characters 3 to 9 of PROCLIC: "AB0012345" is looked up as
    // "0012345". SQL counts from 1 and QString::mid from 0, so the mid(2, 7) in semLicitacaoDe
    // cuts the same piece for the message; the two must change together. The date condition comes
    // last, so its two values stand just before that of the entity.
    return ComEntidade(ctx,
                       QStringLiteral("SELECT DISTINCT G.NEMPG, G.PROCLIC, A.UG FROM CONDIA_TCE A "
                                      "INNER JOIN DESPES G ON G.PKEMP = A.PKEMP "
                                      "WHERE G.PROCLIC IS NOT NULL AND TRIM(G.PROCLIC) <> '' "
                                      "AND NOT EXISTS (SELECT 1 FROM TCMPA_LICITACAO I "
                                      "WHERE I.NUMLIC = SUBSTRING(G.PROCLIC FROM 3 FOR 7)) AND ")
                           + JournalDoPeriodo,
                       {ctx.inicio, ctx.fim}, QStringLiteral("A.UG"));
}

// The rows of sqlEmpenhosSemLicitacao, by commitment and entity.
QVector<Pendencia> semLicitacaoDe(Dataset &ds)
{
    // Takes rows instead of running the statement, so the list asked before the run and the log of
    // the run can share it, whoever executed the query.
    struct Linha {
        qlonglong nempg, ug;
        QString proclic;
    };
    QVector<Linha> linhas;
    for (ds.first(); !ds.eof(); ds.next())
        linhas.append({ds.asInteger(QStringLiteral("NEMPG")), ds.asInteger(QStringLiteral("UG")),
                       ds.asString(QStringLiteral("PROCLIC")).trimmed()});
    std::sort(linhas.begin(), linhas.end(),
              [](const Linha &a, const Linha &b) { return std::tie(a.nempg, a.ug) < std::tie(b.nempg, b.ug); });
    QVector<Pendencia> lista;
    for (const Linha &l : linhas)
        lista.append({{RegraPendencia::Licitacao, QString::number(l.nempg)},
                      QStringLiteral("Empenho nº %1 (entidade %2): licitação %3 do processo %4 não cadastrada.")
                          .arg(l.nempg)
                          .arg(numeroEntidade(l.ug), l.proclic.mid(2, 7), l.proclic)});
    return lista;
}

} // namespace

QVector<Pendencia> EmpenhosSemLicitacao(TDM &dm, const ContextoPendencias &ctx)
{
    // The LOA is built from the budget and not from journal entries, so it has no commitments to
    // check here.
    if (ctx.loa())
        return {};
    Consulta q(dm, ctx);
    return semLicitacaoDe(q.abre(sqlEmpenhosSemLicitacao(ctx)));
}

namespace {

// A code as a key: "0101", "101" and " 101" are the same code; a code that
// is no number keeps its text.
QString chaveCodigo(const QString &codigo)
{
    // Both sides of a comparison must pass through here, the court's codes when the set is filled
    // and the database's code when it is looked up; a raw "0101" would not be found in a set that
    // holds "101".
    const QString c = codigo.trimmed();
    bool ok = false;
    const qlonglong n = c.toLongLong(&ok);
    return ok ? QString::number(n) : c;
}

// The court's events of Pará for `ano`, as keys. Raises ErroBanco when
// TCE.FDB cannot be read.
QSet<QString> EventosDoTce(TDM &dm, int ano)
{
    // Opened at the first need and left open, so later checks reuse the connection.
    if (!dm.CxTce.conectada())
        dm.CxTce.abre();
    Dataset ds(QStringLiteral("CdsEventosTce"));
    ds.setConexao(&dm.CxTce);
    dm.consulta(ds, QStringLiteral("SELECT EVENTO FROM EVENTO WHERE UF = 'PA' AND ANO = ?"), {QString::number(ano)});
    QSet<QString> eventos;
    for (ds.first(); !ds.eof(); ds.next())
        eventos.insert(chaveCodigo(ds.asString(QStringLiteral("EVENTO"))));
    return eventos;
}

// The organ codes of municipality `codMunic` in TCMPA_ORGAO.XML, as keys.
// Raises ErroArquivo naming the file when it cannot be read.
QSet<QString> OrgaosDoMunicipio(TDM &dm, const QString &codMunic)
{
    Dataset orgaos(QStringLiteral("CdsOrgaosTcm"));
    TabelasParametros::carregaOrgaos(orgaos, TabelasParametros::caminhoOrgaos(dm), codMunic);
    QSet<QString> codigos;
    for (orgaos.first(); !orgaos.eof(); orgaos.next())
        codigos.insert(chaveCodigo(orgaos.asString(QStringLiteral("CODORGAO"))));
    return codigos;
}

// Returns an empty string when CADCLI has no row, which the caller treats like a code not filled
// in.
QString municipioDoCliente(TDM &dm)
{
    Dataset ds(QStringLiteral("CdsPendencias"));
    ds.setConexao(&dm.Conexao);
    dm.consulta(ds, QStringLiteral("SELECT COD_MUNIC FROM CADCLI"));
    return ds.recordCount() > 0 ? ds.asString(QStringLiteral("COD_MUNIC")).trimmed() : QString();
}

// The court's table of a rule cannot be read: the run says so once, with
// what failed, and the rest of the file goes on.
void logaSemTabela(SaidaGeracao &saida, const QString &oQue, const Erro &e)
{
    // The row goes under the block open at the moment and carries no correction: what is missing
    // is an auxiliary file, not a parameter that a form could change.
    saida.Log(saida.TituloAtual(), QStringLiteral("Não foi possível conferir ") + oQue + QStringLiteral(": ")
                  + e.mensagem(),
              QStringLiteral("Efetue a atualização dos Arquivos Auxiliares do Tabdef e gere o arquivo novamente."),
              saida.sequencia());
}

} // namespace

namespace {

// Most databases keep no event on their commitments: then the journal is
// not walked at all.
bool algumEmpenhoComEvento(TDM &dm)
{
    // Looks at all commitments, whatever their period or entity, and stops at the first one with
    // an event. A yes only means that the journal query is worth running; it may still return
    // nothing.
    Dataset algum(QStringLiteral("CdsPendencias"));
    algum.setConexao(&dm.Conexao);
    dm.consulta(algum, QStringLiteral("SELECT FIRST 1 PKEMP FROM DESPES WHERE EVENTO_TCE IS NOT NULL"));
    return algum.recordCount() > 0;
}

ComandoSql sqlEmpenhosComEvento(const ContextoPendencias &ctx)
{
    return ComEntidade(ctx,
                       QStringLiteral("SELECT DISTINCT G.NEMPG, G.EVENTO_TCE, A.UG FROM CONDIA_TCE A "
                                      "INNER JOIN DESPES G ON G.PKEMP = A.PKEMP "
                                      "WHERE G.EVENTO_TCE IS NOT NULL AND ")
                           + JournalDoPeriodo,
                       {ctx.inicio, ctx.fim}, QStringLiteral("A.UG"));
}

// The rows of sqlEmpenhosComEvento whose event the court's table lacks, each
// commitment once.
QVector<Pendencia> eventoDesconhecidoDe(TDM &dm, const ContextoPendencias &ctx, Dataset &ds)
{
    struct Linha {
        qlonglong nempg, ug;
        QString evento;
    };
    QVector<Linha> linhas;
    for (ds.first(); !ds.eof(); ds.next())
        linhas.append({ds.asInteger(QStringLiteral("NEMPG")), ds.asInteger(QStringLiteral("UG")),
                       ds.asString(QStringLiteral("EVENTO_TCE")).trimmed()});
    QVector<Pendencia> lista;
    // With nothing to compare, the function leaves before touching TCE.FDB, so an unreadable table
    // is not reported to someone who does not need it.
    if (linhas.isEmpty())
        return lista;
    QSet<QString> eventos;
    // Whatever goes wrong with TCE.FDB is raised again as ErroArquivo, the only type that
    // contraTabela and registraContraTabela turn into a message. Left as it was, an error of the
    // database could escape them and stop the caller.
    try {
        eventos = EventosDoTce(dm, ctx.ano);
    } catch (const Erro &e) {
        throw ErroArquivo(QStringLiteral("Tabela de eventos do TCM (TCE.FDB): ") + e.mensagem());
    }
    // The order by number and then entity decides which row of a commitment is reported: with an
    // unknown event under entities 3 and 2, the item names 0002.
    std::sort(linhas.begin(), linhas.end(),
              [](const Linha &a, const Linha &b) { return std::tie(a.nempg, a.ug) < std::tie(b.nempg, b.ug); });
    QSet<qlonglong> vistos;   // a commitment whose entries name two entities is still one item
    for (const Linha &l : linhas) {
        // A commitment is marked as seen only after one of its rows is reported, so a row with a
        // known event does not hide a later row with an unknown one.
        if (eventos.contains(chaveCodigo(l.evento)) || vistos.contains(l.nempg))
            continue;
        vistos.insert(l.nempg);
        lista.append({{RegraPendencia::EventoEmpenho, QString::number(l.nempg)},
                      QStringLiteral("Empenho nº %1 (entidade %2): o evento %3 não está na tabela de eventos do TCM "
                                     "(TCE.FDB) de %4.")
                          .arg(l.nempg)
                          .arg(numeroEntidade(l.ug), l.evento)
                          .arg(ctx.ano)});
    }
    return lista;
}

} // namespace

QVector<Pendencia> EmpenhosComEventoDesconhecido(TDM &dm, const ContextoPendencias &ctx)
{
    // The conditions are tested in this order so that the LOA costs no query at all, and a
    // database without events costs only the short one.
    if (ctx.loa() || !algumEmpenhoComEvento(dm))
        return {};
    Consulta q(dm, ctx);
    return eventoDesconhecidoDe(dm, ctx, q.abre(sqlEmpenhosComEvento(ctx)));
}

// Logs every item of a rule checked against a court table, with its hint
// (`dica`: %1 the item's key, %2 the form's path), or one row when the table
// could not be read.
template <typename Regra>
void registraContraTabela(SaidaGeracao &saida, Regra regra, const QString &oQue, const QString &dica,
                          FormularioCorrecao formulario)
{
    QVector<Pendencia> lista;
    try {
        // The whole list is obtained before anything is logged, so a table that fails to load
        // leaves exactly one row in the log and never a partial list.
        lista = regra();
    } catch (const ErroArquivo &e) {
        return logaSemTabela(saida, oQue, e);
    }
    // The hint takes the item's key and the path of the form in one arg call. The correction goes
    // along with the entry, which lets whoever receives the log know the parameter behind it.
    for (const Pendencia &p : lista)
        saida.Log(saida.TituloAtual(), p.descricao, dica.arg(p.correcao.chave, CaminhoFormulario(formulario)),
                  saida.sequencia(), p.correcao);
}

namespace {

void registraEventos(TDM &dm, const ContextoPendencias &ctx, Dataset &linhas, SaidaGeracao &saida)
{
    // The journal rows come already read, but the court's events are loaded only now, inside the
    // rule, so a failure there is caught and logged in place of the items.
    registraContraTabela(saida, [&] { return eventoDesconhecidoDe(dm, ctx, linhas); },
                         QStringLiteral("os eventos dos empenhos"),
                         QStringLiteral("Escolha o evento do empenho %1 em %2 (Alterar, F3 escolhe o evento)."),
                         FormularioCorrecao::Empenho);
}

void registraLicitacoes(Dataset &linhas, SaidaGeracao &saida)
{
    for (const Pendencia &p : semLicitacaoDe(linhas))
        saida.Log(saida.TituloAtual(), p.descricao,
                  QStringLiteral("Cadastre a licitação em ") + CaminhoFormulario(FormularioCorrecao::Licitacoes)
                      + QLatin1Char('.'),
                  saida.sequencia(), p.correcao);
}

} // namespace

// Prepares the statements without running them, so they can be executed ahead, on another
// connection, and their rows handed back to registra. For the LOA the list stays empty and there
// is nothing to hand back. Finding out whether any commitment has an event does run a short query
// here.
ConferenciaEmpenhos::ConferenciaEmpenhos(TDM &dm, const QString &periodo, int entidade)
    : m_dm(dm), m_ctx(ContextoPendencias::de(dm, periodo, entidade))
{
    if (m_ctx.loa())
        return;
    // The position in this list is a contract with registra: 0 is the biddings, and the events
    // come after it when they are included. A new statement must be added after these and given
    // its own case there.
    m_comandos << sqlEmpenhosSemLicitacao(m_ctx);
    if (algumEmpenhoComEvento(dm))
        m_comandos << sqlEmpenhosComEvento(m_ctx);
}

// `i` is the position of the statement in m_comandos, and `linhas` must hold the rows of that same
// statement: each check reads its own columns from them.
void ConferenciaEmpenhos::registra(int i, Dataset &linhas, SaidaGeracao &saida)
{
    if (i == 0)
        registraLicitacoes(linhas, saida);
    else
        registraEventos(m_dm, m_ctx, linhas, saida);
}

QVector<Pendencia> EntidadesComOrgaoDesconhecido(TDM &dm, const ContextoPendencias &ctx)
{
    QVector<Pendencia> lista;
    const QString municipio = municipioDoCliente(dm);
    // Without the municipality there is no way to choose the organs to compare with. The missing
    // code is already an item of its own in the list of pending parameters.
    if (ValorAusente(municipio))
        return lista;
    // This piece may contain an OR, and it is placed inside the outer parentheses of the statement
    // below, beside the other alternatives, so the entity condition added at the end still applies
    // to all of them.
    const QString lancamentos = ctx.loa()
        ? QStringLiteral("EXISTS (SELECT 1 FROM DESORC A WHERE A.EMPRESA = E.EMPRESA) "
                         "OR EXISTS (SELECT 1 FROM RECORC A WHERE A.EMPRESA = E.EMPRESA)")
        : QStringLiteral("EXISTS (SELECT 1 FROM CONDIA_TCE A WHERE A.UG = E.EMPRESA AND ") + JournalDoPeriodo
            + QLatin1Char(')');
    // The order follows the question marks: the period kind of the signatories, the journal dates
    // when there are any, and last the entity, which ComEntidade adds.
    QVariantList valores{ctx.periodo.toInt()};
    if (!ctx.loa())
        valores << ctx.inicio << ctx.fim;
    Consulta q(dm, ctx);
    Dataset &ds = q.abre(QStringLiteral("SELECT E.EMPRESA, E.NOME, E.CODAUDESP FROM TABEMPRESA E "
                                        "WHERE E.CODAUDESP IS NOT NULL AND (EXISTS (SELECT 1 FROM DESDIS A "
                                        "WHERE A.EMPRESA = E.EMPRESA AND A.EXTRA = 'N') OR EXISTS (SELECT 1 FROM "
                                        "TCMPA_RELCARGO C WHERE C.EMPRESA = E.EMPRESA AND C.QUADR = ?) OR ")
                             + lancamentos + QLatin1Char(')'),
                         valores, QStringLiteral("E.EMPRESA"));
    struct Linha {
        qlonglong empresa;
        QString nome, codigo;
    };
    QVector<Linha> linhas;
    for (ds.first(); !ds.eof(); ds.next())
        linhas.append({ds.asInteger(QStringLiteral("EMPRESA")), ds.asString(QStringLiteral("NOME")).trimmed(),
                       ds.asString(QStringLiteral("CODAUDESP")).trimmed()});
    // Leaving before the organ table is loaded means that a missing TCMPA_ORGAO.XML is reported
    // only when some entity has a code to check.
    if (linhas.isEmpty())
        return lista;
    const QSet<QString> orgaos = OrgaosDoMunicipio(dm, municipio);
    std::sort(linhas.begin(), linhas.end(), [](const Linha &a, const Linha &b) { return a.empresa < b.empresa; });
    for (const Linha &l : linhas)
        if (!orgaos.contains(chaveCodigo(l.codigo)))
            lista.append({{RegraPendencia::CodigoEntidade, QString::number(l.empresa)},
                          QStringLiteral("Entidade %1 - %2: o código do TCM %3 não está na tabela de órgãos do TCM "
                                         "(TCMPA_ORGAO.XML) do município %4.")
                              .arg(numeroEntidade(l.empresa), l.nome, l.codigo, municipio)});
    return lista;
}

void RegistraEntidadesComOrgaoDesconhecido(TDM &dm, const QString &periodo, int entidade, SaidaGeracao &saida)
{
    // Built outside the guarded call, so an invalid period raises to the caller instead of being
    // logged as an unreadable table.
    const ContextoPendencias ctx = ContextoPendencias::de(dm, periodo, entidade);
    registraContraTabela(saida, [&] { return EntidadesComOrgaoDesconhecido(dm, ctx); },
                         QStringLiteral("os códigos do TCM das entidades"),
                         QStringLiteral("Escolha o órgão da entidade %1 em %2 (Alterar, F2 escolhe o órgão)."),
                         FormularioCorrecao::Entidades);
}

// The rows record 020 reads, less its join with FONCODIGO (a missing code
// matches no row either).
QVector<Pendencia> FichasSemFonteCadastrada(TDM &dm, const ContextoPendencias &ctx)
{
    // Of the context only the entity is used, which lets RegistraFichasSemFonteCadastrada call
    // this without a period.
    Consulta q(dm, ctx);
    Dataset &ds = q.abre(QStringLiteral("SELECT DISTINCT A.FICHA, A.EMPRESA, A.FONINDUSO, A.FONGRUPO, A.FONCODIGO "
                                        "FROM DESDIS A INNER JOIN TABEMPRESA D ON D.EMPRESA = A.EMPRESA "
                                        "WHERE A.EXTRA = 'N' AND NOT EXISTS (SELECT 1 FROM FONCODIGO C "
                                        "WHERE C.FONCODIGO = A.FONCODIGO)"),
                         {}, QStringLiteral("A.EMPRESA"));
    struct Linha {
        qlonglong ficha, empresa;
        QString fonte;
    };
    QVector<Linha> linhas;
    for (ds.first(); !ds.eof(); ds.next()) {
        const QString codigo = ds.asString(QStringLiteral("FONCODIGO")).trimmed();
        // An empty `fonte` marks an allocation without any code and selects the first of the two
        // messages below. Otherwise the three trimmed parts are joined: "0", "1" and "07" are
        // shown as "0107".
        linhas.append({ds.asInteger(QStringLiteral("FICHA")), ds.asInteger(QStringLiteral("EMPRESA")),
                       codigo.isEmpty() ? QString()
                                        : ds.asString(QStringLiteral("FONINDUSO")).trimmed()
                               + ds.asString(QStringLiteral("FONGRUPO")).trimmed() + codigo});
    }
    // Comparing the source as well makes the order complete: two rows that tie on all three fields
    // give the same message, so the result does not depend on the order of the query.
    std::sort(linhas.begin(), linhas.end(), [](const Linha &a, const Linha &b) {
        return std::tie(a.ficha, a.empresa, a.fonte) < std::tie(b.ficha, b.empresa, b.fonte);
    });
    QVector<Pendencia> lista;
    for (const Linha &l : linhas)
        lista.append({{RegraPendencia::FonteRecurso, QString::number(l.ficha)},
                      (l.fonte.isEmpty()
                           ? QStringLiteral("Ficha %1 (entidade %2): dotação sem fonte de recurso; a ficha ficou fora "
                                            "do registro 020.")
                                 .arg(l.ficha)
                                 .arg(numeroEntidade(l.empresa))
                           : QStringLiteral("Ficha %1 (entidade %2): a fonte de recurso %3 não está cadastrada em "
                                            "FONCODIGO; a ficha ficou fora do registro 020.")
                                 .arg(l.ficha)
                                 .arg(numeroEntidade(l.empresa), l.fonte))});
    return lista;
}

void RegistraFichasSemFonteCadastrada(TDM &dm, int entidade, const QString &bloco, SaidaGeracao &saida)
{
    // Only the entity is set; there is no period to look up, and so no invalid period to refuse.
    // The block title comes from the caller instead of being the one open at the moment.
    ContextoPendencias ctx;
    ctx.entidade = entidade;
    for (const Pendencia &p : FichasSemFonteCadastrada(dm, ctx))
        saida.Log(bloco, p.descricao, ResolverFonteSemCadastro, saida.sequencia(), p.correcao);
}

// The forms in their order; what no form of this module fixes comes last.
static int ordemGrupo(const Pendencia &p)
{
    const FormularioCorrecao f = FormularioDe(p.correcao.regra);
    // The enum values give the order of the groups. 100 puts the items without a form last only
    // while every form has a lower value.
    return f == FormularioCorrecao::Nenhum ? 100 : int(f);
}

QVector<Pendencia> ListaPendencias(TDM &dm, const ContextoPendencias &ctx)
{
    QVector<Pendencia> lista;
    // The order of the table matters inside a group: entities without a code come before those
    // with an unknown one, because both lead to the same form and the sort keeps them as they were
    // added. An error that a rule does not handle itself ends the whole listing.
    for (Regra r : kRegras)
        r(dm, ctx, lista);
    // Grouped by form; a stable sort keeps each rule's own order.
    std::stable_sort(lista.begin(), lista.end(), [](const Pendencia &a, const Pendencia &b) {
        return ordemGrupo(a) < ordemGrupo(b);
    });
    return lista;
}

// Puts the form in front of the description, as in "[Cód.Municipio] Código do município no TCM não
// informado." Items that no form fixes are labelled "[Orçamento]"; those on the source of funds
// are among them.
QString TextoPendencia(const Pendencia &p)
{
    const QString forma = NomeFormulario(FormularioDe(p.correcao.regra));
    return QLatin1Char('[') + (forma.isEmpty() ? QStringLiteral("Orçamento") : forma) + QStringLiteral("] ")
        + p.descricao;
}
