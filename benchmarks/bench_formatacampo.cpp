// Cost of formatting one field of the period file, per type, and of building
// one 1200-character line of 64 fields the way the record writers do.
#include "generator/Funcoes.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <vector>

namespace {

// Each single-field benchmark formats one fixed value over and over through the FormataCampo that
// returns its result, and DoNotOptimize keeps the compiler from dropping the call. BM_Linha100
// instead passes one string through all the fields of campos100, so it measures a whole line.
// Inputs are built before the timed loops, leaving their construction out of the figures.
void BM_Data(benchmark::State &s)
{
    const QString v = QStringLiteral("05/01/2015");
    for (auto _ : s)
        benchmark::DoNotOptimize(FormataCampo(QLatin1Char('D'), v, 8));
}
BENCHMARK(BM_Data);

void BM_Valor(benchmark::State &s)
{
    const QString v = QStringLiteral("1234567.125");
    for (auto _ : s)
        benchmark::DoNotOptimize(FormataCampo(QLatin1Char('V'), v, 16));
}
BENCHMARK(BM_Valor);

// The text has 58 characters for a field of 40, so the case measured is one that does not fit.
void BM_Texto(benchmark::State &s)
{
    const QString v = QStringLiteral("PAGAMENTO DE DESPESA COM MATERIAL DE CONSUMO DA SECRETARIA");
    for (auto _ : s)
        benchmark::DoNotOptimize(FormataCampo(QLatin1Char('S'), v, 40));
}
BENCHMARK(BM_Texto);

void BM_Inteiro(benchmark::State &s)
{
    const QString v = QStringLiteral("12.345.678/0001-90");
    for (auto _ : s)
        benchmark::DoNotOptimize(FormataCampo(QLatin1Char('I'), v, 14));
}
BENCHMARK(BM_Inteiro);

struct Campo {
    QChar tipo;
    QString valor;
    int tamanho;
};

// 8 dates, 16 amounts of 16, 20 codes of 10 and 20 texts: 1199 characters, then "*".
std::vector<Campo> campos100()
{
    std::vector<Campo> r;
    for (int i = 0; i < 8; ++i)
        r.push_back({QLatin1Char('D'), QStringLiteral("%1/03/2015").arg(10 + i), 8});
    for (int i = 0; i < 16; ++i)
        r.push_back({QLatin1Char('V'), QStringLiteral("%1.%2").arg(1000 * i + 7).arg(i % 10), 16});
    for (int i = 0; i < 20; ++i)
        r.push_back({QLatin1Char('I'), QString::number(31337 * (i + 1)), 10});
    // What the other fields leave: 1199 - 64 - 256 - 200 = 679.
    const int textos = 1199 - 8 * 8 - 16 * 16 - 20 * 10;
    // 679 / 20 is 33 with 19 left over, so the first 19 texts get 34 characters and the last gets
    // 33.
    for (int i = 0; i < 20; ++i)
        r.push_back({QLatin1Char('S'), QStringLiteral("HISTÓRICO DO LANÇAMENTO NÚMERO %1").arg(i),
                     textos / 20 + (i < textos % 20 ? 1 : 0)});
    return r;
}

void BM_Linha100(benchmark::State &s)
{
    const std::vector<Campo> campos = campos100();
    QString linha;
    for (auto _ : s) {
        linha.clear();
        // Done inside the timed loop, so the cost of getting the buffer counts as part of each
        // line.
        linha.reserve(1200);
        for (const Campo &c : campos)
            FormataCampo(linha, c.tipo, c.valor, c.tamanho);
        linha.append(QLatin1Char('*'));
        benchmark::DoNotOptimize(linha.data());
    }
    // A change in the widths of campos100 would time a different amount of work; this reports an
    // error instead.
    if (linha.size() != 1200)
        s.SkipWithError("a linha não tem 1200 caracteres");
    s.counters["campos"] = double(campos.size());
}
BENCHMARK(BM_Linha100);

} // namespace

BENCHMARK_MAIN();
