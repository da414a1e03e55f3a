// Record 100: the layout table, the compact work table and the writer's order
// and numbering.

#include "Apoio100.h"
#include "config/Erro.h"
#include "generator/Funcoes.h"

#include <QtTest>
#include <thread>

using namespace apoio100;

class TstRegistro100 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutCobreALinha();
    void linhaMontadaPorCampo();
    void tabelaGuardaOsCampos();
    void tabelaAlemDaMemoria_data();
    void tabelaAlemDaMemoria();
    void tabelaAcrescentada_data();
    void tabelaAcrescentada();
    void pastaTemporariaAusente();
    void ordemDeGravacao_data();
    void ordemDeGravacao();
    void valorNegativo();
    void muitasLinhas();
    void valorInvalidoNoMeio_data();
    void valorInvalidoNoMeio();
    void semLinhasPendentes();
    void balancoSeguidoDeQuadrimestre();

private:
    std::unique_ptr<BancoTeste> m_banco;
    // Rows of one source: event, side and document number tell them apart.
    static QStringList colunas()
    {
        return {"EMPRESA", "EVENTO", "EVEN", "GREVEN", "CONTA", "OPERACAO", "VALOR", "NUMERO_DOCUMENTO"};
    }
};

void TstRegistro100::initTestCase()
{
    m_banco = std::make_unique<BancoTeste>(2015);
    QVERIFY2(m_banco->ok(), qPrintable(m_banco->erro()));
    // The accounting database's events 4.1 and 5.1 are the court's 4999 and 5999.
    for (const char *ano : {"2014", "2015"})
        m_banco->executaTce(QStringLiteral(
            "INSERT INTO GRUPO (UF, ANO, EVENTO, GRUPO, EVENTOTCE, HISTPADRAO) VALUES ('PA', '%1', '4.1', '1', '4999', '49991');\n"
            "INSERT INTO GRUPO (UF, ANO, EVENTO, GRUPO, EVENTOTCE, HISTPADRAO) VALUES ('PA', '%1', '5.1', '1', '5999', '59991');\n")
                                .arg(QLatin1String(ano)));
}

// The engine's view of the layout (the table itself is checked with the
// other records' in tst_layouts).
void TstRegistro100::layoutCobreALinha()
{
    // Every field 1-64 reachable by number (22 shares 21's positions).
    for (int n = 1; n <= 64; ++n)
        QCOMPARE(Layout100::campo(n).numero, n == 22 ? 21 : n);
    QCOMPARE(int(Layout100::campos().size()), Layout100::NumeroCampos);
    QCOMPARE(Layout100::origem(Layout100::campos().back()), OrigemCampo100::Fixo);
    QCOMPARE(Layout100::origem(Layout100::campo(2)), OrigemCampo100::Sequencia);
    QCOMPARE(Layout100::origem(Layout100::campo(6)), OrigemCampo100::SequenciaContabil);
    QCOMPARE(Layout100::indiceColuna(u"C21E22"), Layout100::indiceColuna(u"c21e22"));
    QCOMPARE(Layout100::indiceColuna(u"c8"), 7);
    QVERIFY(Layout100::indiceColuna(u"c22") < 0);
    QCOMPARE(Layout100::ordemValor(13), 0);
    QCOMPARE(Layout100::ordemValor(55), 5);
    QVERIFY_THROWS_EXCEPTION(Erro, Layout100::ordemValor(12));
}

