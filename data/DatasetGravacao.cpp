// Dataset: writing the change log back to the table, each row under a
// savepoint, in the connection's transaction.

#include "data/DatasetImpl.h"

// --- writing back -----------------------------------------------------------

// One row's statement and the values bound to its markers, in order.
struct Dataset::Impl::Comando {
    QString sql;
    QVariantList valores;
};

// What one write-back works with: the table, its columns, the key and the
// generated columns, and what each row came to.
struct Dataset::Impl::Gravacao {
    QString tab;               // table name as the database knows it
    QString nomeTabela;        // the same, as written in the statements
    QSet<QString> colunasTabela;  // upper case; empty when the table could not be described
    QVector<int> chaves;
    QVector<int> idxGerados;
    QStringList colunasGeradas;
    // Values the database gave to inserted rows, taken over once final.
    std::vector<std::pair<Linha *, QVariantList>> devolvidos;
    std::vector<Linha *> gravadas;
    int falhas = 0;
    // Statements prepared in this write-back, one per distinct text: rows
    // with the same columns to write reuse one, bound to each row's values.
    std::map<QString, std::unique_ptr<ComandoBanco>> preparados;

    ComandoBanco &comando(ConexaoBanco &cx, const QString &sql, const QVariantList &valores = {})
    {
        std::unique_ptr<ComandoBanco> &c = preparados[sql];
        if (c)
            c->associa(valores);
        else
            c = std::make_unique<ComandoBanco>(cx, sql, valores);
        return *c;
    }
    void executa(ConexaoBanco &cx, const QString &sql) { comando(cx, sql).executa(); }
};

// Changed rows in the order they were changed.
std::vector<Linha *> Dataset::Impl::logAlteracoes() const
{
    std::vector<Linha *> log;
    for (auto &l : linhas)
        if (l->st == Linha::St::Inserida || l->st == Linha::St::Alterada || l->st == Linha::St::Excluida)
            log.push_back(l.get());
    std::sort(log.begin(), log.end(), [](const Linha *a, const Linha *b) { return a->seq < b->seq; });
    return log;
}

// The table to write to: the one set on the dataset, else the first one the
// query reads from.
void Dataset::Impl::resolveTabela(Gravacao &g) const
{
    bool tabelaAspas = false;
    QString tab = tabela.trimmed();
    if (tab.isEmpty())
        tab = primeiraTabela(sql, tabelaAspas);
    else if (tab.startsWith(QLatin1Char('"')) && tab.endsWith(QLatin1Char('"')) && tab.size() > 1) {
        tab = tab.mid(1, tab.size() - 2);
        tabelaAspas = true;
    } else {
        tab = tab.toUpper();
    }
    if (tab.isEmpty())
        throw Erro(QStringLiteral("%1: não foi possível determinar a tabela a atualizar.").arg(nome));
    g.tab = tab;
    g.nomeTabela = (aspas || tabelaAspas)
                       ? QLatin1Char('"') + QString(tab).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"')
                       : tab;
}

QVector<int> Dataset::Impl::indicesCampos(const QStringList &nomes) const
{
    QVector<int> r;
    for (const QString &n : nomes) {
        int i = posicaoCampo(n.trimmed());
        if (i < 0)
            erroCampo(n);
        r.push_back(i);
    }
    return r;
}

Dataset::Impl::Gravacao Dataset::Impl::preparaGravacao()
{
    Gravacao g;
    resolveTabela(g);
    if (!cx->conectada())
        cx->abre();
    for (const QVariantList &l : cx->consulta(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                                             "WHERE RDB$RELATION_NAME = ?"),
                                              {g.tab}))
        g.colunasTabela.insert(l.at(0).toString().toUpper());
    g.chaves = indicesCampos(chave);
    g.idxGerados = indicesCampos(gerados);
    for (int i : g.idxGerados)
        g.colunasGeradas << nomeColuna(campos[i].nome);
    return g;
}

QString Dataset::Impl::nomeColuna(const QString &n) const
{
    return aspas ? QLatin1Char('"') + QString(n).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"') : n;
}

// A decimal travels as its text and becomes the column's exact type in the
// database, never a binary floating-point value.
QString Dataset::Impl::marcador(int i) const
{
    if (info[i].origem == Origem::Decimal)
        return QStringLiteral("CAST(CAST(? AS VARCHAR(40)) AS NUMERIC(18,%1))").arg(info[i].escala);
    return QStringLiteral("?");
}

// Only columns of the table are written or compared (a query may carry
// expressions and columns of other tables).
bool Dataset::Impl::daTabela(const Gravacao &g, int i) const
{
    if (g.colunasTabela.isEmpty())
        return true;
    return g.colunasTabela.contains(campos[i].nome.toUpper());
}

// The row as read is found by its key, or without one by every column that
// can be compared.
void Dataset::Impl::clausulaOnde(const Gravacao &g, const Linha *l, Comando &c) const
{
    QStringList partes;
    const QVector<QVariant> &o = l->orig;
    auto uma = [&](int i) {
        QString col = nomeColuna(campos[i].nome);
        if (info[i].origem == Origem::DataHora)
            col = QStringLiteral("CAST(%1 AS DATE)").arg(col);
        if (nulo(o[i])) {
            partes << col + QStringLiteral(" IS NULL");
        } else {
            partes << col + QStringLiteral(" = ") + marcador(i);
            c.valores << o[i];
        }
    };
    if (!g.chaves.isEmpty()) {
        for (int i : g.chaves)
            uma(i);
    } else {
        for (int i = 0; i < campos.size(); ++i)
            if (daTabela(g, i) && info[i].origem != Origem::Blob)
                uma(i);
    }
    if (partes.isEmpty())
        throw Erro(QStringLiteral("%1: nenhuma coluna para localizar o registro em %2.").arg(nome, g.tab));
    c.sql += QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
}

