// Writing the period file: Windows-1252 conversion, CR LF and the buffered
// temporary file, for lines of 1200 characters.
#include "generator/ArquivoSaida.h"

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void BM_EscreveLinhas(benchmark::State &state)
{
    QTemporaryDir pasta;
    const QString linha = QStringLiteral("100") + QString(600, QLatin1Char('0'))
        + QString(596, QChar(0xC7)) + QLatin1Char('*');   // half digits, half accented text
    const int linhas = int(state.range(0));
    for (auto _ : state) {
        ArquivoSaida a(pasta.filePath(QStringLiteral("BALANCOGERAL.TXT")));
        a.abre();
        for (int i = 0; i < linhas; ++i)
            a.escreveLinha(linha);
        a.conclui();
    }
    state.SetItemsProcessed(state.iterations() * linhas);
    state.SetBytesProcessed(state.iterations() * linhas * 1202);
}
BENCHMARK(BM_EscreveLinhas)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
