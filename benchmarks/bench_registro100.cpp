// Record-100 engine at scale: a million source rows with the processor's
// columns, read from the embedded engine into a dataset, turned into pending
// lines and written out. Prints rows per second for each phase and the
// memory held (the pending lines, and the process's resident set).
//
//   bench_registro100 [--benchmark_...]        (TCMPA_BENCH_LINHAS=n for another size)
//   /usr/bin/time -v bench_registro100          (peak memory of the whole run)

#include "BancoTeste.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "data/LinhasConsulta.h"
#include "generator/DescricaoExecucao.h"
#include "generator/LinhasEmParalelo.h"
#include "generator/MotorRegistro100.h"
#include "generator/SaidaGeracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// Times reading, processing and writing as separate benchmarks that hand their results on through
// one shared Cenario. Its constructor creates the source rows and the event mapping before any
// timed loop starts. BM_LeituraDaFonte fills fonte, BM_ProcessaFonte turns those rows into the
// pending lines held by motor, and the two writing benchmarks read the lines from there. They
// therefore depend on running in the order they are registered: a filter that leaves out an
// earlier step leaves the later ones without its result.
int totalLinhas()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TCMPA_BENCH_LINHAS", &ok);
    // Unset, not a number, zero or negative all give the default: "abc" and "-5" both mean 1000000
    // rows.
    return ok && n > 0 ? n : 1000000;
}

