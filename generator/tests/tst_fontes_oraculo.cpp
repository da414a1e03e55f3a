// The record-100 source statements as the generator builds them today against
// the same statements as first written (benchmarks/fontes-literais.sql), which
// are the oracle: on three databases, every source must give the same
// columns, the same values and the same rows in the same order, since the
// writer puts the rows into the file in the order the cursor returns them.
//
// The databases: a small fixture whose commitments have several invoices and
// several commitments pointing at them (where a "FIRST 1" lookup picks one
// row among many), the demo installation, and the demo with a small synthetic
// exercise of the performance benchmark added.

#include "FonteTeste.h"

#include "benchmarks/FontesLiterais.h"

#include "data/ConjuntoCaracteres.h"
#include "generator/DescricaoExecucao.h"
#include "generator/Fontes.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace fonte_teste;

namespace {

// A source's builder, given the character set of the commitment's description.
using Construtor = std::function<ComandoFonte(const QString &conjuntoDescricao)>;
Construtor semConjunto(ComandoFonte (*f)())
{
    return [f](const QString &) { return f(); };
}

// The sources by the title the run gives them (the titles of the file of
// first-written statements).
const QList<QPair<QString, Construtor>> &fontes()
{
    static const QList<QPair<QString, Construtor>> lista = {
        {"100 - LOA Atual - Despesa", semConjunto(FonteLoaAtualDespesa)},
        {"100 - LOA Atual - Receita", semConjunto(FonteLoaAtualReceita)},
        {"100 - Arrecadação de Receitas", semConjunto(FonteArrecadacao)},
        {"100 - Empenho/Anulação", FonteEmpenho},
        {"100 - Liquidação", semConjunto(FonteLiquidacao)},
        {"100 - Financeiro", semConjunto(FonteFinanceiro)},
        {"100 - Registros Contabeis", semConjunto(FonteRegistrosContabeis)},
        {"100 - Apuração de Restos à Pagar", FonteRestosPagar},
        {"100 - Encerramento das Contas", FonteEncerramento},
    };
    return lista;
}

// The first-written statements by title.
QMap<QString, QString> leLiterais(QString *erro)
{
    QFile arq(QStringLiteral(TCMPA_SOURCE_DIR "/benchmarks/fontes-literais.sql"));
    if (!arq.open(QIODevice::ReadOnly)) {
        *erro = arq.fileName() + QStringLiteral(": ") + arq.errorString();
        return {};
    }
    return LeFontesLiterais(QString::fromUtf8(arq.readAll()));
}

// A first-written statement with the run filter put in where it stands, its
// values bound once per place, as ComandoFonte::monta does.
ComandoSql literalComFiltro(const QString &texto, const ComandoSql &filtro)
{
    ComandoSql c{texto, {}};
    const int vezes = texto.count(QLatin1String("@FILTRO@"));
    c.texto.replace(QLatin1String("@FILTRO@"), filtro.texto);
    for (int i = 0; i < vezes; ++i)
        c.valores += filtro.valores;
    return c;
}

const QStringList FONTES_DE_EMPENHO = {"100 - Empenho/Anulação", "100 - Liquidação", "100 - Financeiro",
                                       "100 - Apuração de Restos à Pagar", "100 - Encerramento das Contas"};

QString textoDe(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("<null>") : QStringLiteral("%1 (%2)").arg(v.toString(), v.typeName());
}

// Every column and row of `oraculo` and `atual` alike, in order; the first
// difference is reported with its row and column.
QString diferenca(Dataset &oraculo, Dataset &atual)
{
    if (oraculo.fieldCount() != atual.fieldCount())
        return QStringLiteral("colunas: %1 contra %2").arg(oraculo.fieldCount()).arg(atual.fieldCount());
    for (int c = 0; c < oraculo.fieldCount(); ++c) {
        const Dataset::Campo &o = oraculo.campo(c), &a = atual.campo(c);
        if (o.nome != a.nome || o.tipo != a.tipo || o.tamanho != a.tamanho || o.decimal != a.decimal)
            return QStringLiteral("coluna %1: %2 (tipo %3, %4) contra %5 (tipo %6, %7)")
                .arg(c + 1).arg(o.nome).arg(o.tipo).arg(o.tamanho).arg(a.nome).arg(a.tipo).arg(a.tamanho);
    }
    if (oraculo.recordCount() != atual.recordCount())
        return QStringLiteral("linhas: %1 contra %2").arg(oraculo.recordCount()).arg(atual.recordCount());
    oraculo.first();
    atual.first();
    for (int l = 1; !oraculo.eof(); ++l, oraculo.next(), atual.next())
        for (int c = 0; c < oraculo.fieldCount(); ++c) {
            const QVariant o = oraculo.value(c), a = atual.value(c);
            if (o.isNull() != a.isNull() || o.typeId() != a.typeId() || o != a)
                return QStringLiteral("linha %1, coluna %2: %3 contra %4")
                    .arg(l).arg(oraculo.campo(c).nome, textoDe(o), textoDe(a));
        }
    return {};
}

// The fixture's commitments: their own type, and the types of the commitments
// that point at them (PKEMPA), in the order they are stored. With two of them
// the lookup picks the first stored, which is neither the lowest nor the
// highest type.
struct Empenho {
    int pk;
    const char *tipo;             // DESPES.TPEM; nullptr for null
    QList<const char *> apontam;  // TPEM of the commitments whose PKEMPA is pk
};
const QList<Empenho> EMPENHOS = {
    {10, "OR", {"GL"}}, {11, "ES", {"OR"}},       {12, "ES", {"GL"}},  {13, "GL", {"ES"}},
    {14, "GL", {"AN"}}, {15, "AN", {"GL", "ES"}}, {16, "AN", {}},      {17, nullptr, {"ES"}},
    {18, "OR", {}},     {19, "ES", {nullptr}},
};

QString literal(const char *texto)
{
    return texto ? QStringLiteral("'%1'").arg(QLatin1String(texto)) : QStringLiteral("NULL");
}

// One invoice of commitment `pk`: number, series, date and the amounts.
QString nota(int pk, const QString &numero, const QString &serie, const QString &data, const QString &icms = "1.50")
{
    return insere("NOTA", {{"PKEMP", QString::number(pk)}, {"NOTA", numero}, {"SERIE", serie},
                           {"DTLAN", data}, {"ICMS_RETIDO", "0"}, {"ICMS_DESTACADO", icms},
                           {"SERIE_SELO", "'A1'"}, {"NUMERO_SELO", numero}, {"CODIGO_CFOP", "5102"},
                           {"ISS_DESTACADO", "2.25"}, {"INSS_DESTACADO", "0"}, {"VALIDADE_NOTA", "'2016-12-31'"}});
}

// The journal legs of one commitment (or of none, pk 0): a debit and a credit
// leg for the commitment, the liquidation (twice on one day: one group), a
// payment, the carry-over and the closing, on dates of the first and the last
// quadrimester.
QString legsDoEmpenho(int pk, int ug)
{
    const QString p = pk ? QString::number(pk) : QStringLiteral("NULL");
    const QString u = QString::number(ug);
    QString s;
    const auto par = [&](const Colunas &comuns, const QString &valor) {
        s += lanca(Colunas(comuns) << QPair<QString, QString>("DEBIT", valor));
        s += lanca(Colunas(comuns) << QPair<QString, QString>("CREDI", valor));
    };
    const QString dia = QStringLiteral("'2015-0%1-1%2'").arg(1 + pk % 4).arg(pk % 10);
    par({{"UG", u}, {"PKEMP", p}, {"EVENTO", "'229'"}, {"IE", "2"}, {"DATAE", dia}}, "100.00");
    par({{"UG", u}, {"PKEMP", p}, {"EVENTO", "'231'"}, {"IE", "3"}, {"DATAE", dia}}, "40.10");
    par({{"UG", u}, {"PKEMP", p}, {"EVENTO", "'231'"}, {"IE", "3"}, {"DATAE", dia}}, "9.90");
    par({{"UG", u}, {"PKEMP", p}, {"EVENTO", "'233'"}, {"IE", "4"}, {"DATAE", "'2015-10-05'"},
         {"NDOC", "'" + p + "'"}, {"CONTA", "'10011'"}},
        "50.00");
    par({{"UG", u}, {"PKEMP", p}, {"EVENTO", "'3.4.1.3'"}, {"IE", "33"}, {"DATAE", "'2015-12-31'"}}, "50.00");
    par({{"UG", u}, {"PKEMP", p}, {"EVENTO", "'4.0.0.4'"}, {"IE", "32"}, {"DATAE", "'2015-12-31'"},
         {"FORN_IDENT", "'22.334.455/0001-86'"}},
        "7.00");
    return s;
}

// The commitment's description: short with accents, none, empty, or longer
// than the 255 characters the sources keep, with accented letters on both
// sides of the cut; one longer than the 8,000 bytes read as a text at once.
QString descricaoEmpenho(int pk)
{
    if (pk == 16)
        return QStringLiteral("NULL");
    if (pk == 14)
        return QStringLiteral("''");
    if (pk == 12)
        return QStringLiteral("'") + QString(250, QLatin1Char('A')) + QStringLiteral("ÇÃOÉÍ ÚLTIMAS PALAVRAS ALÉM'");
    if (pk == 18)
        return QStringLiteral("'") + QString(252, QLatin1Char('B')) + QStringLiteral("ÉÇÃ") + QString(9000, QChar(0xC7))
            + QStringLiteral("'");
    return QStringLiteral("'AQUISIÇÃO Nº %1'").arg(pk);
}

QString fixtureCasos()
{
    QString s = entidade(1) + entidade(2, 2, 1232, "I");
    s += insere("DESFOR", {{"CODIF", "1"}, {"INSMF", "'11.222.333/0001-81'"}, {"NOME", "'FORNECEDOR ÚNICO'"}});
    int apontador = 100;
    for (const Empenho &e : EMPENHOS) {
        s += insere("DESPES", {{"PKEMP", QString::number(e.pk)}, {"NEMPG", QString::number(e.pk)},
                               {"TPEM", literal(e.tipo)}, {"CODIF", "1"}, {"HISTO", "20001"},
                               {"PRODU", descricaoEmpenho(e.pk)},
                               {"BALCO_TCE", "'33390300000'"}});
        for (const char *t : e.apontam)
            s += insere("DESPES", {{"PKEMP", QString::number(++apontador)}, {"PKEMPA", QString::number(e.pk)},
                                   {"NEMPG", QString::number(apontador)}, {"TPEM", literal(t)}});
    }
    // Invoices. Commitment 10: the first stored is neither the lowest nor the
    // highest of any column. 11: the first has no number but a series. 13: an
    // invoice with nothing but its commitment.
    s += nota(10, "500", "'B'", "'2015-03-01'") + nota(10, "100", "'C'", "'2015-01-01'", "9.99")
        + nota(10, "900", "'A'", "'2015-02-01'", "0.01");
    s += nota(11, "NULL", "'X'", "'2015-04-30'") + nota(11, "7", "'Y'", "'2015-04-01'");
    s += insere("NOTA", {{"PKEMP", "13"}});
    s += nota(18, "42", "'1'", "'2015-12-31'");
    // 12: the first invoice is deleted once stored; the third may take its place.
    s += nota(12, "1", "'P'", "'2015-05-01'") + nota(12, "2", "'Q'", "'2015-06-01'");
    s += "COMMIT;\nDELETE FROM NOTA WHERE PKEMP = 12 AND NOTA = 1;\nCOMMIT;\n";
    s += nota(12, "3", "'R'", "'2015-07-01'");
    for (const Empenho &e : EMPENHOS)
        s += legsDoEmpenho(e.pk, e.pk % 2 ? 2 : 1);
    s += legsDoEmpenho(0, 1);    // a journal row without a commitment
    s += legsDoEmpenho(99, 2);   // a commitment the table does not hold
    s += lanca({{"EVENTO", "'001'"}, {"IE", "8"}, {"DEBIT", "3.00"}, {"DISCRI", "'AJUSTE'"}});
    return s;
}

// A database the statements run on: its folder (or fixture) and the data
// module connected to it.
struct Base {
    std::unique_ptr<GeradorTeste> fixture;   // the small fixture
    QTemporaryDir pasta;                     // or a demo installation
    MensagensRoteiro msgs;
    std::unique_ptr<TDM> dm;

