// Every source of the period read ahead at once: each statement executes on
// a connection of its own from the start, and each source's rows are built
// into a part of its own as soon as it has executed, whatever its place in
// the period's order; the run's thread puts the parts in place in that order,
// so the lines and the log are those of the sources read one after the other.

#include "data/BaseDados.h"
#include "data/CursoresAntecipados.h"
#include "data/LinhasConsulta.h"
#include "generator/ConstrucaoLinhas.h"
#include "generator/MotorRegistro100.h"
#include "generator/Pendencias.h"
#include "generator/Registro100.h"
#include "generator/SaidaGeracao.h"

#include <QSet>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

// A source's rows turned into pending lines ahead of its turn, on threads of
// their own: the lines go to a table of the source's own (which keeps a few
// megabytes in memory and the rest in its temporary file), with what each
// logged, the source's sums and events, until the run puts them in place in
// the sources' order (poeParte): the run's log and lines are then what
// they would be had the source been read at its turn.
struct MotorRegistro100::ParteFonte {
    static constexpr qint64 MemoriaDaTabela = qint64(1) << 20;

    std::unique_ptr<LinhasConsulta> linhas;
    ConstrucaoLinhas construcao;
    TabelaTemp tabela{MemoriaDaTabela};
    std::vector<std::pair<qint64, RegistrosAdiados>> registros;   // by line, for the lines that logged
    TotaisLinhas totais;
    QSet<QString> eventos;
    qint64 postas = 0;
    bool conferida = false;
    std::exception_ptr falha;
    std::atomic<bool> parar{false};
    std::thread fio;

    ParteFonte(MotorRegistro100 &motor, std::unique_ptr<LinhasConsulta> l, const QString &titulo,
               const ContextoLinhas &contexto)
        : linhas(std::move(l)), construcao(motor, *linhas, titulo, contexto)
    {
    }
    ~ParteFonte()
    {
        parar = true;
        if (fio.joinable())
            fio.join();
    }

    // On its own thread: every row built and kept in order.
    void constroi(int fios)
    {
        try {
            construcao.constroi(*linhas, fios, [this](LinhaConstruida &l) { return guarda(l); });
        } catch (...) {
            falha = std::current_exception();
        }
        linhas.reset();   // its connection comes free
    }
    bool guarda(LinhaConstruida &l)
    {
        if (parar)
            return false;
        if (!conferida) {
            conferida = true;
            construcao.confereColunas();
        }
        if (!l.registros.empty())
            registros.emplace_back(postas, std::move(l.registros));
        if (l.falha)
            std::rethrow_exception(l.falha);
        if (construcao.modoBalanco())
            eventos.insert(l.evento8);
        tabela.adicionaCodificada(l.codificada, l.evento, l.lado, std::move(l.alteracoes));
        ++postas;
        totais.soma(construcao.titulo(), l.empresa, l.evento8, l.operacao, l.valor);
        return true;
    }
};

void MotorRegistro100::FimParte::operator()(ParteFonte *p) const { delete p; }

MotorRegistro100::ParteAdiantada MotorRegistro100::iniciaParte(std::unique_ptr<LinhasConsulta> linhas,
                                                               const QString &titulo, const ContextoLinhas &contexto)
{
    ParteAdiantada p(new ParteFonte(*this, std::move(linhas), titulo, contexto));
    const int fios = std::max(1, ConstrucaoLinhas::construtores() / 2);
    ParteFonte *parte = p.get();
    parte->fio = std::thread([parte, fios] { parte->constroi(fios); });
    return p;
}

qint64 MotorRegistro100::poeParte(ParteFonte &p)
{
    if (p.fio.joinable())
        p.fio.join();
    saida.zeraP2(0);
    const qint64 base = Cdstemp->total();
    struct FimDaFonte {
        SaidaGeracao &saida;
        ~FimDaFonte() { saida.LinhaPendente = -1; }
    } fim{saida};
    for (const auto &[linha, registros] : p.registros) {
        // What a row logged is about the pending line it became.
        saida.LinhaPendente = base + linha;
        for (const RegistroAdiado &r : registros)
            registra(r);
    }
    for (const QString &e : std::as_const(p.eventos))
        if (!cdsev->contem(e))
            cdsev->adiciona(e);
    Cdstemp->acrescenta(p.tabela);
    m_totais.acrescenta(p.totais);
    saida.avancaP2(int(p.postas));
    if (p.falha)
        std::rethrow_exception(p.falha);
    return p.postas;
}

void MotorRegistro100::Executa_FontesAdiantadas(const ListaFontes &fontes,
                                                const QVector<CursoresAntecipados::Consulta> &lote,
                                                ConferenciaEmpenhos *conferencia, bool comSoma)
{
    preparaFontes();
    m_adiante->agenda(lote);
    // What the batch hands over, taken in its order by a thread of its own
    // as each statement executes: a source's rows start being built at once.
    struct Tomado {
        ParteAdiantada parte;
        std::unique_ptr<ComandoBanco> cursor;
        std::exception_ptr erro;
        bool pronto = false;
    };
    std::vector<Tomado> tomados(size_t(lote.size()));
    QStringList titulos;
    for (const FonteRegistro100 &f : fontes) {
        titulos << f.titulo;
        for (int i = 0; f.confereEmpenhos && i < conferencia->comandos().size(); ++i)
            titulos << QString();
    }
    const ContextoLinhas contexto = contextoConstrucao();
    std::mutex trava;
    std::condition_variable mudou;
    std::atomic<bool> parar{false};
    std::thread tomador([&] {
        for (int j = 0; j < lote.size() && !parar; ++j) {
            Tomado t;
            try {
                if (lote[j].leAdiante)
                    t.parte = iniciaParte(m_adiante->proximasLinhas(), titulos.value(j), contexto);
                else
                    t.cursor = m_adiante->proximo();
            } catch (...) {
                t.erro = std::current_exception();
            }
            const bool falhou = bool(t.erro);
            {
                std::lock_guard<std::mutex> l(trava);
                t.pronto = true;
                tomados[size_t(j)] = std::move(t);
            }
            mudou.notify_all();
            if (falhou)
                return;
        }
    });
    // A run that stops before the end does not wait for the statements
    // still executing.
    struct Fim {
        std::thread &tomador;
        std::atomic<bool> &parar;
        CursoresAntecipados &adiante;
        ~Fim()
        {
            parar = true;
            if (std::uncaught_exceptions() > 0)
                adiante.interrompe();
            tomador.join();
        }
    } fim{tomador, parar, *m_adiante};
    size_t j = 0;
    const auto espera = [&]() -> Tomado & {
        std::unique_lock<std::mutex> l(trava);
        mudou.wait(l, [&] { return tomados[j].pronto; });
        Tomado &t = tomados[j++];
        if (t.erro)
            std::rethrow_exception(t.erro);
        return t;
    };
    for (const FonteRegistro100 &f : fontes) {
        saida.abreBloco(f.titulo);
        Tomado &t = espera();
        const qint64 lidas = poeParte(*t.parte);
        t.parte.reset();
        if (f.confereEmpenhos)
            confereEmpenhos(*conferencia, [&] { return std::move(espera().cursor); });
        saida.fechaBloco(int(lidas));
        m_executadas.append(f);
    }
    if (comSoma)
        m_soma = std::move(espera().cursor);
}
