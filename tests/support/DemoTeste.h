#pragma once

// The demo installation (demo/cria-demo.sh) in a temporary folder, for the
// tests that run on it both inside their process and as the tcmpa program,
// with folders beside it for what they write; a test class derives from it
// and builds the demo in initTestCase (criaDemo(demo(), ...)).

#include "GeradorTeste.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class DemoTeste {
public:
    bool valida() const { return m_dir.isValid(); }
    QString demo() const;                        // the program folder, holding ZORB.INI
    QString banco() const;                       // .../ZORB_8/ARQ2015/ZORB2015.FDB
    QString pasta(const QString &nome) const;    // a folder beside the demo, created when missing
    // Arguments of `tcmpa generate` for a period, consolidated, into `saida`.
    QStringList argumentos(const QString &periodo, const QString &saida) const;

private:
    QTemporaryDir m_dir;
};

// A run inside the test process over an installation folder, as the
// generator window drives it.
struct ExecucaoNaJanela {
    explicit ExecucaoNaJanela(const QString &programa);
    MensagensRoteiro msgs;
    TDM dm;
    ObservadorTeste obs;
    ExecucaoGeracao g;
};

// Runs `acao` once, on the run's thread, when the run of `e` opens its first
// block (it then holds its period); how long `acao` took goes in `*ms`,
// which stays -1 until it has run.
void enquantoSeguraOPeriodo(ExecucaoNaJanela &e, const std::function<void()> &acao, qint64 *ms);
