// A generation run on a worker thread. The worker builds a data module of its
// own (the same databases, connections under other names), so no connection
// is used by two threads at once, and a generator over it,
// runs the steps there, and hands the outcome back. Everything the worker
// reports reaches the caller's observer as queued calls on the caller's
// thread, in order, before the run is seen to end.

#include "generator/ControleExecucao.h"
#include "generator/Gerador.h"

#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "data/CanceladorBanco.h"
#include "data/CursoresAntecipados.h"
#include "data/MesmoInstante.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>
#include <vector>

namespace {

// Forwards every report of the worker to an observer living on another
// thread. Nothing waits for the observer: the worker never blocks on the
// window.
class ObservadorEncaminhado : public ObservadorGeracao {
public:
    ObservadorEncaminhado(QObject *contexto, ObservadorGeracao &destino) : m_contexto(contexto), m_destino(destino) {}

    void linhaAberta(const QString &titulo) override
    {
        envia([=](ObservadorGeracao &o) { o.linhaAberta(titulo); });
    }
    void linhaFechada(const QString &titulo, int registros, const QDate &data, EstadoLinha estado) override
    {
        envia([=](ObservadorGeracao &o) { o.linhaFechada(titulo, registros, data, estado); });
    }
    void logAdicionado(const EntradaLog &e) override
    {
        envia([=](ObservadorGeracao &o) { o.logAdicionado(e); });
    }
    void barraBlocos(int feitos, int total) override
    {
        envia([=](ObservadorGeracao &o) { o.barraBlocos(feitos, total); });
    }
    void barraLinhas(int feitas, int total) override
    {
        // The line bar moves at every line: only its changes of whole
        // percents cross threads; a count without a total (a source read
        // row by row) crosses a few times a second.
        const int pct = total > 0 ? int(qint64(feitas) * 100 / total) : -1;
        if (total <= 0 && feitas != 0 && total == m_ultimoTotal) {
            if (m_relogio.isValid() && m_relogio.elapsed() < 200)
                return;
            m_relogio.start();
        } else if (feitas != 0 && feitas != total && pct == m_ultimoPct && total == m_ultimoTotal) {
            return;
        }
        m_ultimoPct = pct;
        m_ultimoTotal = total;
        envia([=](ObservadorGeracao &o) { o.barraLinhas(feitas, total); });
    }

private:
    template <typename F>
    void envia(F f)
    {
        ObservadorGeracao *d = &m_destino;
        QMetaObject::invokeMethod(m_contexto, [d, f] { f(*d); }, Qt::QueuedConnection);
    }

    QObject *m_contexto;
    ObservadorGeracao &m_destino;
    int m_ultimoPct = -2;
    int m_ultimoTotal = -1;
    QElapsedTimer m_relogio;
};

// The worker has no one to show a message to: what it would show is kept
// and becomes the run's failure.
class MensagensRetidas : public ServicoMensagens {
public:
    using ServicoMensagens::mostra;
    Resposta mostra(const Mensagem &m, Resposta padrao) override
    {
        textos << m.texto;
        return padrao;
    }
    QStringList textos;
};

std::atomic<int> s_execucoes{0};

} // namespace

namespace {

// How long a run's connections are given to close politely. A run that
// stopped (cancelled, or failed) may leave statements executing on them,
// and a server finishes a sort before it looks at a cancel: closing
// politely would wait for it. What they hold is rolled back either way, so
// they are soon cut instead.
int prazoFechamento(bool desistindo)
{
    return desistindo ? 200 : ConexaoBanco::PrazoFechamentoMs;
}

// The run's snapshot, and the connections that execute its record-100
// sources ahead when they read the same moment (else none: every source then
// runs on the run's own connection, as it would without them).
class LeituraAdiante {
public:
    explicit LeituraAdiante(TDM &dm)
    {
        for (int i = 0; i < Conexoes; ++i) {
            m_conexoes.push_back(std::make_unique<ConexaoBanco>(dm.Conexao.nome() + QStringLiteral("#adiante%1").arg(i + 1)));
            m_conexoes.back()->antesDeConectar = dm.Conexao.antesDeConectar;
        }
        bool mesmo = false;
        try {
            for (ConexaoBanco *c : conexoes())
                c->abre();
            mesmo = IniciaNoMesmoInstante(dm.Conexao, conexoes());
        } catch (const ErroBanco &) {
            // A server that takes no more connections, monitoring tables
            // out of reach: the run reads without them.
        }
        if (!mesmo) {
            // Unused, they hold nothing: never waited for.
            ConexaoBanco::fechaLadoALado(conexoes(), prazoFechamento(true));
            m_conexoes.clear();
            dm.Conexao.iniciaTransacao(ConexaoBanco::Isolamento::Instantaneo);   // when not yet started
            return;
        }
        m_cursores = std::make_unique<CursoresAntecipados>(conexoes());
    }
    ~LeituraAdiante()
    {
        m_cursores.reset();   // cancels what runs ahead; before the connections close
        // On a server each close is a round trip: they go side by side, none
        // waiting for another.
        ConexaoBanco::fechaLadoALado(conexoes(), prazoFechamento(std::uncaught_exceptions() > 0));
    }
    // The connections ahead; none when the run reads on its own.
    CursoresAntecipados *cursores() const { return m_cursores.get(); }
    void prende(CanceladorBanco &c) const
    {
        for (const auto &x : m_conexoes)
            c.prende(*x);
    }

private:
    // Twelve: one for each statement of the longest batch (the balance's
    // nine sources, the commitments' two checks and the journal's sums), so
    // that all of them execute side by side from the start of the reading,
    // each connection with a cache of its own, and each source's rows are
    // read and built as soon as it has executed.
    static constexpr int Conexoes = 12;
    QList<ConexaoBanco *> conexoes() const
    {
        QList<ConexaoBanco *> l;
        for (const auto &c : m_conexoes)
            l.append(c.get());
        return l;
    }

