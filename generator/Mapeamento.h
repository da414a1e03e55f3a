#pragma once

#include <QHash>
#include <QString>

// The lookups of the account and event mapping, held as hash maps by the
// record-100 engine for one run. Each is filled once from its table (CdsEv,
// CdsCorrelacao, QRBalcoRec); keys are the stored texts without trailing
// blanks (CHAR columns come padded).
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

    // grupo of the events database, by evento + '\x1f' + grupo.
    bool eventosCarregados = false;
    QHash<QString, Evento> eventos;

    // correlacao of the correlation database, by CONTAANTERIOR.
    bool correlacaoCarregada = false;
    QHash<QString, Correlacao> correlacao;

    // Revenue accounts of CONPLA_TCE, BALCO -> TIPO.
    bool contasReceitaCarregadas = false;
    QHash<QString, QString> contasReceita;
};

// A revenue account code filled with zeros on the right to eleven digits.
QString Completa_Zeros(const QString &s);
