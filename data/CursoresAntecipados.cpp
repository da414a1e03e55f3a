#include "data/CursoresAntecipados.h"

#include "config/Erro.h"
#include "data/ConexaoBanco.h"
#include "data/Dataset.h"

namespace {

// The rows a caller reads; dropping them tells the reading thread to stop,
// so its connection comes free.
class LeituraAntecipada : public LinhasConsulta {
public:
    explicit LeituraAntecipada(std::shared_ptr<LinhasAntecipadas> l) : m_l(std::move(l)) {}
    ~LeituraAntecipada() override { m_l->para(); }
    const QStringList &campos() const override { return m_l->campos(); }
    bool proxima() override { return m_l->proxima(); }
    const QVariant &valor(int i) const override { return m_l->valor(i); }
    qint64 lidas() const override { return m_l->lidas(); }
    bool proximoBloco(Bloco &b) override { return m_l->proximoBloco(b); }

private:
    std::shared_ptr<LinhasAntecipadas> m_l;
};

} // namespace

CursoresAntecipados::CursoresAntecipados(const QList<ConexaoBanco *> &conexoes)
    : m_conexoes(conexoes), m_ocupacao(size_t(conexoes.size()))
{
    for (ConexaoBanco *c : m_conexoes)
        m_cancelador.prende(*c);
}

CursoresAntecipados::~CursoresAntecipados()
{
    descartaEmCurso();
    m_cancelador.solta();
}

// Waits for what connection i still does; rows nobody reads any more stop
// being read first.
void CursoresAntecipados::liberaConexao(size_t i)
{
    Ocupacao &o = m_ocupacao[i];
    if (o.linhas)
        o.linhas->para();
    if (o.tarefa.valid())
        o.tarefa.wait();
    o = Ocupacao();
}

void CursoresAntecipados::descartaEmCurso()
{
    bool emCurso = false;
    for (const Ocupacao &o : m_ocupacao)
        emCurso = emCurso || (o.tarefa.valid() && o.tarefa.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
    if (emCurso)
        m_cancelador.cancela();
    for (size_t i = 0; i < m_ocupacao.size(); ++i)
        liberaConexao(i);
    m_emCurso.clear();
}

void CursoresAntecipados::agenda(const QVector<Consulta> &lote)
{
    descartaEmCurso();
    m_lote = lote;
    m_proximo = 0;
    m_iniciadas = 0;
    iniciaAte(0);
}

// Starts the queries of the batch up to `ultimo`, each on its connection
// once that connection's query before has been read.
void CursoresAntecipados::iniciaAte(int ultimo)
{
    for (; m_iniciadas <= ultimo && m_iniciadas < m_lote.size(); ++m_iniciadas) {
        const Consulta &c = m_lote.at(m_iniciadas);
        const size_t i = size_t(m_iniciadas % m_conexoes.size());
        liberaConexao(i);
        EmCurso e;
        try {
            e.q = PreparaCursor(*m_conexoes.at(qsizetype(i)), c.sql, c.valores);
        } catch (const ErroBanco &) {
            e.erroPreparo = std::current_exception();
        }
        if (e.q) {
            auto executada = std::make_shared<std::promise<void>>();
            e.executada = executada->get_future().share();
            std::shared_ptr<LinhasAntecipadas> linhas;
            std::unique_ptr<ComandoBanco> lido;   // read ahead: the task owns the cursor
            if (c.leAdiante) {
                linhas = std::make_shared<LinhasAntecipadas>();
                e.linhas = linhas;
                lido = std::move(e.q);
            }
            ComandoBanco *q = e.q ? e.q.get() : lido.get();
            m_ocupacao[i].linhas = linhas;
            m_ocupacao[i].tarefa = std::async(std::launch::async,
                                              [q, executada, linhas, lido = std::move(lido), sql = c.sql]() mutable {
                try {
                    q->executa();
                } catch (...) {
                    executada->set_exception(std::current_exception());
                    if (linhas)
                        linhas->falhou(std::current_exception());
                    return;
                }
                executada->set_value();
                if (linhas)
                    linhas->preenche(std::move(lido), sql);
            });
        }
        m_emCurso.push_back(std::move(e));
    }
}

CursoresAntecipados::EmCurso CursoresAntecipados::toma(bool leAdiante)
{
    if (m_proximo >= m_lote.size())
        throw Erro(QStringLiteral("Nenhuma consulta agendada para a leitura antecipada."));
    if (m_lote.at(m_proximo).leAdiante != leAdiante)
        throw Erro(QStringLiteral("A consulta agendada não é lida do modo pedido."));
    if (m_emCurso.empty())
        iniciaAte(m_proximo);   // one connection: each query runs when the one before is read
    EmCurso e = std::move(m_emCurso.front());
    m_emCurso.pop_front();
    ++m_proximo;
    if (e.erroPreparo)
        std::rethrow_exception(e.erroPreparo);
    e.executada.get();   // waits for it; raises what the execution raised
    // The next ones start only now, once this one has executed: with two
    // connections the executions never overlap (two large sorts compete for
    // the engine's sort memory), with n up to n - 1 run at once.
    // The query before this one is done with, so its connection is free.
    iniciaAte(m_proximo + int(m_conexoes.size()) - 2);
    return e;
}

std::unique_ptr<ComandoBanco> CursoresAntecipados::proximo()
{
    return std::move(toma(false).q);
}

std::unique_ptr<LinhasConsulta> CursoresAntecipados::proximasLinhas()
{
    return std::make_unique<LeituraAntecipada>(toma(true).linhas);
}