void TstRegistro100::linhaMontadaPorCampo()
{
    Linha100 l;
    l.valor(4, QStringLiteral("1"));
    l.valor(5, QStringLiteral("1231"));
    l.formatado(7, QStringLiteral("10022015"));
    l.valor(10, QStringLiteral("D"));
    l.valor(13, QStringLiteral("1234.5"));
    l.formatado(21, QStringLiteral("1001"));
    l.valor(30, QStringLiteral("DOC-1"));
    const QString s = l.monta(7, 42);

    QCOMPARE(s.size(), 1200);
    QCOMPARE(s.left(3), QStringLiteral("100"));
    QCOMPARE(campo(s, 2), QStringLiteral("0000000007"));
    QCOMPARE(campo(s, 3), QStringLiteral(" "));
    QCOMPARE(campo(s, 5), QStringLiteral("0000001231"));
    QCOMPARE(campo(s, 6), QStringLiteral("0000000042"));
    QCOMPARE(campo(s, 7), QStringLiteral("10022015"));
    QCOMPARE(campo(s, 13), QStringLiteral("000000000123450"));
    QCOMPARE(campo(s, 21), QStringLiteral("1001"));
    QCOMPARE(campo(s, 30), QStringLiteral("DOC-1     "));
    QCOMPARE(campo(s, 43), QString(15, QLatin1Char('0')));   // empty amount
    QCOMPARE(campo(s, 64), QString(10, QLatin1Char(' ')));
    QCOMPARE(s.mid(1067, 132), QString(132, QLatin1Char(' ')));
    QCOMPARE(s.at(1199), QLatin1Char('*'));
}

// What goes in comes out: leading zeros of I fields, trailing and inner
// blanks of S fields, characters beyond Latin-1, amounts as raw text.
void TstRegistro100::tabelaGuardaOsCampos()
{
    const QString complemento = QStringLiteral("PAGTO  REF. NF 10 – AÇÃO € “A”  ") + QString(290, QLatin1Char('x'));
    Linha100 l;
    l.formatado(7, QStringLiteral("00000000"));
    l.valor(5, QStringLiteral("0000000012"));
    l.valor(8, QStringLiteral("0040"));
    l.valor(9, QStringLiteral("10000000000"));
    l.valor(10, QStringLiteral("C"));
    l.valor(12, complemento);
    l.valor(20, QStringLiteral(" PROGRAMA COM BRANCO À ESQUERDA"));
    l.valor(33, QStringLiteral("JOSÉ DA SILVA"));
    l.valor(64, QStringLiteral("3390390000"));

    const std::array<QString, TabelaTemp::NumeroValores> valores = {
        QStringLiteral("-150.50"), QStringLiteral("0"), QString(), QStringLiteral("1.5"), QStringLiteral("99999"),
        QStringLiteral("0.01")};
    const std::array<int, TabelaTemp::NumeroValores> camposValor = {13, 43, 48, 49, 54, 55};
    for (int k = 0; k < TabelaTemp::NumeroValores; ++k)
        l.valor(camposValor[size_t(k)], valores[size_t(k)]);

    TabelaTemp t;
    t.adiciona(l.monta(0, 0), valores);
    t.adiciona(Linha100().monta(0, 0), {});
    QCOMPARE(t.total(), qsizetype(2));

    QString s;
    t.monta(0, s, 3, 9);
    QCOMPARE(s, l.monta(3, 9));
    QCOMPARE(t.coluna(0, u"c8"), QStringLiteral("0040"));
    QCOMPARE(t.coluna(0, u"c13"), QStringLiteral("-150.50"));
    QCOMPARE(t.coluna(0, u"c12"), complemento.left(300));
    t.monta(1, s, 4, 10);
    QCOMPARE(s, Linha100().monta(4, 10));
}

// A temporary folder that is not there (TMPDIR pointing at a removed or
// mistyped folder): the message names the folder and the variable, and says
// why in Portuguese.
void TstRegistro100::pastaTemporariaAusente()
{
    const QByteArray antes = qgetenv("TMPDIR");
    const bool havia = qEnvironmentVariableIsSet("TMPDIR");
    const QString ausente = QDir::tempPath() + QStringLiteral("/tcmpa-pasta-que-nao-existe");
    qputenv("TMPDIR", QFile::encodeName(ausente));
    QString mensagem;
    try {
        TabelaTemp t(0);
        const QString linha = Linha100().monta(0, 0);
        for (int i = 0; i < 3000; ++i)   // more than a piece of the file
            t.adiciona(linha, {});
        t.ordenaPorEvento();
        QString s;
        t.monta(0, s, 1, 1);
    } catch (const Erro &e) {
        mensagem = e.mensagem();
    }
    if (havia)
        qputenv("TMPDIR", antes);
    else
        qunsetenv("TMPDIR");
    QVERIFY2(mensagem.contains(QDir::toNativeSeparators(ausente) + QStringLiteral(" (variável de ambiente TMPDIR)")),
             qPrintable(mensagem));
    QVERIFY2(mensagem.contains(QStringLiteral("a pasta ou o arquivo não existe")), qPrintable(mensagem));
    QVERIFY2(!mensagem.contains(QStringLiteral("No such file")), qPrintable(mensagem));
}