    TDM &modulo() { return fixture ? fixture->dm : *dm; }
};

// Runs `sql` through isql-fb on `banco`; the failure, if any.
QString rodaIsql(const QString &banco, const QByteArray &sql)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ProgramaIsql(), {"-q", "-bail", "-ch", "UTF8", "-user", "DBOZORB8", banco});
    if (!p.waitForStarted())
        return QStringLiteral("isql-fb não iniciou");
    p.write(sql);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return QStringLiteral("isql-fb não terminou");
    const QByteArray saida = p.readAll();
    if (p.exitCode() != 0 || saida.contains("Statement failed") || saida.contains("SQLSTATE"))
        return QString::fromUtf8(saida.left(2000));
    return {};
}

} // namespace

class TstFontesOraculo : public QObject {
    Q_OBJECT

    QMap<QString, QString> m_literais;
    QMap<QString, std::shared_ptr<Base>> m_bases;

    // A demo installation; with `entradas` > 0 the synthetic exercise of that
    // many journal entries (two legs each) is added to it.
    QString criaDemo(Base &b, int entradas)
    {
        if (!b.pasta.isValid())
            return b.pasta.errorString();
        QByteArray relato;
        if (::criaDemo(b.pasta.path(), &relato) != 0)
            return QString::fromUtf8(relato);
        if (entradas > 0) {
            QFile f(QStringLiteral(TCMPA_SOURCE_DIR "/benchmarks/exercicio-sintetico.sql"));
            if (!f.open(QIODevice::ReadOnly))
                return f.fileName() + QStringLiteral(": ") + f.errorString();
            QByteArray sql = f.readAll();
            sql.replace("@ENTRADAS@", QByteArray::number(entradas));
            sql.replace("@EMPENHOS@", QByteArray::number(entradas / 10));
            sql.replace("@HISTORICO@", QStringLiteral("'AQUISIÇÃO DE MATERIAL DE CONSUMO E SERVIÇOS PARA A SECRETARIA, "
                                                      "CONFORME SOLICITAÇÃO Nº ' || :k").toUtf8());
            const QString erro = rodaIsql(b.pasta.filePath("ZORB_8/ARQ2015/ZORB2015.FDB"), sql);
            if (!erro.isEmpty())
                return erro;
        }
        Ambiente amb;
        amb.pastaPrograma = b.pasta.path();
        b.dm = std::make_unique<TDM>(amb, b.msgs);
        try {
            b.dm->Conexao.abre();
        } catch (const Erro &e) {
            return e.mensagem();
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QString erro;
        m_literais = leLiterais(&erro);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));

