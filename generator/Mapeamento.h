#pragma once

#include <QHash>
#include <QString>
#include <atomic>

// The lookups of the account and event mapping, held as hash maps by the
// record-100 engine for one run. Each is filled once from its table (CdsEv,
// CdsCorrelacao, QRBalcoRec), under the engine's lock, by whichever thread
// building a line first needs it; keys are the stored texts without
// trailing blanks (CHAR columns come padded). A flag set says the map is
// ready to be read by any thread.
struct CachesMapeamento {
    struct Evento {
        QString eventotce;
        QString histpadrao;
        QString contaPcasp;
    };
    struct Correlacao {
        QString contaatual;
        QString inverteOrigem;
    };

    // grupo of the events database, by evento + '\x1f' + grupo. An empty
    // table is asked again once per source (the flag drops at its start).
    std::atomic<bool> eventosCarregados{false};
    QHash<QString, Evento> eventos;

    // correlacao of the correlation database, by CONTAANTERIOR.
    std::atomic<bool> correlacaoCarregada{false};
    QHash<QString, Correlacao> correlacao;

    // Revenue accounts of CONPLA_TCE, BALCO -> TIPO.
    std::atomic<bool> contasReceitaCarregadas{false};
    QHash<QString, QString> contasReceita;
};

// A revenue account code filled with zeros on the right to eleven digits.
QString Completa_Zeros(const QString &s);
