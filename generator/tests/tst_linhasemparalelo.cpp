// The pending lines built in chunks on several threads: whatever the number
// of helpers, the chunks taken in order hold the bytes of the lines built one
// by one, and a line that cannot be built ends its chunk with its own error.

#include "config/Erro.h"
#include "generator/ArquivoSaida.h"
#include "generator/Layout100.h"
#include "generator/LinhasEmParalelo.h"

#include <QtTest>
#include <optional>

class TstLinhasEmParalelo : public QObject {
    Q_OBJECT

private slots:
    void comoUmaAUma_data();
    void comoUmaAUma();
};

namespace {

constexpr qsizetype Pedaco = LinhasEmParalelo::LinhasPorPedaco;
constexpr int Sequencia = 5;
constexpr qint64 SequenciaContabil = 40;

// Lines of varying length with one amount each, `invalida` (if any) not a
// number; all kept in the temporary file, so the helpers read it through
// readers of their own.
void preenche(TabelaTemp &t, qsizetype total, qsizetype invalida)
{
    for (qsizetype i = 0; i < total; ++i) {
        Linha100 l;
        l.valor(8, QStringLiteral("4999"));
        l.valor(10, QStringLiteral("D"));
        l.valor(12, QStringLiteral("HISTÓRICO Nº %1 ").arg(i) + QString(int(i % 290), QLatin1Char('x')));
        const std::array<QString, TabelaTemp::NumeroValores> valores = {
            i == invalida ? QStringLiteral("abc") : QString::number(i) + QStringLiteral(".25")};
        t.adiciona(l.monta(0, 0), valores);
    }
}

struct UmaAUma {
    QByteArray bytes;
    qsizetype linhas = 0;
    QString erro;
};

UmaAUma umaAUma(const TabelaTemp &t, qsizetype total)
{
    UmaAUma r;
    QString linha;
    try {
        for (; r.linhas < total; ++r.linhas) {
            t.monta(r.linhas, linha, Sequencia + int(r.linhas) + 1, SequenciaContabil + r.linhas + 1);
            ArquivoSaida::codificaLinha(r.bytes, linha);
        }
    } catch (const Erro &e) {
        r.erro = e.mensagem();
    }
    return r;
}

} // namespace

void TstLinhasEmParalelo::comoUmaAUma_data()
{
    QTest::addColumn<int>("ajudantes");
    QTest::addColumn<qsizetype>("total");
    QTest::addColumn<qsizetype>("invalida");   // -1: none
    QTest::newRow("sem ajudantes") << 0 << 3 * Pedaco + 100 << qsizetype(-1);
    QTest::newRow("um ajudante, falha no segundo pedaço") << 1 << 4 * Pedaco << Pedaco + 10;
    QTest::newRow("três ajudantes, muitos pedaços") << 3 << 12 * Pedaco + 7 << qsizetype(-1);
    QTest::newRow("três ajudantes, falha no sexto pedaço") << 3 << 12 * Pedaco + 7 << 5 * Pedaco + 300;
    QTest::newRow("três ajudantes, falha na primeira linha de um pedaço") << 3 << 12 * Pedaco << 7 * Pedaco;
    QTest::newRow("quatro ajudantes, falha no último pedaço") << 4 << 9 * Pedaco + 50 << 9 * Pedaco + 49;
    QTest::newRow("mais ajudantes que pedaços") << 6 << Pedaco + 1 << qsizetype(-1);
}

void TstLinhasEmParalelo::comoUmaAUma()
{
    QFETCH(int, ajudantes);
    QFETCH(qsizetype, total);
    QFETCH(qsizetype, invalida);
    TabelaTemp t(0);
    preenche(t, total, invalida);
    QVERIFY(t.bytesEmArquivo() > 0);
    const UmaAUma esperado = umaAUma(t, total);
    QCOMPARE(esperado.linhas, invalida < 0 ? total : invalida);

    QByteArray bytes;
    qsizetype linhas = 0;
    QString erro;
    {
        LinhasEmParalelo emParalelo(t, total, Sequencia, SequenciaContabil, ajudantes);
        QCOMPARE(emParalelo.pedacos(), (total + Pedaco - 1) / Pedaco);
        for (qsizetype k = 0; k < emParalelo.pedacos() && erro.isEmpty(); ++k) {
            const LinhasEmParalelo::Pedaco p = emParalelo.toma(k);
            QCOMPARE(qsizetype(p.linhas), p.falha ? invalida - k * Pedaco : std::min(Pedaco, total - k * Pedaco));
            bytes += p.bytes;
            linhas += p.linhas;
            if (p.falha) {
                try {
                    std::rethrow_exception(p.falha);
                } catch (const Erro &e) {
                    erro = e.mensagem();
                }
            }
        }
        // leaving the scope with helpers still building stops them
    }
    QCOMPARE(linhas, esperado.linhas);
    QCOMPARE(erro, esperado.erro);
    QVERIFY(bytes == esperado.bytes);
}

QTEST_GUILESS_MAIN(TstLinhasEmParalelo)
#include "tst_linhasemparalelo.moc"