Dataset::Impl::Comando Dataset::Impl::comandoInsercao(const Gravacao &g, const Linha *l) const
{
    Comando c;
    QStringList cols, marcas;
    for (int i = 0; i < campos.size(); ++i)
        if (daTabela(g, i) && !nulo(l->v[i])) {
            cols << nomeColuna(campos[i].nome);
            marcas << marcador(i);
            c.valores << l->v[i];
        }
    c.sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(g.nomeTabela)
                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(g.nomeTabela, cols.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    if (!g.colunasGeradas.isEmpty())
        c.sql += QStringLiteral(" RETURNING ") + g.colunasGeradas.join(QStringLiteral(", "));
    return c;
}

// Sets only the columns that changed; no statement at all when none did.
Dataset::Impl::Comando Dataset::Impl::comandoAlteracao(const Gravacao &g, const Linha *l) const
{
    Comando c;
    QStringList sets;
    for (int i = 0; i < campos.size(); ++i) {
        if (!daTabela(g, i))
            continue;
        const bool igual = nulo(l->v[i]) == nulo(l->orig[i]) && compara(l->v[i], l->orig[i], i) == 0;
        if (igual)
            continue;
        sets << nomeColuna(campos[i].nome) + QStringLiteral(" = ") + marcador(i);
        c.valores << l->v[i];
    }
    if (sets.isEmpty())
        return c;
    c.sql = QStringLiteral("UPDATE %1 SET %2").arg(g.nomeTabela, sets.join(QStringLiteral(", ")));
    clausulaOnde(g, l, c);
    return c;
}

// The statement that writes one row back; an empty one when there is
// nothing to write.
Dataset::Impl::Comando Dataset::Impl::comandoLinha(const Gravacao &g, const Linha *l) const
{
    if (l->st == Linha::St::Inserida)
        return comandoInsercao(g, l);
    if (l->st == Linha::St::Alterada)
        return comandoAlteracao(g, l);
    Comando c;
    c.sql = QStringLiteral("DELETE FROM %1").arg(g.nomeTabela);
    clausulaOnde(g, l, c);
    return c;
}

// Runs one row's statement; on failure the row's message is kept in
// `erroAplicacao`.
bool Dataset::Impl::executaComando(Gravacao &g, Linha *l, const Comando &c)
{
    const bool devolve = l->st == Linha::St::Inserida && !g.colunasGeradas.isEmpty();
    try {
        ComandoBanco &q = g.comando(*cx, c.sql, c.valores);
        q.executa();
        if (devolve) {
            // INSERT ... RETURNING yields one row with the stored values.
            QVariantList vals;
            if (q.proxima())
                for (int k = 0; k < g.idxGerados.size() && k < q.colunas(); ++k)
                    vals << q.valor(k);
            g.devolvidos.emplace_back(l, vals);
            return true;
        }
        if (q.afetadas() == 1)
            return true;
        erroAplicacao = q.afetadas() == 0
                            ? QStringLiteral("O registro não foi encontrado ou foi alterado por outro usuário.")
                            : QStringLiteral("Mais de um registro corresponde ao registro alterado.");
    } catch (const ErroBanco &e) {
        erroAplicacao = e.mensagem();
        codigosErroAplicacao = e.codigos();
        return false;
    }
    codigosErroAplicacao.clear();
    return false;
}

// Each row under a savepoint: a row that fails leaves nothing behind.
void Dataset::Impl::gravaLinha(Gravacao &g, Linha *l)
{
    const Comando c = comandoLinha(g, l);
    if (c.sql.isEmpty()) {
        g.gravadas.push_back(l);
        return;
    }
    g.executa(*cx, QStringLiteral("SAVEPOINT TCMPA_LINHA"));
    if (executaComando(g, l, c)) {
        g.gravadas.push_back(l);
    } else {
        ++g.falhas;
        g.executa(*cx, QStringLiteral("ROLLBACK TO SAVEPOINT TCMPA_LINHA"));
    }
}

// The written rows take the values the database generated and leave the log.
void Dataset::Impl::assumeGravacao(const Gravacao &g)
{
    for (auto &[l, vals] : g.devolvidos)
        for (int k = 0; k < vals.size() && k < g.idxGerados.size(); ++k)
            l->v[g.idxGerados[k]] = converte(g.idxGerados[k], vals[k]);
    for (Linha *l : g.gravadas) {
        if (l->st == Linha::St::Excluida)
            l->st = Linha::St::Descartada;
        else
            l->st = Linha::St::Lida;
        l->orig.clear();
    }
}

int Dataset::Impl::aplica()
{
    const std::vector<Linha *> log = logAlteracoes();
    if (log.empty())
        return 0;
    if (!cx)
        throw Erro(QStringLiteral("%1: tabela sem conexão não pode gravar alterações.").arg(nome));
    Gravacao g = preparaGravacao();

    const bool transacaoPropria = !cx->emTransacao();
    if (transacaoPropria)
        cx->iniciaTransacao();
    erroAplicacao.clear();
    codigosErroAplicacao.clear();
    try {
        for (Linha *l : log)
            gravaLinha(g, l);
        if (transacaoPropria)
            cx->commit();
    } catch (...) {
        if (transacaoPropria)
            cx->rollback();
        throw;
    }

    // Inside the caller's transaction a failure means it will roll back: then
    // nothing written is final and every change stays in the log.
    if (!transacaoPropria && g.falhas > 0)
        return g.falhas;
    assumeGravacao(g);
    return g.falhas;
}

int Dataset::applyUpdates()
{
    d->checaAberto();
    post();
    const int r = d->aplica();
    d->avisa();
    return r;
}
