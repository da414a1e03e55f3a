// Dataset: writing the change log back to the table, each row under a
// savepoint, in the connection's transaction.

#include "data/DatasetImpl.h"

// --- writing back -----------------------------------------------------------

namespace {
struct Comando {
    QString sql;
    QVariantList valores;
};
} // namespace

int Dataset::Impl::aplica()
{
    std::vector<Linha *> log;
    for (auto &l : linhas)
        if (l->st == Linha::St::Inserida || l->st == Linha::St::Alterada || l->st == Linha::St::Excluida)
            log.push_back(l.get());
    if (log.empty())
        return 0;
    if (!cx)
        throw Erro(QStringLiteral("%1: tabela sem conexão não pode gravar alterações.").arg(nome));
    std::sort(log.begin(), log.end(), [](const Linha *a, const Linha *b) { return a->seq < b->seq; });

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
    if (!cx->conectada())
        cx->abre();

    // Only columns of the table are written or compared (a query may carry
    // expressions and columns of other tables).
    const QSqlRecord colunasTabela = cx->db().record(tab);
    auto daTabela = [&](int i) {
        if (colunasTabela.isEmpty())
            return true;
        return colunasTabela.indexOf(campos[i].nome) >= 0;
    };
    auto nomeColuna = [&](const QString &n) {
        return aspas ? QLatin1Char('"') + QString(n).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"') : n;
    };
    const QString nomeTabela = (aspas || tabelaAspas)
                                   ? QLatin1Char('"') + QString(tab).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"')
                                   : tab;
    // A decimal travels as its text and becomes the column's exact type in the
    // database, never a binary floating-point value.
    auto marcador = [&](int i) {
        if (info[i].origem == Origem::Decimal)
            return QStringLiteral("CAST(CAST(? AS VARCHAR(40)) AS NUMERIC(18,%1))").arg(info[i].escala);
        return QStringLiteral("?");
    };
    auto comparavel = [&](int i) { return daTabela(i) && info[i].origem != Origem::Blob; };

    QVector<int> chaves;
    for (const QString &k : chave) {
        int i = posicaoCampo(k.trimmed());
        if (i < 0)
            erroCampo(k);
        chaves.push_back(i);
    }

    auto onde = [&](const Linha *l, Comando &c) {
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
        if (!chaves.isEmpty()) {
            for (int i : chaves)
                uma(i);
        } else {
            for (int i = 0; i < campos.size(); ++i)
                if (comparavel(i))
                    uma(i);
        }
        if (partes.isEmpty())
            throw Erro(QStringLiteral("%1: nenhuma coluna para localizar o registro em %2.").arg(nome, tab));
        c.sql += QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
    };

    QVector<int> idxGerados;
    for (const QString &g : gerados) {
        int i = posicaoCampo(g.trimmed());
        if (i < 0)
            erroCampo(g);
        idxGerados.push_back(i);
    }
    QStringList colunasGeradas;
    for (int i : idxGerados)
        colunasGeradas << nomeColuna(campos[i].nome);
    // Values the database gave to inserted rows, taken over once final.
    std::vector<std::pair<Linha *, QVariantList>> devolvidos;

    const bool transacaoPropria = !cx->emTransacao();
    if (transacaoPropria)
        cx->iniciaTransacao();

    std::vector<Linha *> gravadas;
    int falhas = 0;
    erroAplicacao.clear();
    try {
        QSqlQuery sp(cx->db());
        for (Linha *l : log) {
            Comando c;
            if (l->st == Linha::St::Inserida) {
                QStringList cols, marcas;
                for (int i = 0; i < campos.size(); ++i)
                    if (daTabela(i) && !nulo(l->v[i])) {
                        cols << nomeColuna(campos[i].nome);
                        marcas << marcador(i);
                        c.valores << l->v[i];
                    }
                c.sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(nomeTabela)
                                       : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(nomeTabela, cols.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
                if (!colunasGeradas.isEmpty())
                    c.sql += QStringLiteral(" RETURNING ") + colunasGeradas.join(QStringLiteral(", "));
            } else if (l->st == Linha::St::Alterada) {
                QStringList sets;
                for (int i = 0; i < campos.size(); ++i) {
                    if (!daTabela(i))
                        continue;
                    const bool igual = nulo(l->v[i]) == nulo(l->orig[i]) && compara(l->v[i], l->orig[i], i) == 0;
                    if (igual)
                        continue;
                    sets << nomeColuna(campos[i].nome) + QStringLiteral(" = ") + marcador(i);
                    c.valores << l->v[i];
                }
                if (sets.isEmpty()) {
                    gravadas.push_back(l);
                    continue;
                }
                c.sql = QStringLiteral("UPDATE %1 SET %2").arg(nomeTabela, sets.join(QStringLiteral(", ")));
                onde(l, c);
            } else {
                c.sql = QStringLiteral("DELETE FROM %1").arg(nomeTabela);
                onde(l, c);
            }

            // Each row under a savepoint: a row that fails leaves nothing behind.
            if (!sp.exec(QStringLiteral("SAVEPOINT TCMPA_LINHA")))
                throw ErroBanco(sp.lastError().databaseText().trimmed().isEmpty() ? sp.lastError().text()
                                                                                   : sp.lastError().databaseText().trimmed());
            QSqlQuery q(cx->db());
            bool ok = q.prepare(c.sql);
            if (ok) {
                for (const QVariant &v : c.valores)
                    q.addBindValue(v);
                ok = q.exec();
            }
            const bool devolve = ok && l->st == Linha::St::Inserida && !colunasGeradas.isEmpty();
            if (devolve) {
                // INSERT ... RETURNING yields one row with the stored values.
                QVariantList vals;
                if (q.next())
                    for (int k = 0; k < idxGerados.size(); ++k)
                        vals << q.value(k);
                devolvidos.emplace_back(l, vals);
            }
            if (ok && !devolve && q.numRowsAffected() != 1) {
                ok = false;
                erroAplicacao = q.numRowsAffected() == 0
                                    ? QStringLiteral("O registro não foi encontrado ou foi alterado por outro usuário.")
                                    : QStringLiteral("Mais de um registro corresponde ao registro alterado.");
            } else if (!ok) {
                erroAplicacao = q.lastError().databaseText().trimmed().isEmpty() ? q.lastError().text()
                                                                                  : q.lastError().databaseText().trimmed();
            }
            q.finish();
            if (ok) {
                gravadas.push_back(l);
            } else {
                ++falhas;
                sp.exec(QStringLiteral("ROLLBACK TO SAVEPOINT TCMPA_LINHA"));
            }
        }
        sp.finish();
        if (transacaoPropria)
            cx->commit();
    } catch (...) {
        if (transacaoPropria)
            cx->rollback();
        throw;
    }

    // Inside the caller's transaction a failure means it will roll back: then
    // nothing written is final and every change stays in the log.
    if (!transacaoPropria && falhas > 0)
        return falhas;
    for (auto &[l, vals] : devolvidos)
        for (int k = 0; k < vals.size() && k < idxGerados.size(); ++k)
            l->v[idxGerados[k]] = converte(idxGerados[k], vals[k]);
    for (Linha *l : gravadas) {
        if (l->st == Linha::St::Excluida)
            l->st = Linha::St::Descartada;
        else
            l->st = Linha::St::Lida;
        l->orig.clear();
    }
    return falhas;
}

int Dataset::applyUpdates()
{
    d->checaAberto();
    post();
    const int r = d->aplica();
    d->avisa();
    return r;
}
