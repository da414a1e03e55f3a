#pragma once

// A generation observer for the tests: keeps every progress event as a line
// of text and lets a test act when a block opens (cancel, press "Confirmar").
#include "generator/Gerador.h"

#include <QPair>
#include <QStringList>
#include <QVector>
#include <functional>

class ObservadorTeste : public ObservadorGeracao {
public:
    QStringList eventos;       // "aberta:T", "fechada:T:N:E", "interrompida:T", "log:T:N", ...
    QVector<QPair<QString, int>> fechadas;   // title and count of each closed line
    int totalBlocos = -1;      // last total of the block bar
    int blocosFeitos = -1;
    bool pediuPasta = false;
    std::function<void(const QString &)> aoAbrir;

    void linhaAberta(const QString &t) override
    {
        eventos << QStringLiteral("aberta:") + t;
        if (aoAbrir)
            aoAbrir(t);
    }
    void linhaFechada(const QString &t, int n, const QDate &, EstadoLinha e) override
    {
        eventos << QStringLiteral("fechada:%1:%2:%3").arg(t).arg(n).arg(int(e));
        fechadas << qMakePair(t, n);
    }
    void linhaInterrompida(const QString &t) override { eventos << QStringLiteral("interrompida:") + t; }
    void logAdicionado(const EntradaLog &e) override
    {
        eventos << QStringLiteral("log:%1:%2").arg(e.ARQUIVO).arg(e.REGISTRO);
    }
    void barraBlocos(int feitos, int total) override
    {
        blocosFeitos = feitos;
        totalBlocos = total;
    }
    void pedePasta() override { pediuPasta = true; }
    void listaLimpa() override { eventos << QStringLiteral("limpa"); }
    void execucao(bool e) override { eventos << (e ? QStringLiteral("inicio") : QStringLiteral("fim")); }

    QStringList comPrefixo(const QString &prefixo) const
    {
        QStringList r;
        for (const QString &e : eventos)
            if (e.startsWith(prefixo))
                r << e;
        return r;
    }

    // The closed record-100 lines only.
    QVector<QPair<QString, int>> blocos100() const
    {
        QVector<QPair<QString, int>> r;
        for (const auto &f : fechadas)
            if (f.first.startsWith(QLatin1String("100 - ")))
                r << f;
        return r;
    }
};
