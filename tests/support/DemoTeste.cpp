/*
 * Keeps a demo installation and its sibling folders in one temporary directory, and sets up
 * in-process generator runs with a hook that acts while a period is held.
 */
#include "DemoTeste.h"

#include <QDir>
#include <QElapsedTimer>

namespace {

Ambiente ambienteDe(const QString &programa)
{
    Ambiente a;
    a.pastaPrograma = programa;
    return a;
}

} // namespace

QString DemoTeste::demo() const { return m_dir.filePath(QStringLiteral("demo")); }

QString DemoTeste::banco() const { return demo() + QStringLiteral("/ZORB_8/ARQ2015/ZORB2015.FDB"); }

QString DemoTeste::pasta(const QString &nome) const
{
    const QString p = m_dir.filePath(nome);
    QDir().mkpath(p);
    return p;
}

QStringList DemoTeste::argumentos(const QString &periodo, const QString &saida) const
{
    return {QStringLiteral("--config"), demo(), QStringLiteral("generate"), QStringLiteral("--period"), periodo,
            QStringLiteral("--entity"), QStringLiteral("0"), QStringLiteral("--out"), saida};
}

// Members initialize in declaration order, so msgs exists before dm, and dm and obs before g.
ExecucaoNaJanela::ExecucaoNaJanela(const QString &programa) : dm(ambienteDe(programa), msgs), g(dm, obs) {}

void enquantoSeguraOPeriodo(ExecucaoNaJanela &e, const std::function<void()> &acao, qint64 *ms)
{
    *ms = -1;
    e.g.saida().aoAbrirBloco = [acao, ms](const SaidaGeracao &, const QString &) {
        // An elapsed time is never negative, so even an action of 0 ms leaves a value other than
        // -1 and is not repeated at the next block.
        if (*ms != -1)
            return;
        QElapsedTimer relogio;
        relogio.start();
        acao();
        *ms = relogio.elapsed();
    };
}
