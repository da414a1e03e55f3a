// Dataset: writing the change log back to the table, each row under a
// savepoint, in the caller's transaction or the connection's; a row another
// connection changed since it was read is left unwritten and described.

#include "data/DatasetImpl.h"

#include "data/TransacaoBanco.h"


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
    TransacaoBanco *tr = nullptr;   // the caller's; null: the connection's
    // Statements prepared in this write-back, one per distinct text: rows
    // with the same columns to write reuse one, bound to each row's values.
    std::map<QString, std::unique_ptr<ComandoBanco>> preparados;

    ComandoBanco &comando(ConexaoBanco &cx, const QString &sql, const QVariantList &valores = {})
    {
        std::unique_ptr<ComandoBanco> &c = preparados[sql];
        if (c)
            c->associa(valores);
        else
            c = std::make_unique<ComandoBanco>(cx, sql, valores, tr);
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

// Without key fields set, the table's primary key locates the rows, when the
// dataset reads every one of its columns: a change is then compared only in
// the columns it writes, and a row changed elsewhere can be read again.
QVector<int> Dataset::Impl::chavePrimaria(const Gravacao &g) const
{
    QVector<int> r;
    const QVector<QVariantList> colunas = cx->consulta(
        QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                       "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                       "ORDER BY S.RDB$FIELD_POSITION"),
        {g.tab});
    for (const QVariantList &l : colunas) {
        const int i = posicaoCampo(l.at(0).toString());
        if (i < 0)
            return {};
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
    if (g.chaves.isEmpty())
        g.chaves = chavePrimaria(g);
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

// Columns whose value read can be told equal to the stored one: the
// table's, neither blobs nor binary floating point.
QVector<int> Dataset::Impl::colunasConferiveis(const Gravacao &g) const
{
    QVector<int> r;
    for (int i = 0; i < campos.size(); ++i)
        if (daTabela(g, i) && info[i].origem != Origem::Blob && info[i].origem != Origem::Flutuante)
            r.push_back(i);
    return r;
}

// Columns of the table whose value differs from the one read.
QVector<int> Dataset::Impl::colunasMudadas(const Gravacao &g, const Linha *l) const
{
    QVector<int> r;
    for (int i = 0; i < campos.size(); ++i) {
        if (!daTabela(g, i))
            continue;
        const bool igual = nulo(l->v[i]) == nulo(l->orig[i]) && compara(l->v[i], l->orig[i], i) == 0;
        if (!igual)
            r.push_back(i);
    }
    return r;
}

// The row as read is found by its key, or without one by every column that
// can be compared; `conferidas` must also still hold the values read.
void Dataset::Impl::clausulaOnde(const Gravacao &g, const Linha *l, Comando &c, const QVector<int> &conferidas) const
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
        for (int i : conferidas)
            if (!g.chaves.contains(i) && info[i].origem != Origem::Blob && info[i].origem != Origem::Flutuante)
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

// Sets only the columns that changed, where they still hold the values
// read; no statement at all when none changed.
Dataset::Impl::Comando Dataset::Impl::comandoAlteracao(const Gravacao &g, const Linha *l) const
{
    Comando c;
    QStringList sets;
    const QVector<int> mudadas = colunasMudadas(g, l);
    for (int i : mudadas) {
        sets << nomeColuna(campos[i].nome) + QStringLiteral(" = ") + marcador(i);
        c.valores << l->v[i];
    }
    if (sets.isEmpty())
        return c;
    c.sql = QStringLiteral("UPDATE %1 SET %2").arg(g.nomeTabela, sets.join(QStringLiteral(", ")));
    clausulaOnde(g, l, c, mudadas);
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
    // A delete removes the row as it was shown, not one changed since.
    Comando c;
    c.sql = QStringLiteral("DELETE FROM %1").arg(g.nomeTabela);
    clausulaOnde(g, l, c, colunasConferiveis(g));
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
        if (q.afetadas() == 0 && diagnosticaConflito(g, l)) {
            codigosErroAplicacao.clear();
            return false;
        }
        erroAplicacao = q.afetadas() == 0
                            ? QStringLiteral("Outra estação de trabalho alterou ou excluiu este registro depois que ele "
                                             "foi lido, e nada foi gravado. Cancele para ver os valores atuais e "
                                             "faça a alteração de novo.")
                            : QStringLiteral("Mais de um registro corresponde ao registro alterado.");
    } catch (const ErroBanco &e) {
        erroAplicacao = e.mensagem();
        codigosErroAplicacao = e.codigos();
        return false;
    }
    codigosErroAplicacao.clear();
    return false;
}

// A row the statement did not find by its key and the values read: reads it
// as stored now, tells which of the compared columns differ, and makes the
// stored values the row's values read (and its values, where this program
// changed nothing), so the edit can be written again over them. A table
// without a key is read so only when it holds one row (the client's
// settings); false when the row cannot be told.
bool Dataset::Impl::diagnosticaConflito(Gravacao &g, Linha *l)
{
    ConflitoGravacao conf;
    conf.exclusao = l->st == Linha::St::Excluida;
    // A table without a key found the row by every column.
    const QVector<int> conferidas =
        conf.exclusao || g.chaves.isEmpty() ? colunasConferiveis(g) : colunasMudadas(g, l);
    const QVector<int> lidas = colunasConferiveis(g);
    QStringList cols;
    for (int i : lidas)
        cols << nomeColuna(campos[i].nome);
    Comando sel;
    sel.sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), g.nomeTabela);
    if (g.chaves.isEmpty())
        sel.sql += QStringLiteral(" ROWS 2");
    else
        clausulaOnde(g, l, sel);
    ComandoBanco &q = g.comando(*cx, sel.sql, sel.valores);
    q.executa();
    if (!q.proxima()) {
        if (g.chaves.isEmpty())
            return false;
        conf.linhaExcluida = true;
    } else {
        QVector<QVariant> atual(campos.size());
        for (int k = 0; k < lidas.size(); ++k)
            atual[lidas[k]] = converte(lidas[k], q.valor(k));
        const bool outra = q.proxima();
        q.encerra();
        if (g.chaves.isEmpty() && outra)
            return false;
        const QVector<int> mudadasAqui = colunasMudadas(g, l);
        for (int i : conferidas) {
            const bool igual = nulo(atual[i]) == nulo(l->orig[i]) && compara(atual[i], l->orig[i], i) == 0;
            if (igual)
                continue;
            conf.campos << campos[i].nome;
            conf.lidos << l->orig[i];
            conf.atuais << atual[i];
            conf.seus << (conf.exclusao ? l->orig[i] : l->v[i]);
            conf.mudadosAqui << (!conf.exclusao && mudadasAqui.contains(i));
        }
        for (int i : lidas) {
            if (conf.exclusao || !mudadasAqui.contains(i))
                l->v[i] = atual[i];
            l->orig[i] = atual[i];
        }
    }
    conflitos.push_back(conf);
    erroAplicacao = TextoConflito(conf);
    return true;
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

int Dataset::Impl::aplica(TransacaoBanco *tr)
{
    const std::vector<Linha *> log = logAlteracoes();
    if (log.empty())
        return 0;
    if (!cx)
        throw Erro(QStringLiteral("%1: tabela sem conexão não pode gravar alterações.").arg(nome));
    Gravacao g = preparaGravacao();
    g.tr = tr;
    conflitos.clear();

    const bool transacaoPropria = !tr && !cx->emTransacao();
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

int Dataset::applyUpdates(TransacaoBanco &transacao)
{
    d->checaAberto();
    post();
    const int r = d->aplica(&transacao);
    d->avisa();
    return r;
}

QVector<ConflitoGravacao> Dataset::conflitos() const { return d->conflitos; }

// --- the message of a conflict ------------------------------------------------

namespace {

QString valorLegivel(const QVariant &v)
{
    if (nulo(v))
        return QStringLiteral("(vazio)");
    if (v.metaType().id() == QMetaType::QDate)
        return TextoData(v.toDate());
    return v.toString().trimmed();
}

} // namespace

QString TextoConflito(const ConflitoGravacao &c, const std::function<QString(const QString &)> &rotulo)
{
    if (c.linhaExcluida)
        return c.exclusao
                   ? QStringLiteral("Outra estação de trabalho já excluiu este registro. O formulário mostrará os "
                                    "registros atuais.")
                   : QStringLiteral("Outra estação de trabalho excluiu este registro depois que ele foi lido, e nada "
                                    "foi gravado. Cancele a alteração para ver os registros atuais.");
    QStringList linhas;
    for (int k = 0; k < c.campos.size(); ++k) {
        QString nome = rotulo ? rotulo(c.campos.at(k)) : QString();
        if (nome.isEmpty())
            nome = c.campos.at(k);
        QString linha = QStringLiteral("- %1: era %2, agora é %3").arg(nome, valorLegivel(c.lidos.at(k)),
                                                                      valorLegivel(c.atuais.at(k)));
        if (c.mudadosAqui.value(k))
            linha += QStringLiteral(" (você informou %1)").arg(valorLegivel(c.seus.at(k)));
        linhas << linha;
    }
    const QString campos = linhas.join(QLatin1Char('\r'));
    if (c.exclusao)
        return QStringLiteral("Outra estação de trabalho alterou este registro depois que ele foi lido, e ele não foi "
                              "excluído. Campos alterados:\r%1\r\rO formulário mostrará os valores atuais; exclua "
                              "novamente se ainda quiser excluí-lo.")
            .arg(campos);
    return QStringLiteral("Outra estação de trabalho alterou este registro depois que ele foi lido, e nada foi "
                          "gravado. Campos alterados:\r%1\r\rO formulário mostrará os valores atuais; as suas "
                          "alterações continuam na tela: confirme novamente para gravá-las sobre os valores atuais, "
                          "ou cancele para ficar com eles.")
        .arg(campos);
}
