/*
 * Hands the rows of a query to a reader through one interface, either straight from a dataset on
 * the caller's thread or through a bounded queue that a second thread fills. In the queued form
 * the filling thread publishes the column names and then pushes blocks; the reader takes a block
 * out of the queue and walks it without the lock. One mutex and one condition variable serve the
 * queue, the names, the error and the end and stop flags, so each wait tests its own condition.
 */
#include "data/LinhasConsulta.h"

#include "config/Erro.h"
#include "data/ComandoBanco.h"
#include "data/Dataset.h"

int LinhasConsulta::indice(QStringView nome) const
{
    const QStringList &c = campos();
    for (int i = 0; i < c.size(); ++i)
        if (QStringView(c[i]).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool LinhasConsulta::proximoBloco(Bloco &b)
{
    b.clear();
    const int n = int(campos().size());
    // The size is tested first: the other way round, a full block would still advance one row and
    // lose it.
    while (int(b.size()) < LinhasAntecipadas::LinhasPorBloco && proxima()) {
        QVector<QVariant> linha(n);
        for (int i = 0; i < n; ++i)
            linha[i] = valor(i);
        b.push_back(std::move(linha));
    }
    return !b.empty();
}

namespace {

QStringList camposDe(const Dataset &ds)
{
    QStringList c;
    for (int i = 0; i < ds.fieldCount(); ++i)
        c << ds.campo(i).nome;
    return c;
}

// A sequential dataset stands on its first row once open.
class LinhasDeDataset : public LinhasConsulta {
public:
    explicit LinhasDeDataset(Dataset &ds) : m_ds(ds), m_campos(camposDe(ds)) {}
    const QStringList &campos() const override { return m_campos; }
    bool proxima() override
    {
        // The dataset already stands on its first row, so the first call must not advance; m_lidas
        // at 0 marks that case.
        if (m_lidas > 0)
            m_ds.next();
        if (m_ds.eof())
            return false;
        ++m_lidas;
        m_valores.resize(m_campos.size());
        for (int i = 0; i < m_campos.size(); ++i)
            m_valores[i] = m_ds.value(i);
        return true;
    }
    const QVariant &valor(int i) const override { return m_valores.at(i); }
    qint64 lidas() const override { return m_lidas; }

private:
    Dataset &m_ds;
    QStringList m_campos;
    QVector<QVariant> m_valores;
    qint64 m_lidas = 0;
};

} // namespace

std::unique_ptr<LinhasConsulta> LinhasDoDataset(Dataset &ds)
{
    return std::make_unique<LinhasDeDataset>(ds);
}

// --- read ahead

void LinhasAntecipadas::entrega(Bloco &&b, bool fim)
{
    std::unique_lock<std::mutex> t(m_mutex);
    // With 2 blocks queued the filling thread sleeps here, which holds the queue to 1024 rows;
    // m_parar lets it through a full queue, or it would wait forever once nobody reads.
    m_mudou.wait(t, [&] { return m_parar || int(m_fila.size()) < BlocosAdiante; });
    if (!b.empty())
        m_fila.push_back(std::move(b));
    m_fim = m_fim || fim;
    t.unlock();
    m_mudou.notify_all();
}

void LinhasAntecipadas::preenche(std::unique_ptr<ComandoBanco> cursor, const QString &sql)
{
    Bloco bloco;
    try {
        Dataset ds(QStringLiteral("LinhasAntecipadas"));
        ds.setSequencial(true);
        ds.abreComCursor(std::move(cursor), sql);
        {
            std::lock_guard<std::mutex> t(m_mutex);
            m_campos = camposDe(ds);
            m_camposProntos = true;
        }
        m_mudou.notify_all();
        const int n = ds.fieldCount();
        bloco.reserve(LinhasPorBloco);
        for (; !ds.eof(); ds.next()) {
            QVector<QVariant> linha(n);
            for (int i = 0; i < n; ++i)
                linha[i] = ds.value(i);
            bloco.push_back(std::move(linha));
            if (int(bloco.size()) == LinhasPorBloco) {
                entrega(std::move(bloco), false);
                bloco = Bloco();
                bloco.reserve(LinhasPorBloco);
                // Looked at once per full block, so a stop takes effect after up to 512 more rows.
                std::lock_guard<std::mutex> t(m_mutex);
                if (m_parar)
                    return;
            }
        }
        ds.close();   // the cursor is freed here, on this thread, before the end is seen
        entrega(std::move(bloco), true);
    } catch (...) {
        // The rows read before the error reach the reader before it.
        if (!bloco.empty())
            entrega(std::move(bloco), false);
        falhou(std::current_exception());
    }
}

void LinhasAntecipadas::falhou(std::exception_ptr erro)
{
    {
        std::lock_guard<std::mutex> t(m_mutex);
        m_erro = erro;
        // Releases a reader blocked in campos(), which would otherwise wait for names that never
        // come.
        m_camposProntos = true;
        m_fim = true;
    }
    m_mudou.notify_all();
}

void LinhasAntecipadas::para()
{
    {
        std::lock_guard<std::mutex> t(m_mutex);
        m_parar = true;
        // A reader still there is never handed a result cut short as if
        // it were whole: past the rows already read ahead it gets an error.
        if (!m_fim) {
            m_fim = true;
            m_camposProntos = true;
            if (!m_erro)
                m_erro = std::make_exception_ptr(
                    Erro(QStringLiteral("A leitura antecipada das linhas foi interrompida.")));
        }
    }
    m_mudou.notify_all();
}

const QStringList &LinhasAntecipadas::campos() const
{
    std::unique_lock<std::mutex> t(m_mutex);
    m_mudou.wait(t, [&] { return m_camposProntos; });
    // Once the names are known, an error is not raised here but in esperaBloco(), after the rows
    // read before it.
    if (m_erro && m_campos.isEmpty())
        std::rethrow_exception(m_erro);
    return m_campos;
}

bool LinhasAntecipadas::esperaBloco() const
{
    std::unique_lock<std::mutex> t(m_mutex);
    m_mudou.wait(t, [&] { return !m_fila.empty() || m_fim; });
    // The queue is looked at before the error and the end, so blocks already delivered are still
    // handed out after a failure or a stop.
    if (m_fila.empty()) {
        if (m_erro)
            std::rethrow_exception(m_erro);
        return false;
    }
    m_bloco = std::move(m_fila.front());
    m_fila.pop_front();
    m_proximaDoBloco = 0;
    t.unlock();
    // The pop made room: a filling thread waiting in entrega() can go on.
    m_mudou.notify_all();
    return true;
}

bool LinhasAntecipadas::proximoBloco(Bloco &b)
{
    if (m_proximaDoBloco >= m_bloco.size() && !esperaBloco())
        return false;
    // Position 0 means an untouched block, moved whole; with 10 of 512 rows already taken, the
    // other 502 are moved one by one.
    if (m_proximaDoBloco == 0) {
        b = std::move(m_bloco);
    } else {
        b.assign(std::make_move_iterator(m_bloco.begin() + qsizetype(m_proximaDoBloco)),
                 std::make_move_iterator(m_bloco.end()));
    }
    m_bloco.clear();
    m_proximaDoBloco = 0;
    m_lidas += qint64(b.size());
    return true;
}

bool LinhasAntecipadas::proxima()
{
    if (m_proximaDoBloco >= m_bloco.size() && !esperaBloco()) {
        m_atual = nullptr;
        return false;
    }
    // Points into m_bloco, so a reference from valor() holds only until the block is replaced.
    m_atual = &m_bloco[m_proximaDoBloco++];
    ++m_lidas;
    return true;
}
