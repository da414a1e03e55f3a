// Blocks turned into results on a few threads and handed back in the
// source's order: the order whatever finishes first, a failure at its turn
// after the blocks before it, the bound on what is in flight, and a prompt
// stop while work is still running.

#include "generator/MapaOrdenado.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// A source of `total` numbered blocks that fails instead of giving block
// `falhaFonte` (-1: never), counting what was taken.
struct Fonte {
    int total = 0;
    int falhaFonte = -1;
    int lenta = 0;   // microseconds to take a block
    std::atomic<int> tomados{0};
    std::atomic<int> entregues{0};   // counted by the reader
    std::atomic<int> maisAdiante{0};   // most ever taken and not handed back

    bool operator()(int &b)
    {
        const int k = tomados.load();
        if (k == total)
            return false;
        if (k == falhaFonte)
            throw std::runtime_error("fonte");
        std::this_thread::sleep_for(std::chrono::microseconds(lenta));
        b = k;
        const int n = tomados.fetch_add(1) + 1;
        int m = maisAdiante.load();
        while (n - entregues.load() > m && !maisAdiante.compare_exchange_weak(m, n - entregues.load())) {
        }
        return true;
    }
};

// Work that takes longer for some blocks than for the ones after them, so
// that with several threads they finish out of order.
void trabalhoVariavel(int &b, int &r, int falhaTrabalho)
{
    std::this_thread::sleep_for(std::chrono::microseconds((b * 7 % 5) * 400));
    if (b == falhaTrabalho)
        throw std::runtime_error("trabalho");
    r = b * 10;
}

} // namespace

class TstMapaOrdenado : public QObject {
    Q_OBJECT

private slots:
    // Every result in the source's order; a failure of the source or of the
    // work is raised at its block's turn, once every block before it was
    // handed back, and nothing of the blocks after it comes first.
    void emOrdemEFalhaNaSuaVez_data()
    {
        QTest::addColumn<int>("fios");
        QTest::addColumn<int>("falhaFonte");
        QTest::addColumn<int>("falhaTrabalho");
        for (int fios : {1, 2, 4}) {
            const QByteArray f = QByteArray::number(fios) + " fio(s)";
            QTest::newRow(f + ", sem falha") << fios << -1 << -1;
            QTest::newRow(f + ", trabalho falha no bloco 13") << fios << -1 << 13;
            QTest::newRow(f + ", fonte falha no bloco 13") << fios << 13 << -1;
            QTest::newRow(f + ", trabalho falha no primeiro") << fios << -1 << 0;
            QTest::newRow(f + ", fonte falha no primeiro") << fios << 0 << -1;
        }
    }
    void emOrdemEFalhaNaSuaVez()
    {
        QFETCH(int, fios);
        QFETCH(int, falhaFonte);
        QFETCH(int, falhaTrabalho);
        Fonte fonte;
        fonte.total = 40;
        fonte.falhaFonte = falhaFonte;
        MapaOrdenado<int, int> mapa(
            fios, 2 * fios + 2, [&](int &b) { return fonte(b); },
            [&](int &b, int &r) { trabalhoVariavel(b, r, falhaTrabalho); });
        QList<int> recebidos;
        QString erro;
        try {
            int r = -1;
            while (mapa.toma(r))
                recebidos << r;
        } catch (const std::runtime_error &e) {
            erro = QString::fromLatin1(e.what());
        }
        const int falha = falhaFonte >= 0 ? falhaFonte : falhaTrabalho;
        QList<int> esperados;
        for (int k = 0; k < (falha >= 0 ? falha : fonte.total); ++k)
            esperados << k * 10;
        QCOMPARE(recebidos, esperados);
        QCOMPARE(erro, falhaFonte >= 0 ? QStringLiteral("fonte")
                       : falhaTrabalho >= 0 ? QStringLiteral("trabalho") : QString());
        if (falhaFonte >= 0)
            QCOMPARE(fonte.tomados.load(), falhaFonte);   // nothing taken past a failed source
    }

    // Never more than `adiante` blocks taken and not handed back, with a
    // slow reader and fast work so that every thread waits at the bound, and
    // a source slow enough that the threads woken together queue for it. The
    // reader counts a block just after toma() hands it over, so the count
    // seen by the source may lag by that one block.
    void limiteAdiante_data()
    {
        QTest::addColumn<int>("fios");
        QTest::addColumn<int>("adiante");
        QTest::newRow("1 fio, 1 adiante") << 1 << 1;
        QTest::newRow("4 fios, 1 adiante") << 4 << 1;
        QTest::newRow("4 fios, 2 adiante") << 4 << 2;
        QTest::newRow("4 fios, 10 adiante") << 4 << 10;
    }
    void limiteAdiante()
    {
        QFETCH(int, fios);
        QFETCH(int, adiante);
        Fonte fonte;
        fonte.total = 40;
        fonte.lenta = 200;
        MapaOrdenado<int, int> mapa(fios, adiante, [&](int &b) { return fonte(b); },
                                    [](int &b, int &r) { r = b; });
        int r = -1, n = 0;
        while (mapa.toma(r)) {
            fonte.entregues.fetch_add(1);
            QCOMPARE(r, n++);
            std::this_thread::sleep_for(2ms);
        }
        QCOMPARE(n, fonte.total);
        QVERIFY2(fonte.maisAdiante.load() <= adiante + 1,
                 qPrintable(QStringLiteral("%1 blocos adiante").arg(fonte.maisAdiante.load())));
        QVERIFY(fonte.maisAdiante.load() >= adiante);   // the bound was reached: the check saw something
    }

    // Dropped while its threads work and its reader took only one result:
    // the destructor waits for the blocks being worked on, not for the rest
    // of the source.
    void destrutorParaLogo()
    {
        Fonte fonte;
        fonte.total = 1000;
        auto mapa = std::make_unique<MapaOrdenado<int, int>>(
            4, 10, [&](int &b) { return fonte(b); }, [](int &b, int &r) {
                std::this_thread::sleep_for(50ms);
                r = b;
            });
        int r = -1;
        QVERIFY(mapa->toma(r));
        QCOMPARE(r, 0);
        QElapsedTimer t;
        t.start();
        mapa.reset();
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(fonte.tomados.load() < 30);
    }
};

QTEST_GUILESS_MAIN(TstMapaOrdenado)
#include "tst_mapaordenado.moc"
