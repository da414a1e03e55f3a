#pragma once

#include "generator/AlteracaoCampo.h"
#include "generator/MotorRegistro100.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class LinhasConsulta;

// One source row turned into a pending line, and what the run does with
// it once the line takes its place: what it logs (in order), its event for
// the balance's list and its amount for the reconciliation.
struct LinhaConstruida {
    std::string codificada;          // the pending line as TabelaTemp keeps it
    char evento[4] = {};
    char lado = ' ';
    AlteracoesLinha alteracoes;
    RegistrosAdiados registros;
    QString evento8, empresa, operacao, valor;
    std::exception_ptr falha;        // building it failed: raised at its turn, after its logs
};

// The rows of one source turned into pending lines (generator/
// ProcessaFonte.cpp): the source's columns found once by the catalogue's
// names, then each row built on its own, reading only the engine's lookups,
// so that several threads may build rows of it at once.
// What every row of the run's sources is built with.
struct ContextoLinhas {
    bool modoBalanco = false;
    int eventos = 0;          // 0 event 9000, 1 the court's events
    bool balanco2014 = false;
    QString cgc;              // the municipality's CNPJ, for a row without a creditor
};

class ConstrucaoLinhas {
public:
    ConstrucaoLinhas(MotorRegistro100 &motor, const LinhasConsulta &linhas, const QString &titulo,
                     const ContextoLinhas &contexto);
    ~ConstrucaoLinhas();
    ConstrucaoLinhas(const ConstrucaoLinhas &) = delete;
    ConstrucaoLinhas &operator=(const ConstrucaoLinhas &) = delete;

    const QString &titulo() const;
    bool modoBalanco() const;
    // Raises Erro when the source lacks a column another one it delivers
    // needs (checked once it has a row).
    void confereColunas() const;
    // Every row of `linhas` built, here (`fios` 0) or on `fios` threads,
    // handed to `poe` in the rows' order; `poe` returning false stops.
    void constroi(LinhasConsulta &linhas, int fios, const std::function<bool(LinhaConstruida &)> &poe) const;

    // Threads worth building rows on, beside the run's (0: none).
    static int construtores();

private:
    struct Modelo;
    std::unique_ptr<Modelo> m_modelo;
};