// Past its memory limit the table keeps the lines in a temporary file: the
// lines read back, in event order and through the side filters, are the ones
// a table held wholly in memory gives.
void TstRegistro100::tabelaAlemDaMemoria_data()
{
    QTest::addColumn<qint64>("limite");
    QTest::newRow("tudo em arquivo") << qint64(0);
    QTest::newRow("parte em memória, parte em arquivo") << (qint64(1) << 20);   // one block, then the file
}

void TstRegistro100::tabelaAlemDaMemoria()
{
    QFETCH(qint64, limite);
    const QStringList eventos = {"5999", "4999", "3001", "9000"};
    TabelaTemp emMemoria, comArquivo(limite);
    for (int i = 0; i < 12000; ++i) {
        Linha100 l;
        l.valor(8, eventos[i % eventos.size()]);
        l.valor(10, i % 3 == 0 ? QStringLiteral("C") : QStringLiteral("D"));
        // lengths vary, so lines fall across the file's pieces and windows
        l.valor(12, QStringLiteral("HISTÓRICO Nº %1 ").arg(i) + QString(i % 290, QLatin1Char('x')));
        l.valor(33, QStringLiteral("CREDOR “%1”").arg(i));
        const std::array<QString, TabelaTemp::NumeroValores> valores = {QString::number(i) + QStringLiteral(".25")};
        const QString linha = l.monta(0, 0);
        emMemoria.adiciona(linha, valores);
        comArquivo.adiciona(linha, valores);
    }
    QVERIFY(comArquivo.bytesEmArquivo() > 0);
    QVERIFY(comArquivo.bytesUsados() < emMemoria.bytesUsados());

    auto todas = [](const TabelaTemp &t) {
        QStringList r;
        QString s;
        for (qsizetype i = 0; i < t.visiveis(); ++i) {
            t.monta(i, s, int(i), int(i));
            r << s + t.coluna(i, u"c13");
        }
        return r;
    };
    QCOMPARE(todas(comArquivo), todas(emMemoria));
    // The same lines built on two threads at once, each through a reader of
    // its own (made before the threads start, as the writer does).
    auto montadas = [](const TabelaTemp &t, TabelaTemp::Leitura *leitura) {
        QStringList r;
        QString s;
        for (qsizetype i = 0; i < t.visiveis(); ++i) {
            t.monta(i, s, int(i), int(i), leitura);
            r << s;
        }
        return r;
    };
    const auto leituraOutro = comArquivo.novaLeitura(), leituraAqui = comArquivo.novaLeitura();
    QStringList noOutroFio;
    std::thread outro([&] { noOutroFio = montadas(comArquivo, leituraOutro.get()); });
    const QStringList aqui = montadas(comArquivo, leituraAqui.get());
    outro.join();
    QCOMPARE(noOutroFio, aqui);
    QCOMPARE(aqui, montadas(emMemoria, nullptr));
    emMemoria.ordenaPorEvento();
    comArquivo.ordenaPorEvento();
    for (const QString &e : eventos)
        for (QChar lado : {QLatin1Char('D'), QLatin1Char('C')}) {
            emMemoria.filtra(lado, e);
            comArquivo.filtra(lado, e);
            QVERIFY(comArquivo.visiveis() > 0);
            QCOMPARE(todas(comArquivo), todas(emMemoria));
        }
}