        auto casos = std::make_shared<Base>();
        casos->fixture = std::make_unique<GeradorTeste>(2015, fixtureCasos());
        QVERIFY2(casos->fixture->ok(), qPrintable(casos->fixture->erro()));
        m_bases.insert("casos", casos);

        auto demo = std::make_shared<Base>();
        erro = criaDemo(*demo, 0);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        m_bases.insert("demo", demo);

        auto sintetico = std::make_shared<Base>();
        erro = criaDemo(*sintetico, 2000);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        m_bases.insert("sintético", sintetico);
    }

    // Every first-written statement has its source, and each source its
    // first-written statement (a renamed or new source needs its oracle).
    void literaisCompletos()
    {
        QStringList titulos;
        for (const auto &f : fontes())
            titulos << f.first;
        QCOMPARE(QStringList(m_literais.keys()), [&] { titulos.sort(); return titulos; }());
    }

    void mesmasLinhas_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<int>("entidade");
        QTest::addColumn<QString>("titulo");
        const QList<std::tuple<QString, QString, int>> execucoes = {
            {"casos", "999", 0},     {"casos", "401", 1},     {"casos", "403", 2},
            {"demo", "999", 0},      {"demo", "401", 0},      {"demo", "402", 1},
            {"demo", "403", 0},      {"sintético", "999", 0}, {"sintético", "402", 31},
        };
        for (const auto &[base, periodo, entidade] : execucoes)
            for (const auto &f : fontes())
                QTest::addRow("%s %s/%d %s", qPrintable(base), qPrintable(periodo), entidade, qPrintable(f.first))
                    << base << periodo << entidade << f.first;
    }
    void mesmasLinhas()
    {
        QFETCH(QString, base);
        QFETCH(QString, periodo);
        QFETCH(int, entidade);
        QFETCH(QString, titulo);
        Construtor fonte;
        for (const auto &f : fontes())
            if (f.first == titulo)
                fonte = f.second;
        QVERIFY(fonte);
        QVERIFY2(m_literais.contains(titulo), qPrintable(titulo));

        const ComandoSql filtro = FiltroDiario(DescricaoExecucao(periodo, entidade, 2015));
        const ComandoSql oraculo = literalComFiltro(m_literais.value(titulo), filtro);
        TDM &dm = m_bases.value(base)->modulo();
        // The generator's way: the description read through its own character set.
        const QString conjunto = ConjuntoCaracteresColuna(dm.Conexao, QStringLiteral("DESPES"), QStringLiteral("PRODU"));
        QCOMPARE(conjunto, QStringLiteral("WIN1252"));
        const ComandoSql atual = fonte(conjunto).monta(filtro);
        ConsultaLocal doOraculo(dm, QStringLiteral("CdsOraculo")), doGerador(dm, QStringLiteral("CdsGerador"));
        try {
            dm.consulta(doOraculo, oraculo.texto, oraculo.valores);
            dm.consulta(doGerador, atual.texto, atual.valores);
        } catch (const Erro &e) {
            QFAIL(qPrintable(e.mensagem()));
        }
        const QString d = diferenca(doOraculo, doGerador);
        const int linhas = doOraculo.recordCount();
        QVERIFY2(d.isEmpty(), qPrintable(d));
        // Two empty results prove nothing: the commitment sources of the
        // balance have rows on every base.
        if (periodo == QLatin1String("999") && entidade == 0 && FONTES_DE_EMPENHO.contains(titulo))
            QVERIFY(linhas > 0);
    }

    // The fixture holds what it is there for: on it the first-written
    // statement picks the first stored invoice and the first stored
    // commitment pointing at the row's own, which no lowest or highest value
    // would give.
    void fixtureComEscolhas()
    {
        TDM &dm = m_bases.value("casos")->modulo();
        const ComandoSql filtro = FiltroDiario(DescricaoExecucao(QStringLiteral("999"), 0, 2015));
        const ComandoSql oraculo = literalComFiltro(m_literais.value("100 - Liquidação"), filtro);
        ConsultaLocal doOraculo(dm, QStringLiteral("CdsOraculo"), oraculo.texto, oraculo.valores);
        QMap<QString, QPair<QString, QString>> porEmpenho;   // commitment -> (invoice, type)
        for (const auto &l : linhas(doOraculo))
            porEmpenho.insert(l.value("NUMERO_DOCUMENTO"), {l.value("NUMERO_NOTA"), l.value("TIPO_EMPENHO")});
        QCOMPARE(porEmpenho.value("10"), qMakePair(QString("500"), QString("1")));
        QCOMPARE(porEmpenho.value("11"), qMakePair(QString("<null>"), QString("1")));
        QCOMPARE(porEmpenho.value("15"), qMakePair(QString("<null>"), QString("3")));
    }

    void cleanupTestCase()
    {
        m_bases.clear();
    }
};

QTEST_GUILESS_MAIN(TstFontesOraculo)
#include "tst_fontes_oraculo.moc"