    std::vector<std::unique_ptr<ConexaoBanco>> m_conexoes;
    std::unique_ptr<CursoresAntecipados> m_cursores;
};

} // namespace

void ExecucaoGeracao::executaEmThread()
{
    auto controle = std::make_shared<ControleExecucao>();
    m_controle = controle;
    struct Solta {
        std::shared_ptr<ControleExecucao> &c;
        ~Solta() { c.reset(); }
    } solta{m_controle};
    if (m_saida.cancelada())
        controle->cancelar = true;

    QObject contexto;
    ObservadorEncaminhado encaminhado(&contexto, m_obs);
    const QString sufixo = QStringLiteral("#execucao%1").arg(++s_execucoes);

    // What the worker hands back.
    std::exception_ptr falha;
    EstadoSaida estado;
    int defeitosArquivo = 0;
    QStringList mensagens;

    QThread *thread = QThread::create([&] {
        MensagensRetidas retidas;
        {
            TDM dmw(dm.ambiente(), retidas);
            for (ConexaoBanco *c : {&dmw.Conexao, &dmw.cxPCASP, &dmw.CxTce})
                c->renomeia(c->nome() + sufixo);
            // The reference databases (events, correlation) open when a
            // lookup first needs them; from then on they too read one moment.
            for (ConexaoBanco *c : {&dmw.cxPCASP, &dmw.CxTce})
                c->transacaoAoAbrir = ConexaoBanco::Isolamento::Instantaneo;
            ExecucaoGeracao w(dmw, encaminhado);
            w.m_descricao = m_descricao;
            w.m_saida.DefineHoje(m_saida.hojeDefinido());
            w.m_saida.aoAbrirBloco = m_saida.aoAbrirBloco;
            w.aoPassarEtapa = aoPassarEtapa;
            w.m_saida.vinculaControle(controle);
            w.m_emExecucao = true;
            w.m_controle = controle;
            try {
                dmw.Conexao.abre();
                // Everything the run reads comes from one moment of the
                // database: rows a colleague commits meanwhile wait for the
                // next run. The record-100 sources run ahead on two more
                // connections when they are proven to read that moment too.
                LeituraAdiante adiante(dmw);
                w.m_adiante = adiante.cursores();
                controle->cancelador.prende(dmw.Conexao);
                adiante.prende(controle->cancelador);
                struct SoltaCancelador {
                    CanceladorBanco &c;
                    ~SoltaCancelador() { c.solta(); }
                } soltaCancelador{controle->cancelador};
                w.executa();
            } catch (...) {
                falha = std::current_exception();
            }
            estado = w.m_saida.estado();
            defeitosArquivo = w.m_defeitosArquivo;
            w.m_saida.DescartaArquivo();
            // Before the worker ends, side by side, and never waiting without
            // end on a server that dropped them.
            ConexaoBanco::fechaLadoALado({&dmw.Conexao, &dmw.cxPCASP, &dmw.CxTce}, prazoFechamento(falha != nullptr));
        }
        mensagens = retidas.textos;
    });

    QEventLoop espera;
    QObject::connect(thread, &QThread::finished, &espera, &QEventLoop::quit, Qt::QueuedConnection);
    // While it waits, the caller's observer still gets its regular turn: the
    // headless command looks there for a termination signal and cancels.
    QTimer vez;
    vez.setInterval(100);
    QObject::connect(&vez, &QTimer::timeout, &espera, [this, controle] {
        m_obs.processaEventos();
        controle->cortaSeIgnorado();
    });
    vez.start();
    thread->start();
    espera.exec();
    thread->wait();
    delete thread;

    m_saida.recebeEstado(estado);
    m_defeitosArquivo = defeitosArquivo;
    if (falha && controle->cancelar) {
        m_saida.cancela();
        m_saida.verificaCancelamento();   // the cancel, not the statement it cut short, is the failure
    }
    if (falha)
        std::rethrow_exception(falha);
    if (!mensagens.isEmpty())
        throw Erro(mensagens.join(QLatin1Char('\r')));
}
