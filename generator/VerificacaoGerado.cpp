#include "generator/VerificacaoGerado.h"

#include "generator/Correcao.h"
#include "generator/SaidaGeracao.h"
#include "generator/VerificaArquivo.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Bytes handed and not yet checked before the writer waits: a few of
// the record-100 writer's chunks; the checker keeps up with the writer, so
// a longer queue only costs memory.
constexpr qsizetype LimiteFila = qsizetype(16) << 20;

} // namespace

struct VerificacaoGerado::Fio {
    VerificaArquivo verificador;
    std::mutex mutex;
    std::condition_variable mudou;
    std::deque<QByteArray> fila;
    qsizetype naFila = 0;
    bool fim = false;
    std::thread fio;

    void trabalha()
    {
        for (;;) {
            QByteArray bytes;
            {
                std::unique_lock<std::mutex> trava(mutex);
                mudou.wait(trava, [this] { return fim || !fila.empty(); });
                if (fila.empty())
                    return;
                bytes = std::move(fila.front());
                fila.pop_front();
            }
            VerificaArquivo::divide(bytes, [this](QByteArrayView l, FimLinha f) { verificador.linha(l, f); });
            {
                std::lock_guard<std::mutex> trava(mutex);
                naFila -= bytes.size();
            }
            mudou.notify_all();
        }
    }
    void termina()
    {
        {
            std::lock_guard<std::mutex> trava(mutex);
            fim = true;
        }
        mudou.notify_all();
        if (fio.joinable())
            fio.join();
    }
};

VerificacaoGerado::VerificacaoGerado() : d(std::make_unique<Fio>())
{
    d->fio = std::thread([f = d.get()] { f->trabalha(); });
}

VerificacaoGerado::~VerificacaoGerado()
{
    {
        std::lock_guard<std::mutex> trava(d->mutex);
        d->fila.clear();
    }
    d->termina();
}

void VerificacaoGerado::recebe(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    {
        std::unique_lock<std::mutex> trava(d->mutex);
        d->mudou.wait(trava, [this] { return d->naFila < LimiteFila; });
        d->fila.push_back(bytes);   // shared, not copied
        d->naFila += bytes.size();
    }
    d->mudou.notify_all();
}

QString TituloVerificacaoArquivo()
{
    return QStringLiteral("Verificação do Arquivo");
}

int VerificacaoGerado::conclui(SaidaGeracao &saida)
{
    d->termina();   // every line handed has been checked
    const ResultadoVerificacao r = d->verificador.conclui();
    constexpr int Limite = 500;   // the log is for reading; "Abrir Arquivo" shows every finding
    const QString titulo = TituloVerificacaoArquivo();
    const int mostrados = std::min(Limite, int(r.achados.size()));
    for (int i = 0; i < mostrados; ++i) {
        const Achado &a = r.achados[i];
        // The line goes in "N.º Registros": one defect on many lines is one problem in the tab.
        saida.Log(titulo, a.textoSemLinha(),
                  a.gravidade == Gravidade::Aviso
                      ? QStringLiteral("Confira o CPF em ") + CaminhoFormulario(FormularioCorrecao::Cargos) + QLatin1Char('.')
                      : QStringLiteral("Confira os dados que alimentam o campo e gere o arquivo novamente."),
                  a.linha);
    }
    if (r.defeitos + r.avisos > mostrados)
        saida.Log(titulo, QStringLiteral("... e mais %1 achados.").arg(r.defeitos + r.avisos - mostrados),
                  QStringLiteral("Abra o arquivo em \"Abrir Arquivo\" para ver todos."), 0);
    return r.defeitos;
}
