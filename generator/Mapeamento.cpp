// Account and event mapping: the court's event and history codes, accounts of
// the court's chart, revenue accounts, signatory CPFs, and the two checks on
// source-of-funds codes of the annual balance.

#include "generator/Mapeamento.h"

#include "config/Erro.h"
#include "data/BaseDados.h"
#include "generator/Funcoes.h"
#include "generator/DescricaoExecucao.h"
#include "generator/MotorRegistro100.h"
#include "generator/SaidaGeracao.h"
#include "generator/Pendencias.h"
#include "generator/Registro100.h"

namespace {

// Strips only U+0020 and only at the end, so leading blanks and tabs still tell two keys apart:
// "1101  " becomes "1101", " 1101" stays as it is.
QString semBrancosFinais(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return n == s.size() ? s : s.left(n);
}

// The separator keeps the two parts from running together: without it evento "12" with grupo "3"
// and evento "1" with grupo "23" would both give "123".
QString chaveEvento(const QString &evento, const QString &grupo)
{
    return semBrancosFinais(evento) + QChar(0x1f) + semBrancosFinais(grupo);
}

// Text of a column of the current row, by name (only while loading a cache).
QString texto(const Dataset &ds, int indice)
{
    return indice < 0 ? QString() : TextoValor(ds.value(indice));
}

// A missing column raises before the loading loop starts, so a changed table stops the load
// instead of filling the map with empty texts.
int coluna(const Dataset &ds, const char *nome)
{
    const int i = ds.fieldIndex(QString::fromLatin1(nome));
    if (i < 0)
        throw ErroBanco(QStringLiteral("%1: Campo '%2' não encontrado.").arg(ds.nome(), QString::fromLatin1(nome)));
    return i;
}

// An entity number as the signatory filter compares it: by value when it is a
// whole number ("05" and "5" are the same entity).
QString chaveEntidade(const QString &s)
{
    const QString t = s.trimmed();
    bool ok = false;
    // Text that is not a number, or is too large for 64 bits, fails the conversion and is compared
    // as trimmed text.
    const qlonglong v = t.toLongLong(&ok);
    return ok ? QString::number(v) : t;
}

// Retorna builds its search key by hand in this same form; a change here must be made there too,
// or no signatory is found by entity.
QString chaveSignatario(const QString &entidade, const QString &tipo)
{
    return chaveEntidade(entidade) + QChar(0x1f) + tipo.trimmed();
}

// Fills a lookup once: the first thread that finds it empty fills it under
// the engine's lock, the others wait for it; afterwards it is only read.
template <typename Carga>
void umaVez(std::atomic<bool> &pronto, std::mutex &trava, Carga carga)
{
    // The acquire pairs with the release below: a thread that sees the flag set also sees the
    // whole map, and reads it without the lock.
    if (pronto.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> t(trava);
    // Asked again under the lock, since another thread may have filled the map while this one
    // waited.
    if (pronto.load(std::memory_order_relaxed))
        return;
    // If the load raises, the flag stays down and the next caller tries again.
    carga();
    pronto.store(true, std::memory_order_release);
}

} // namespace

// ---------------------------------------------------------------------------

void MotorRegistro100::iniciaFonteMapeamento()
{
    // A map that already has rows keeps its flag, so it is not loaded twice; only an empty one is
    // asked for again.
    CachesMapeamento &c = caches();
    if (c.eventos.isEmpty())
        c.eventosCarregados = false;
}

// `tipo` picks the column: "H" the history code, "E" the court event, "C" the account. A missing
// key and a blank column are treated alike: "90001" for H, "9000" for E, empty for C. Another
// `tipo` gives an empty text.
QString MotorRegistro100::Retorna_Grupo(const QString &evento, const QString &grupo, const QString &tipo)
{
    CachesMapeamento &c = caches();
    umaVez(c.eventosCarregados, m_cargas, [&] {
        if (!dm.CxTce.conectada())
            dm.CxTce.abre();
        Dataset &ev = dm.CdsEv;
        ev.close();
        if (!ev.conexao())
            ev.setConexao(&dm.CxTce);
        dm.consulta(ev,
                    QStringLiteral("select a.evento, a.grupo, a.eventotce, a.histpadrao, conta_pcasp from grupo a "
                                   "where a.uf = 'PA' and ano = ? "),
                    {QString::number(m_d.ano())});
        const int iEv = coluna(ev, "evento"), iGr = coluna(ev, "grupo"), iTce = coluna(ev, "eventotce"),
                  iHist = coluna(ev, "histpadrao"), iConta = coluna(ev, "conta_pcasp");
        for (ev.first(); !ev.eof(); ev.next()) {
            const QString chave = chaveEvento(texto(ev, iEv), texto(ev, iGr));
            if (!c.eventos.contains(chave))   // the first row of a repeated key wins
                c.eventos.insert(chave, {texto(ev, iTce), texto(ev, iHist), texto(ev, iConta)});
        }
    });

    // constFind does not detach the hash, which matters because several threads may be searching
    // it at once.
    const auto it = c.eventos.constFind(chaveEvento(evento, grupo));
    const bool achou = it != c.eventos.constEnd();
    if (tipo == QLatin1String("H"))
        return achou && !it->histpadrao.trimmed().isEmpty() ? it->histpadrao : QStringLiteral("90001");
    if (tipo == QLatin1String("E"))
        return achou && !it->eventotce.trimmed().isEmpty() ? it->eventotce : QStringLiteral("9000");
    if (tipo == QLatin1String("C"))
        return achou && !it->contaPcasp.trimmed().isEmpty() ? it->contaPcasp : QString();
    return {};
}

// Outside the 2014 balance `S` comes back unchanged whatever `Tipo` is, even for "I", and the
// correlation database is not opened.
QString MotorRegistro100::Retorna_plano(const QString &Tipo, const QString &S)
{
    // The correlation to the new chart applies to the balance of 2014 only.
    if (!(m_d.balanco() && m_d.ano() == 2014))
        return S;

    CachesMapeamento &c = caches();
    umaVez(c.correlacaoCarregada, m_cargas, [&] {
        if (!dm.cxPCASP.conectada())
            dm.cxPCASP.abre();
        Dataset &cor = dm.CdsCorrelacao;
        cor.close();
        if (!cor.conexao())
            cor.setConexao(&dm.cxPCASP);
        dm.consulta(cor, QStringLiteral("select * from correlacao where UF = 'PA' and ano = '2015'"));
        const int iAnt = coluna(cor, "CONTAANTERIOR"), iAtual = coluna(cor, "contaatual"),
                  iInv = coluna(cor, "inverte_origem");
        // An earlier load that raised halfway may have left rows behind; the map starts again from
        // nothing.
        c.correlacao.clear();
        for (cor.first(); !cor.eof(); cor.next()) {
            const QString chave = semBrancosFinais(texto(cor, iAnt));
            if (!c.correlacao.contains(chave))
                c.correlacao.insert(chave, {texto(cor, iAtual), texto(cor, iInv)});
        }
    });

    const auto it = c.correlacao.constFind(semBrancosFinais(S));
    const bool achou = it != c.correlacao.constEnd();
    // An account without correlation becomes eleven zeros here, and "N" for the inversion below,
    // so the caller gets a value of the usual form rather than an empty one.
    if (Tipo == QLatin1String("C"))
        return achou ? it->contaatual : QStringLiteral("00000000000");
    if (Tipo == QLatin1String("I"))
        return achou ? it->inverteOrigem : QStringLiteral("N");
    return S;
}

// Pads without ever cutting: "4111" becomes "41110000000", and a text of eleven characters or more
// is returned whole.
QString Completa_Zeros(const QString &s)
{
    if (s.size() >= 11)
        return s;
    return s + QString(11 - s.size(), QLatin1Char('0'));
}

// `X` is both input and output, and is rewritten even when the answer is false. The chart's keys
// start with "4", which `X` carries neither on the way in nor on the way out.
bool MotorRegistro100::DEVOLVE_CODRE(QString &X)
{
    CachesMapeamento &c = caches();
    umaVez(c.contasReceitaCarregadas, m_cargas, [&] {
        Dataset &q = dm.QRBalcoRec;
        q.close();
        if (!q.conexao())
            q.setConexao(&dm.Conexao);
        dm.consulta(q, QStringLiteral("SELECT * FROM CONPLA_TCE WHERE BALCO LIKE '4%'"));
        const int iBalco = coluna(q, "BALCO"), iTipo = coluna(q, "TIPO");
        c.contasReceita.clear();
        for (q.first(); !q.eof(); q.next()) {
            const QString chave = semBrancosFinais(texto(q, iBalco));
            if (!c.contasReceita.contains(chave))
                c.contasReceita.insert(chave, texto(q, iTipo));
        }
    });

    // Ten digits at most, so that with the leading "4" the key never passes eleven characters:
    // "11120431" gives "41112043100".
    const QString digitos = SoNumeros(X).left(10);
    QString chave = Completa_Zeros(QLatin1Char('4') + digitos);
    // The exact account is taken even when it is synthetic.
    if (c.contasReceita.contains(chave)) {
        X = chave.mid(1, 10);
        return true;
    }
    // Otherwise the nearest account up the chart, zeroing digits from the
    // right; a synthetic one found that way may not receive the entry.
    for (int pos = chave.size(); pos >= 2; --pos) {
        // `pos` counts from 1, so the leading "4" is never zeroed. From "41112043100" the first
        // two passes change nothing, the third tries "41112043000", the next "41112040000", and so
        // on upwards.
        chave[pos - 1] = QLatin1Char('0');
        const auto it = c.contasReceita.constFind(chave);
        if (it == c.contasReceita.constEnd())
            continue;
        // The first account found decides: a synthetic one ends the search without climbing
        // further. At `pos` 2 only "40000000000" is left, the top of the chart, which is refused
        // whatever its type.
        if (pos == 2 || semBrancosFinais(*it) == QLatin1String("S"))
            break;
        X = chave.mid(1, 10);
        return true;
    }
    // Not found: `X` keeps its digits, cut to ten but not padded with zeros.
    X = digitos;
    return false;
}

// Moves the cursor of the signatories' dataset and takes no lock, so the first call must not run
// beside another thread's; later calls return at once.
void MotorRegistro100::indexaAssinantes()
{
    EstadoRegistro100 &e = m_estado;
    if (e.signatariosIndexados)
        return;
    e.cpfPorEntidadeTipo.clear();
    e.cpfPorTipo.clear();
    Dataset &ret = m_assinantes;
    if (ret.isOpen()) {
        const int iEmp = coluna(ret, "EMPRESA"), iTipo = coluna(ret, "TIPO"), iCpf = coluna(ret, "CPF");
        for (ret.first(); !ret.eof(); ret.next()) {
            const QString tipo = texto(ret, iTipo).trimmed();
            const QString cpf = texto(ret, iCpf);
            const QString chave = chaveSignatario(texto(ret, iEmp), tipo);
            if (!e.cpfPorEntidadeTipo.contains(chave))   // the first row of a key wins
                e.cpfPorEntidadeTipo.insert(chave, cpf);
            // The first signatory of the kind, whatever the entity; used when the search has no
            // entity to go by.
            if (!e.cpfPorTipo.contains(tipo))
                e.cpfPorTipo.insert(tipo, cpf);
        }
    }
    // Set even when the dataset was closed: the empty maps then stand, and searches find nobody
    // until the flag is dropped.
    e.signatariosIndexados = true;
}

// Registers at once what the search reports; the overload below only appends it to the list,
// leaving the caller to choose when to register.
QString MotorRegistro100::Retorna(const QString &f, const std::optional<QString> &entidadeDaLinha)
{
    RegistrosAdiados registros;
    const QString cpf = Retorna(f, entidadeDaLinha, &registros);
    for (const RegistroAdiado &r : registros)
        registra(r);
    return cpf;
}

QString MotorRegistro100::Retorna(const QString &f, const std::optional<QString> &entidadeDaLinha,
                                  RegistrosAdiados *registros)
{
    indexaAssinantes();
    const EstadoRegistro100 &e = m_estado;
    const bool loa = descricao().loa();
    const bool escolhida = !descricao().todasEntidades();
    const QString entidadeEscolhida = QString::number(descricao().entidade());
    const bool temLinha = entidadeDaLinha.has_value();
    const QString daLinha = entidadeDaLinha.value_or(QString());

    // First try: kind, chosen entity, row entity.
    QString rotulo;
    bool filtroVazio = false;   // the entity conditions contradict each other
    QString entidadeFiltro;     // empty = by kind alone
    if (escolhida) {
        entidadeFiltro = entidadeEscolhida;
        if (!loa)
            rotulo = entidadeEscolhida;
    }
    // The row's entity takes the place of the chosen one. With 5 chosen, a row of "05" agrees and
    // is searched; a row of "7" contradicts it, so the first try is skipped and the second
    // searches entity 7.
    if (temLinha) {
        if (escolhida && chaveEntidade(daLinha) != chaveEntidade(entidadeEscolhida))
            filtroVazio = true;
        entidadeFiltro = daLinha;
        rotulo = daLinha;
    }

    auto procura = [&](const QString &entidade, bool porEntidade, QString &cpf) {
        if (porEntidade) {
            // A row whose entity is blank finds nobody here, rather than falling back to the kind
            // alone.
            if (entidade.trimmed().isEmpty())
                return false;
            const auto it = e.cpfPorEntidadeTipo.constFind(chaveEntidade(entidade) + QChar(0x1f) + f.trimmed());
            if (it == e.cpfPorEntidadeTipo.constEnd())
                return false;
            cpf = *it;
            return true;
        }
        const auto it = e.cpfPorTipo.constFind(f.trimmed());
        if (it == e.cpfPorTipo.constEnd())
            return false;
        cpf = *it;
        return true;
    };

    QString cpf;
    bool achou = !filtroVazio && procura(entidadeFiltro, escolhida || temLinha, cpf);
    if (!achou) {
        // Again without the chosen entity: kind and the row's entity only
        // (kind alone for a row without one).
        if (temLinha)
            rotulo = daLinha;
        // Without a row entity this takes the first signatory of the kind: with entity 5 chosen
        // and only entity 7 registered, the CPF of 7 is returned.
        achou = procura(daLinha, temLinha, cpf);
    }
    if (!achou)
        cpf.clear();

    // A signatory found with an empty CPF is reported like a missing one. `registros` is used
    // unchecked here, so it must not be null.
    if (cpf.isEmpty())
        registros->push_back({QStringLiteral("Ordenador/Contador"),
                              (f == QLatin1String("1") ? QStringLiteral("Ordenador não informado para a entidade: ")
                                                       : QStringLiteral("Contador não informado para a entidade: "))
                                  + rotulo + QStringLiteral("!!!"),
                              DicaAssinante(f == QLatin1String("1"), rotulo),
                              {f == QLatin1String("1") ? RegraPendencia::Ordenador : RegraPendencia::Contador,
                               ChaveEntidade(rotulo)},
                              {}, {}});
    return cpf;
}

// The source-of-funds rules bind only in balance mode; in other runs each group passes without
// being looked at.
bool MotorRegistro100::Valida_Grupo_Fonte(const QString &g)
{
    if (!m_d.modoBalanco())
        return true;
    return GrupoFonteAceito(g);
}

bool MotorRegistro100::Valida_Codigo_Fonte(const QString &c)
{
    if (!m_d.modoBalanco())
        return true;
    return CodigoFonteAceito(c);
}