// A table built apart (a source built ahead of its turn) appended to the
// run's, around the point where either spills to its temporary file: the
// lines, their events and sides, what their rules changed and the order they
// were added in are those of the same lines added to the run's table
// directly, as added and once sorted and filtered.
void TstRegistro100::tabelaAcrescentada_data()
{
    QTest::addColumn<qint64>("limite");
    QTest::addColumn<int>("linhas");   // of the table appended (the run's has 700 before)
    QTest::addColumn<bool>("transborda");   // the appended one keeps lines in its file
    QTest::newRow("tudo em arquivo, uma linha") << qint64(0) << 1 << true;
    QTest::newRow("tudo em arquivo") << qint64(0) << 3000 << true;
    QTest::newRow("tudo em memória") << (qint64(1) << 20) << 700 << false;
    QTest::newRow("parte em memória, parte em arquivo") << (qint64(1) << 20) << 9000 << true;
}

void TstRegistro100::tabelaAcrescentada()
{
    QFETCH(qint64, limite);
    QFETCH(int, linhas);
    QFETCH(bool, transborda);
    const QStringList eventos = {"5999", "4999", "3001"};
    auto adiciona = [&](TabelaTemp &t, int i) {
        Linha100 l;
        l.valor(8, eventos[i % eventos.size()]);
        l.valor(10, i % 3 == 1 ? QStringLiteral("C") : QStringLiteral("D"));
        l.valor(12, QStringLiteral("HISTÓRICO Nº %1 ").arg(i) + QString(i % 290, QLatin1Char('x')));
        const std::array<QString, TabelaTemp::NumeroValores> valores = {QString::number(i) + QStringLiteral(".25")};
        AlteracoesLinha alteracoes;
        if (i % 5 == 0)
            alteracoes.push_back({AlteracaoCampo::Tipo::Digitos, 13, QString::number(i), QStringLiteral("cortado")});
        std::string bytes;
        char evento[4], lado;
        TabelaTemp::codifica(l.monta(0, 0), valores, bytes, evento, lado);
        t.adicionaCodificada(bytes, evento, lado, std::move(alteracoes));
    };
    auto todas = [](const TabelaTemp &t) {
        QStringList r;
        QString s;
        for (qsizetype i = 0; i < t.visiveis(); ++i) {
            t.monta(i, s, int(i), int(i));
            QString a;
            if (const AlteracoesLinha *al = t.alteracoes(i))
                for (const AlteracaoCampo &c : *al)
                    a += QStringLiteral(" %1 %2 %3 %4").arg(int(c.tipo)).arg(c.campo).arg(c.original, c.gravado);
            r << s + t.coluna(i, u"c13") + t.coluna(i, u"c8") + t.coluna(i, u"c10") + a +
                     QStringLiteral(" @%1").arg(t.adicionadaEm(i));
        }
        return r;
    };
    const int antes = 700;
    TabelaTemp direta(limite), acrescida(limite), parte(limite);
    for (int i = 0; i < antes; ++i) {
        adiciona(direta, i);
        adiciona(acrescida, i);
    }
    for (int i = antes; i < antes + linhas; ++i) {
        adiciona(direta, i);
        adiciona(parte, i);
    }
    QCOMPARE(parte.bytesEmArquivo() > 0, transborda);
    acrescida.acrescenta(parte);
    QCOMPARE(acrescida.total(), qsizetype(antes + linhas));
    QCOMPARE(todas(acrescida), todas(direta));
    direta.ordenaPorEvento();
    acrescida.ordenaPorEvento();
    QCOMPARE(todas(acrescida), todas(direta));
    for (const QString &e : eventos)
        for (QChar lado : {QLatin1Char('D'), QLatin1Char('C')}) {
            direta.filtra(lado, e);
            acrescida.filtra(lado, e);
            QCOMPARE(todas(acrescida), todas(direta));
        }
}

