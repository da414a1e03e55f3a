#pragma once

#include "generator/Correcao.h"

#include <QDate>
#include <QString>
#include <QTime>

// One row of CdsLog.
struct EntradaLog {
    QString ARQUIVO;
    int REGISTRO = 0;
    QString DESCRICAO;
    QString RESOLVER;
    QDate DATA;
    QTime HORA;
    Correcao correcao;   // the parameter behind the problem, when known
};

// Progress line states (pictures of the progress list).
enum EstadoLinha { ComErros = 0, Sucesso = 1, SemRegistros = 2, Preenchendo = 3 };

// How a run is shown: the window, the headless command and the tests each
// implement it. Every call happens on the thread of the run.
class ObservadorGeracao {
public:
    virtual ~ObservadorGeracao() = default;
    virtual void linhaAberta(const QString &titulo) { Q_UNUSED(titulo); }
    virtual void linhaFechada(const QString &titulo, int registros, const QDate &data, EstadoLinha estado)
    { Q_UNUSED(titulo); Q_UNUSED(registros); Q_UNUSED(data); Q_UNUSED(estado); }
    virtual void logAdicionado(const EntradaLog &e) { Q_UNUSED(e); }
    virtual void barraBlocos(int feitos, int total) { Q_UNUSED(feitos); Q_UNUSED(total); }  // p1
    virtual void barraLinhas(int feitas, int total) { Q_UNUSED(feitas); Q_UNUSED(total); }  // p2
    virtual void processaEventos() {}     // let pending window messages run
    virtual void pedePasta() {}           // open the folder dialog (output folder missing)
    virtual void listaLimpa() {}          // the progress list is emptied (start of "Confirmar")
    // The run started (wait cursor, close button "Cancela&r") or ended
    // (default cursor, "Fecha&r").
    virtual void execucao(bool executando) { Q_UNUSED(executando); }
    // The run failed inside the open block: its line gets state 0.
    virtual void linhaInterrompida(const QString &titulo) { Q_UNUSED(titulo); }
    // The run has put the period file in place (its own check of the file
    // is in the log already); called before the summary message.
    virtual void arquivoConcluido(const QString &arquivo) { Q_UNUSED(arquivo); }
    // The folder holds a period file written for another entity or exercise
    // (`conflito` names both): true replaces it. Nobody asked, nothing is
    // replaced.
    virtual bool substituiArquivo(const QString &conflito) { Q_UNUSED(conflito); return false; }
};