// Resident set of the process in MiB (current, and the peak so far).
double memoriaMiB(const char *chave)
{
    QFile f(QStringLiteral("/proc/self/status"));
    // Without /proc the figure is 0, the same as for a key that is not found.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmRSS:  204800 kB" loses its key and outer blanks, is cut at the next space
    // to "204800", and gives 200.0.
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(chave))
            return l.mid(qsizetype(qstrlen(chave))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The INSERT in carga names no columns, so its SELECT list must follow this column order exactly.
const char *kTabela =
    "CREATE TABLE FONTE_BENCH (EMPRESA INTEGER, ESFERA VARCHAR(1), ORGAO VARCHAR(10), DATA_LANCAMENTO DATE, "
    "EVENTO VARCHAR(4), EVEN VARCHAR(20), GREVEN VARCHAR(10), CONTA VARCHAR(20), OPERACAO VARCHAR(1), "
    "VALOR NUMERIC(15,2), HISTORICO VARCHAR(5), COMPLEMENTO VARCHAR(300), VINCULO VARCHAR(10), "
    "TIPO_ORCAMENTO VARCHAR(2), ADM VARCHAR(1), FUNCAO VARCHAR(2), SUBFUNCAO VARCHAR(3), PROGRAMA VARCHAR(4), "
    "NOME_PROGRAMA VARCHAR(100), PROJATIV VARCHAR(4), NOME_PROJATIV VARCHAR(100), FONTE VARCHAR(4), FICHA INTEGER, "
    "NUMERO_DOCUMENTO VARCHAR(10), TIPO_DOCUMENTO VARCHAR(2), CPF_CNPJ VARCHAR(18), NOME_CREDOR VARCHAR(50), "
    "TIPO_EMPENHO VARCHAR(1), MODALIDADE_LICITACAO VARCHAR(2), NUMERO_LICITACAO VARCHAR(15), DATA_LICITACAO DATE, "
    "OBJETO VARCHAR(100), BANCO VARCHAR(3), AGENCIA VARCHAR(10), CONTA_CORRENTE VARCHAR(10), CATEC VARCHAR(20));\n";

// Rows numbered 0..n-1 from a cross join of a table of digits.
QString carga(int n)
{
    QString numero, juncao;
    // 64 bits wide because the last multiplication goes past n: for n above 1000000000 it reaches
    // 10000000000, too large for an int.
    qlonglong peso = 1;
    // One copy of DIGITOS per decimal place, joined until the weights reach n. For n = 1000000 the
    // weights run from 1 to 100000, six copies giving 0 to 999999. For n = 1001 four copies give 0
    // to 9999, and the WHERE clause cuts the surplus.
    for (int k = 0; peso < n; ++k, peso *= 10) {
        const QString a = QStringLiteral("D%1").arg(k);
        numero += (k ? QStringLiteral(" + ") : QString()) + QStringLiteral("%1 * %2.D").arg(peso).arg(a);
        juncao += (k ? QStringLiteral(" CROSS JOIN ") : QString()) + QStringLiteral("DIGITOS ") + a;
    }
    // The MOD terms repeat values in cycles of different lengths. Dates cover 120 days, 2015-01-01
    // to 2015-04-30; amounts run from -50.00 (I = 0) to 949.99 (I = 99999), so negative and zero
    // values occur too.
    QString sql = QStringLiteral(
               "INSERT INTO FONTE_BENCH SELECT 1, '1', '1231', DATEADD(MOD(X.I, 120) DAY TO DATE '2015-01-01'), "
               "'1' || LPAD(CAST(MOD(X.I, 20) AS VARCHAR(3)), 3, '0'), '4.' || MOD(X.I, 20), '1', "
               "'6221' || LPAD(CAST(MOD(X.I, 50) AS VARCHAR(7)), 7, '0'), IIF(MOD(X.I, 2) = 0, 'D', 'C'), "
               "(MOD(X.I, 100000) - 5000) / 100.00, '305', "
               "'PAGAMENTO REF. NOTA FISCAL ' || X.I || ' DO EMPENHO ' || MOD(X.I, 5000), '0', '10', '1', '04', '122', "
               "'0001', 'GESTAO ADMINISTRATIVA ' || MOD(X.I, 30), '2001', "
               "'MANUTENCAO DAS ATIVIDADES ' || MOD(X.I, 80), '1100', MOD(X.I, 900) + 1, CAST(X.I AS VARCHAR(10)), '1', "
               "'123.456.789-' || LPAD(CAST(MOD(X.I, 100) AS VARCHAR(2)), 2, '0'), "
               "'FORNECEDOR ' || MOD(X.I, 2000) || ' LTDA', '1', '08', 'PL' || MOD(X.I, 300), DATE '2014-12-01', "
               "'AQUISICAO DE MATERIAL DE CONSUMO ' || MOD(X.I, 300), '001', '1234-5', '98765-4', '3.3.90.39' "
               "FROM (SELECT %1 AS I FROM %2) X WHERE X.I < %3 ORDER BY X.I;\n")
        .arg(numero, juncao)
        .arg(n);
    QString digitos = QStringLiteral("CREATE TABLE DIGITOS (D INTEGER);\n");
    for (int d = 0; d < 10; ++d)
        digitos += QStringLiteral("INSERT INTO DIGITOS VALUES (%1);\n").arg(d);
    // DIGITOS has to exist and be filled before the INSERT that joins it.
    return digitos + sql;
}

// Members are destroyed in reverse order, so the declaration order matters: motor goes before the
// dataset, output, description and dm it was built from, and banco goes last.
struct Cenario {
    BancoTeste banco{2015};
    MensagensTerminal msgs;
    ObservadorGeracao obs;
    std::unique_ptr<TDM> dm;
    DescricaoExecucao descricao{u"401", 0, 2015};
    SaidaGeracao saida{obs};
    Dataset assinantes{QStringLiteral("CdsAssinantes")};   // outlives the engine that reads it
    Dataset fonte{QStringLiteral("CdsFonte")};             // the source's rows
    std::unique_ptr<MotorRegistro100> motor;
    int linhas = totalLinhas();
    QString arquivo;

    Cenario()
    {
        if (!banco.ok())
            qFatal("fixture: %s", qPrintable(banco.erro()));
        QElapsedTimer t;
        t.start();
        banco.executa(QString::fromLatin1(kTabela));
        banco.executa(carga(linhas));
        QString eventos;
        // Twenty events, to match MOD(X.I, 20) in carga: source row 27 has EVEN '4.7', which finds
        // EVENTOTCE 4007 and HISTPADRAO 40007 here. Change both numbers together, or some rows
        // will have no mapping.
        for (int i = 0; i < 20; ++i)
            eventos += QStringLiteral("INSERT INTO GRUPO (UF, ANO, EVENTO, GRUPO, EVENTOTCE, HISTPADRAO) "
                                      "VALUES ('PA', '2015', '4.%1', '1', '%2', '%3');\n")
                           .arg(i)
                           .arg(4000 + i)
                           .arg(40000 + i);
        banco.executaTce(eventos);
        std::fprintf(stderr, "%d linhas de fonte criadas em %.1f s\n", linhas, double(t.elapsed()) / 1000.0);

        dm = std::make_unique<TDM>(banco.ambiente(), msgs);
        // the signatories of entity 1, as the run loads them before the records
        Dataset &ret = assinantes;
        ret.createDataSet({{QStringLiteral("EMPRESA"), QMetaType::LongLong},
                           {QStringLiteral("TIPO"), QMetaType::QString},
                           {QStringLiteral("CPF"), QMetaType::QString}});
        // Both rows belong to EMPRESA 1, the same value carga writes in the source rows.
        for (const auto &[tipo, cpf] : {std::pair{"1", "11111111111"}, std::pair{"2", "22222222222"}}) {
            ret.append();
            ret.setValue(QStringLiteral("EMPRESA"), 1);
            ret.setValue(QStringLiteral("TIPO"), QString::fromLatin1(tipo));
            ret.setValue(QStringLiteral("CPF"), QString::fromLatin1(cpf));
            ret.post();
        }
        motor = std::make_unique<MotorRegistro100>(descricao, *dm, saida, assinantes);
        arquivo = QDir(banco.pasta()).filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
    }
};

Cenario &cenario()
{
    // Built on the first call, which the benchmarks make before their loop, so the long load is
    // not timed; later calls share the same object.
    static Cenario c;
    return c;
}

void contadores(benchmark::State &st, int linhas)
{
    // The count is for one pass and is divided by the measured time, so it is right only while the
    // benchmarks keep Iterations(1).
    st.counters["linhas/s"] = benchmark::Counter(double(linhas), benchmark::Counter::kIsRate);
    st.counters["RSS_MiB"] = memoriaMiB("VmRSS:");
    // The peak covers the whole process so far and does not fall between benchmarks; a later step
    // may show the peak of an earlier one.
    st.counters["pico_MiB"] = memoriaMiB("VmHWM:");
}

void BM_LeituraDaFonte(benchmark::State &st)
{
    Cenario &c = cenario();
    for (auto _ : st) {
        c.fonte.setConexao(&c.dm->Conexao);
        c.dm->consulta(c.fonte, QStringLiteral("SELECT * FROM FONTE_BENCH"));
        benchmark::DoNotOptimize(c.fonte.recordCount());
    }
    contadores(st, c.fonte.recordCount());
}

void BM_ProcessaFonte(benchmark::State &st)
{
    Cenario &c = cenario();
    for (auto _ : st) {
        // Building the engine, rewinding the source and opening the log block stay out of the
        // measured time.
        st.PauseTiming();
        // a new engine: empty pending lines, the mapping read again
        c.motor = std::make_unique<MotorRegistro100>(c.descricao, *c.dm, c.saida, c.assinantes);
        c.fonte.first();
        c.saida.abreBloco(QStringLiteral("100 - Empenho/Anulação"));
        st.ResumeTiming();
        c.motor->Processa_Fonte(*LinhasDoDataset(c.fonte));
    }
    // Taken after the loop because each pass replaces motor, and the pending lines belong to the
    // last one.
    TabelaTemp &pendentes = *c.motor->pendentes();
    contadores(st, int(pendentes.total()));
    st.counters["linhas_de_log"] = double(c.saida.CdsLog().size());
    st.counters["pendentes_MiB"] = double(pendentes.bytesUsados()) / (1024.0 * 1024.0);
    st.counters["bytes/linha"] = double(pendentes.bytesUsados()) / double(pendentes.total());
}

void BM_GravaPendentes(benchmark::State &st)
{
    Cenario &c = cenario();
    // Closing it also means BM_ProcessaFonte cannot follow without another BM_LeituraDaFonte.
    c.fonte.close();   // the source's rows are no longer needed
    const int linhas = int(c.motor->pendentes()->total());
    for (auto _ : st) {
        // Both counts go back to 0 before the file is opened, so that a pass does not continue
        // from the previous one.
        c.saida.continuaLinhas(0);
        c.saida.continuaSequenciaContabil(0);
        c.saida.AbreArquivo(c.arquivo);
        c.motor->GravaPendentes();
        c.saida.ConcluiArquivo();
    }
    contadores(st, linhas);
    st.counters["arquivo_MiB"] = double(QFile(c.arquivo).size()) / (1024.0 * 1024.0);
}

// The same writing with a given number of helpers building the lines beside
// the run's thread (the run takes one per processor but one, at most
// LinhasEmParalelo::MaximoAjudantes).
void BM_GravaComAjudantes(benchmark::State &st)
{
    Cenario &c = cenario();
    const TabelaTemp &pendentes = *c.motor->pendentes();
    const qsizetype n = pendentes.visiveis();
    for (auto _ : st) {
        c.saida.AbreArquivo(c.arquivo);
        // Created inside the loop, so the cost of setting up the helpers is part of the time.
        LinhasEmParalelo linhas(pendentes, n, 0, 0, int(st.range(0)));
        for (qsizetype k = 0; k < linhas.pedacos(); ++k) {
            // Pieces are taken and written by this thread in rising k, which keeps the file in the
            // order of the pending lines however many helpers build them.
            const LinhasEmParalelo::Pedaco p = linhas.toma(k);
            c.saida.GravaCodificadas(p.bytes, p.linhas);
        }
        c.saida.ConcluiArquivo();
    }
    contadores(st, int(n));
}

} // namespace

BENCHMARK(BM_LeituraDaFonte)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessaFonte)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GravaPendentes)->Iterations(1)->Unit(benchmark::kMillisecond);
// Seven runs, with 0 to 6 helpers, all over the same pending lines.
BENCHMARK(BM_GravaComAjudantes)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Removes the options the library knows from argv, so whatever is left is reported as unknown
    // and ends the program with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