void TstRegistro100::ordemDeGravacao_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("eventos");
    QTest::addColumn<QStringList>("esperado");   // event, side, document of each line written

    // Rows in source order: a 5999 C, b 4999 D, c 5999 D, d 4999 C, e 4999 D, f 5999 without side.
    const QStringList porEvento = {"4999 D b", "4999 C d", "4999 D e", "5999 C a", "5999 D c", "5999   f"};
    QTest::newRow("quadrimestre: por evento, na ordem da fonte") << "401" << 2015 << 1 << porEvento;
    QTest::newRow("balanço antes de 2014: uma passada") << "999" << 2013 << 1 << porEvento;
    QTest::newRow("balanço de 2014, evento TCE: débitos e depois créditos")
        << "999" << 2014 << 1 << QStringList{"4999 D b", "4999 D e", "4999 C d", "5999 D c", "5999 C a"};
    QTest::newRow("balanço de 2015, evento 9000")
        << "999" << 2015 << 0 << QStringList{"9000 D b", "9000 D c", "9000 D e", "9000 C a", "9000 C d"};
}

void TstRegistro100::ordemDeGravacao()
{
    QFETCH(QString, periodo);
    QFETCH(int, ano);
    QFETCH(int, eventos);
    QFETCH(QStringList, esperado);

    Gerador100 t(*m_banco, periodo, ano, eventos);
    t.saida().continuaLinhas(5);               // lines already written by records 000 to 020
    t.saida().continuaSequenciaContabil(40);   // carried from the previous period
    auto linha = [](const char *ev, const char *even, const char *op, const char *doc) {
        return Linha{1, QString::fromLatin1(ev), QString::fromLatin1(even), "1", "62211000000",
                     QString::fromLatin1(op), "10.00", QString::fromLatin1(doc)};
    };
    t.fonte(colunas(), {linha("5999", "5.1", "C", "a"), linha("4999", "4.1", "D", "b")});
    t.fonte(colunas(), {linha("5999", "5.1", "D", "c"), linha("4999", "4.1", "C", "d"),
                        linha("4999", "4.1", "D", "e"), linha("5999", "5.1", "", "f")});
    const QStringList linhas = t.grava();

    QStringList obtido;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString &s = linhas[i];
        QCOMPARE(s.size(), 1200);
        QCOMPARE(s.at(1199), QLatin1Char('*'));
        QCOMPARE(s.mid(1067, 132), QString(132, QLatin1Char(' ')));
        // numbered without gaps across the passes
        QCOMPARE(campo(s, 2).toInt(), 6 + i);
        QCOMPARE(campo(s, 6).toInt(), 41 + i);
        obtido << campo(s, 8) + QLatin1Char(' ') + campo(s, 10) + QLatin1Char(' ') + campo(s, 30).trimmed();
    }
    QCOMPARE(obtido, esperado);
    QCOMPARE(t.saida().sequencia(), 5 + int(esperado.size()));
    QCOMPARE(t.saida().sequenciaContabil(), 40 + int(esperado.size()));
}

void TstRegistro100::valorNegativo()
{
    Gerador100 t(*m_banco, "401", 2015);
    t.fonte({"EMPRESA", "EVEN", "GREVEN", "CONTA", "OPERACAO", "VALOR", "VALOR_ADJUDICADO"},
            {{1, "4.1", "1", "62211000000", "D", "-150.50", "-3.1"}});
    const QStringList linhas = t.grava();
    QCOMPARE(linhas.size(), 1);
    QCOMPARE(campo(linhas[0], 10), QStringLiteral("C"));
    QCOMPARE(campo(linhas[0], 13), QStringLiteral("000000000015050"));
    QCOMPARE(campo(linhas[0], 43), QStringLiteral("000000000000310"));
}

// Enough lines for the writer to build them in chunks on two threads: the
// order, the numbering and every amount as when they are built one by one.
void TstRegistro100::muitasLinhas()
{
    const int n = 3 * 2048 + 100;
    Gerador100 t(*m_banco, "401", 2015);
    t.saida().continuaLinhas(5);
    t.saida().continuaSequenciaContabil(40);
    QList<Linha> linhas;
    for (int i = 0; i < n; ++i) {
        const bool quatro = i % 2 == 1;
        linhas << Linha{1, quatro ? "4999" : "5999", quatro ? "4.1" : "5.1", "1", "62211000000", "D",
                        QString::number(i) + QStringLiteral(".25"), QString::number(i)};
    }
    t.fonte(colunas(), linhas);
    const QStringList escritas = t.grava();
    QCOMPARE(escritas.size(), n);
    for (int k = 0; k < n; ++k) {
        // the 4999 lines (odd rows) first, each event in the source's order
        const int i = k < n / 2 ? 2 * k + 1 : 2 * (k - n / 2);
        const QString &s = escritas[k];
        QCOMPARE(s.size(), 1200);
        QCOMPARE(campo(s, 2).toInt(), 6 + k);
        QCOMPARE(campo(s, 6).toInt(), 41 + k);
        QCOMPARE(campo(s, 30).trimmed(), QString::number(i));
        QCOMPARE(campo(s, 13), QString::number(qint64(i) * 100 + 25).rightJustified(15, QLatin1Char('0')));
    }
    QCOMPARE(t.saida().sequencia(), 5 + n);
    QCOMPARE(t.saida().sequenciaContabil(), 40 + n);
}

void TstRegistro100::valorInvalidoNoMeio_data()
{
    QTest::addColumn<int>("linha");
    QTest::newRow("primeiro pedaço") << 7;
    QTest::newRow("pedaço do outro fio") << 2048 + 10;
    QTest::newRow("último pedaço") << 3 * 2048 + 50;
}

// An amount that is not a number stops the writing at its line, wherever it
// is built: the error is the line's own and the counters stand at it.
void TstRegistro100::valorInvalidoNoMeio()
{
    QFETCH(int, linha);
    Gerador100 t(*m_banco, "401", 2015);
    t.saida().continuaLinhas(5);
    t.saida().continuaSequenciaContabil(40);
    QList<Linha> linhas;
    for (int i = 0; i < 3 * 2048 + 100; ++i)
        linhas << Linha{1, "4.1", "1", "62211000000", "D", "1.00", i == linha ? "abc" : "2.00"};
    t.fonte({"EMPRESA", "EVEN", "GREVEN", "CONTA", "OPERACAO", "VALOR", "VALOR_ADJUDICADO"}, linhas);
    QString mensagem;
    try {
        t.grava();
    } catch (const ErroConversao &e) {
        mensagem = e.mensagem();
    }
    QCOMPARE(mensagem, QStringLiteral("'abc' não é um valor numérico válido"));
    QCOMPARE(t.saida().sequencia(), 5 + linha + 1);
    QCOMPARE(t.saida().sequenciaContabil(), 40 + linha + 1);
}

void TstRegistro100::semLinhasPendentes()
{
    // A period whose sources bring nothing: no line, counters unchanged.
    Gerador100 t(*m_banco, "401", 2015);
    t.saida().continuaLinhas(3);
    t.saida().continuaSequenciaContabil(7);
    QVERIFY(t.grava(true).isEmpty());
    QCOMPARE(t.saida().sequencia(), 3);
    QCOMPARE(t.saida().sequenciaContabil(), 7);
}

// The tables end with the run: the quadrimester that follows a balance
// writes its own lines only, unfiltered (its line without a side too).
void TstRegistro100::balancoSeguidoDeQuadrimestre()
{
    Gerador100 t(*m_banco, "999", 2015, 0);
    t.fonte(colunas(), {{1, "4999", "4.1", "1", "62211000000", "D", "1", "bal"}});
    QCOMPARE(t.grava(true).size(), 1);

    t.g().Descreve(DescricaoExecucao(u"401", 0, 2015));
    t.fonte(colunas(), {{1, "5999", "5.1", "1", "62211000000", "C", "1", "q1"},
                        {1, "4999", "4.1", "1", "62211000000", "", "1", "q2"}});
    const QStringList linhas = t.grava(true);
    QCOMPARE(linhas.size(), 2);
    QCOMPARE(campo(linhas[0], 30).trimmed(), QStringLiteral("q2"));
    QCOMPARE(campo(linhas[1], 30).trimmed(), QStringLiteral("q1"));
    QCOMPARE(campo(linhas[0], 2).toInt(), 2);
}

QTEST_GUILESS_MAIN(TstRegistro100)
#include "tst_registro100.moc"
