// The generation run: output file, period state, preconditions, carried
// sequence, and what a failed or cancelled run leaves behind.
#include "GeradorTeste.h"

#include "config/Erro.h"
#include "generator/ArquivoSaida.h"
#include "generator/Gerador.h"
#include "generator/Periodos.h"

#include <QtTest>
#include <memory>

namespace {

// The texts carry the period code and a caption, as the run receives them; execucaoCompleta checks
// that the description keeps just "401".
const QString P401 = QStringLiteral("401 - 1º QUADRIMESTRE");
const QString P402 = QStringLiteral("402 - 2º QUADRIMESTRE");

} // namespace

// QtTest runs each private slot as a test, once for each row of the slot with the same name plus
// _data, and calls init() and cleanup() around each row. Tests on the output file and the period
// work on temporary folders or plain values; the others go through `t`, which holds the database,
// the generator, the output folder and the recorded messages and events.
class TstGerador : public QObject {
    Q_OBJECT

private slots:
    // output file (no database)
    void codificacao_data();
    void codificacao();
    void arquivoSubstituidoAoConcluir();
    void arquivoDescartado_data();
    void arquivoDescartado();
    void arquivoMaiorQueOBuffer();
    void arquivoEmPastaInexistente();
    void periodo_data();
    void periodo();
    void periodoInvalido();

    // with a database
    void init();
    void cleanup();
    void listaEntidades_data();
    void listaEntidades();
    void preCondicoes_data();
    void preCondicoes();
    void execucaoCompleta();
    void execucaoComProblemas();
    void sequenciaCarregada_data();
    void sequenciaCarregada();
    void falhaPreservaArquivoAnterior_data();
    void falhaPreservaArquivoAnterior();

private:
    // Decides from the running test's name, so renaming a test can change whether init() builds a
    // database for it.
    bool precisaBanco() const;
    OpcoesGeracao opcoes(const QString &periodo, const QString &entidade) const;
    // Gives -1 unless exactly one row matches, so a missing row cannot pass for a stored sequence
    // of 0.
    qlonglong sequenciaGravada(const QString &quad, const QString &ug);
    int linhasParam(const QString &quad);

    // Null in the tests that need no database. It is rebuilt for each data row, so tables altered,
    // files removed or hooks set by one row do not reach the next.
    std::unique_ptr<GeradorTeste> t;
};

// --- output file -----------------------------------------------------------

void TstGerador::codificacao_data()
{
    QTest::addColumn<QString>("texto");
    // The rows build QByteArray values explicitly, because QTest turns a bare literal into a
    // QString, which would not match this column's type.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("AZ az 09 *") << QByteArray("AZ az 09 *");
    QTest::newRow("acentos") << QStringLiteral("ÇÃÉçãéÕôü") << QByteArray("\xC7\xC3\xC9\xE7\xE3\xE9\xD5\xF4\xFC");
    // Windows-1252 puts these nine signs in 80-9F, where Latin-1 has only control codes, so a
    // plain Latin-1 conversion would fail this row.
    QTest::newRow("sinais do intervalo 80-9F")
        << QStringLiteral("€“”–—…ŠŽŸ") << QByteArray("\x80\x93\x94\x96\x97\x85\x8A\x8E\x9F");
    QTest::newRow("graus e ordinais") << QStringLiteral("º ª °") << QByteArray("\xBA \xAA \xB0");
    // A character without a code becomes one question mark and is not dropped: in a fixed-width
    // line every later field would otherwise shift.
    QTest::newRow("fora da pagina de codigo") << QStringLiteral("a中b") << QByteArray("a?b");
    // A character outside the BMP keeps the width its two UTF-16 units have in the line.
    QTest::newRow("fora do BMP") << QString::fromUtf8("x\xF0\x9F\x98\x80y") << QByteArray("x??y");
}

void TstGerador::codificacao()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ArquivoSaida::codifica(texto), bytes);
}

// Follows a file that replaces an earlier one: the old content must stay readable while lines are
// written, and give way to the new one only at conclui().
void TstGerador::arquivoSubstituidoAoConcluir()
{
    QTemporaryDir pasta;
    const QString destino = pasta.filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
    escreveBytes(destino, "anterior\r\n");

    ArquivoSaida a(destino);
    a.abre();
    a.escreveLinha(u"000 PRIMEIRA");
    a.escreveLinha(u"AÇÃO");
    // Called before the comparison so that the old file is checked after pending lines were pushed
    // out, not just while they may still sit in the buffer.
    a.descarrega();
    QCOMPARE(leBytes(destino), QByteArray("anterior\r\n"));   // untouched until the end
    a.conclui();

    // The escape \xC3 ends at the O because O is not a hexadecimal digit; a letter from A to F
    // there would be read as part of the escape.
    QCOMPARE(leBytes(destino), QByteArray("000 PRIMEIRA\r\nA\xC7\xC3O\r\n"));
    QCOMPARE(a.linhas(), qint64(2));
    // Listing the whole folder also catches a temporary file left beside the finished one.
    QCOMPARE(arquivosDa(pasta.path()), QStringList{QStringLiteral("1QUADRIMESTRE.TXT")});
}

void TstGerador::arquivoDescartado_data()
{
    QTest::addColumn<bool>("haviaAnterior");
    QTest::addColumn<bool>("pelaDestruicao");
    // The two ways of giving up a file, an explicit descarta() and the destructor of a writer
    // never concluded, must leave the same result.
    QTest::newRow("com anterior, descarta()") << true << false;
    QTest::newRow("com anterior, destruido") << true << true;
    QTest::newRow("sem anterior, destruido") << false << true;
}

void TstGerador::arquivoDescartado()
{
    QFETCH(bool, haviaAnterior);
    QFETCH(bool, pelaDestruicao);
    QTemporaryDir pasta;
    const QString destino = pasta.filePath(QStringLiteral("LOA.TXT"));
    const QByteArray anterior("linha antiga\r\n");
    if (haviaAnterior)
        escreveBytes(destino, anterior);
    {
        // The inner block ends the writer's life before the folder is examined. In the "destruido"
        // rows its destructor is the only thing that can discard the output.
        ArquivoSaida a(destino);
        a.abre();
        for (int i = 0; i < 10; ++i)
            a.escreveLinha(QString(1200, QLatin1Char('x')));
        // Ten lines of 1202 bytes make 12,020, far below the buffer's size, so without this call
        // there might be nothing outside memory to discard.
        a.descarrega();
        if (!pelaDestruicao)
            a.descarta();
    }
    if (haviaAnterior) {
        QCOMPARE(leBytes(destino), anterior);
        QCOMPARE(arquivosDa(pasta.path()), QStringList{QStringLiteral("LOA.TXT")});
    } else {
        // With no earlier file, neither the destination nor a temporary file may remain.
        QVERIFY(arquivosDa(pasta.path()).isEmpty());
    }
}

// The writer keeps a buffer of about 1 MiB: lines that cross it must come out whole and in order.
void TstGerador::arquivoMaiorQueOBuffer()
{
    QTemporaryDir pasta;
    const QString destino = pasta.filePath(QStringLiteral("BALANCOGERAL.TXT"));
    // 3000 lines of 1202 bytes are 3,606,000 bytes, more than three times 1 MiB, so the buffer has
    // to be emptied several times.
    const int linhas = 3000;
    auto linha = [](int i) {
        // Ten digits, 1189 letters and the asterisk make 1200 characters. The letter U+00E9 takes
        // one byte in the file's encoding but two in UTF-8, so a wrong encoding would also show in
        // the size.
        return QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')) + QString(1189, QChar(0xE9)) + QLatin1Char('*');
    };
    ArquivoSaida a(destino);
    a.abre();
    for (int i = 1; i <= linhas; ++i)
        a.escreveLinha(linha(i));
    a.conclui();

    const QByteArray bytes = leBytes(destino);
    QCOMPARE(bytes.size(), qsizetype(linhas) * 1202);
    for (int i : {1, 872, 873, 1744, 3000}) {
        const QByteArray esperado = ArquivoSaida::codifica(linha(i)) + "\r\n";
        QCOMPARE(bytes.mid(qsizetype(i - 1) * 1202, 1202), esperado);
    }
}

// The temporary folder exists but "nao/existe" inside it does not: opening must fail and not
// create the path. The writer then stays closed, and writing to it is an error too, so lines
// cannot vanish silently.
void TstGerador::arquivoEmPastaInexistente()
{
    QTemporaryDir pasta;
    ArquivoSaida a(pasta.filePath(QStringLiteral("nao/existe/LOA.TXT")));
    QVERIFY_THROWS_EXCEPTION(ErroArquivo, a.abre());
    QVERIFY(!a.aberto());
    QVERIFY_THROWS_EXCEPTION(ErroArquivo, a.escreveLinha(u"x"));
}

// --- run description (no database) -------------------------------------------

// The dates follow from the period and the year; the journal condition binds
// them, and the entity when one is chosen.
void TstGerador::periodo_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("entidade");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<bool>("balanco");
    QTest::addColumn<QString>("arquivo");

    // The text is compared character by character, so the two spaces before the entity's condition
    // and the closing space count. The question marks take the values in the order of the list:
    // start, end, entity.
    const QString comEntidade = QStringLiteral("AND A.DATAE >= ? AND A.DATAE <= ?  AND A.UG = ? ");
    const QString todas = QStringLiteral("AND A.DATAE >= ? AND A.DATAE <= ? ");
    QTest::newRow("401 entidade 3") << "401" << 2015 << 3 << QDate(2015, 1, 1) << QDate(2015, 4, 30) << comEntidade
                                    << QVariantList{QDate(2015, 1, 1), QDate(2015, 4, 30), 3} << false
                                    << "/saida/1QUADRIMESTRE.TXT";
    // Entity 0 means all entities: the condition on UG disappears and so does its value, leaving
    // two question marks and two dates.
    QTest::newRow("402 consolidado") << "402" << 2016 << 0 << QDate(2016, 5, 1) << QDate(2016, 8, 31) << todas
                                     << QVariantList{QDate(2016, 5, 1), QDate(2016, 8, 31)} << false
                                     << "/saida/2QUADRIMESTRE.TXT";
    QTest::newRow("403 entidade 12") << "403" << 2015 << 12 << QDate(2015, 9, 1) << QDate(2015, 12, 31)
                                     << comEntidade << QVariantList{QDate(2015, 9, 1), QDate(2015, 12, 31), 12}
                                     << false << "/saida/3QUADRIMESTRE.TXT";
    // This row and the next differ only in the year: period 999 is in balance mode for 2014 but
    // not for 2013, though both write to the same file name. The mode therefore cannot be derived
    // from the period code alone.
    QTest::newRow("999 de 2014") << "999" << 2014 << 0 << QDate(2014, 1, 1) << QDate(2014, 12, 31) << todas
                                 << QVariantList{QDate(2014, 1, 1), QDate(2014, 12, 31)} << true
                                 << "/saida/BALANCOGERAL.TXT";
    QTest::newRow("999 de 2013") << "999" << 2013 << 0 << QDate(2013, 1, 1) << QDate(2013, 12, 31) << todas
                                 << QVariantList{QDate(2013, 1, 1), QDate(2013, 12, 31)} << false
                                 << "/saida/BALANCOGERAL.TXT";
    // Period 901 has null dates, an empty journal condition and no values, even though entity 3 is
    // chosen.
    QTest::newRow("901 sem datas") << "901" << 2015 << 3 << QDate() << QDate() << "" << QVariantList{} << false
                                   << "/saida/LOA.TXT";
}

void TstGerador::periodo()
{
    QFETCH(QString, periodo);
    QFETCH(int, ano);
    QFETCH(int, entidade);
    // The folder comes without a closing slash; the description has to add it before the file
    // name.
    const DescricaoExecucao d(periodo, entidade, ano, QStringLiteral("/saida"));
    QCOMPARE(d.codigoPeriodo(), periodo);
    QTEST(d.inicio(), "inicio");
    QTEST(d.fim(), "fim");
    QTEST(d.condicaoDiario(), "condicao");
    QTEST(d.valoresDiario(), "valores");
    QTEST(d.modoBalanco(), "balanco");
    QTEST(d.arquivo(), "arquivo");
}

// A description is whole or not made at all; a run has none before its checks.
void TstGerador::periodoInvalido()
{
    QVERIFY_THROWS_EXCEPTION(Erro, DescricaoExecucao(u"", 0, 2015));
    QVERIFY_THROWS_EXCEPTION(Erro, DescricaoExecucao(u"400", 0, 2015));
    // Negative entities are refused, while 0 is valid and stands for the consolidated choice.
    QVERIFY_THROWS_EXCEPTION(Erro, DescricaoExecucao(u"401", -1, 2015));
    // A year of 15 is refused with a conversion error; it is not taken as 2015.
    QVERIFY_THROWS_EXCEPTION(ErroConversao, DescricaoExecucao(u"401", 0, 15));
    MensagensRoteiro m;
    // This module is given an empty environment and no connection is opened here: the generator
    // can be built, and asked whether it has a description, without one.
    TDM semBanco(Ambiente{}, m);
    ObservadorTeste o;
    ExecucaoGeracao ger(semBanco, o);
    QVERIFY(!ger.descrita());
    // Asking too early throws, so a caller cannot go on with a half-filled description.
    QVERIFY_THROWS_EXCEPTION(Erro, ger.descricao());
}

// --- with a database ----------------------------------------------------------

bool TstGerador::precisaBanco() const
{
    // Only the start of the name counts: arquivoDescartado runs without a database, while
    // falhaPreservaArquivoAnterior gets one. A new test that uses `t` must not begin with one of
    // these three prefixes, or it would find a null pointer.
    const QByteArray f = QTest::currentTestFunction();
    return !(f.startsWith("codificacao") || f.startsWith("arquivo") || f.startsWith("periodo"));
}

void TstGerador::init()
{
    if (!precisaBanco())
        return;
    // Client entity 1; a second entity so that the consolidated choice exists.
    t = std::make_unique<GeradorTeste>(
        2015, QStringLiteral("UPDATE CADCLI SET MEXER = '2015', EMPRESA = 1, COD_MUNIC = 123;\n"
                             "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 2);\n"
                             "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'CAMARA', 1);\n"));
    // A failed check in init() makes QtTest skip the test body, so the tests can use `t` without
    // checking it again.
    QVERIFY2(t->ok(), qPrintable(t->erro()));
}

void TstGerador::cleanup()
{
    // Hooks set by the tests capture their local variables by reference; destroying `t` here drops
    // those hooks before another row starts. For tests without a database this resets a null
    // pointer, which does nothing.
    t.reset();
}

OpcoesGeracao TstGerador::opcoes(const QString &periodo, const QString &entidade) const
{
    return t->opcoes(periodo, entidade);
}

qlonglong TstGerador::sequenciaGravada(const QString &quad, const QString &ug)
{
    const ConsultaLocal q(t->dm, QStringLiteral("CdsSequencia"),
                          QStringLiteral("SELECT SEQUENCIA FROM TCMPA_PARAM WHERE QUAD = ? AND UG = ?"), {quad, ug});
    return q.recordCount() == 1 ? q.asInteger(QStringLiteral("SEQUENCIA")) : -1;
}

int TstGerador::linhasParam(const QString &quad)
{
    // Counts the period's rows for all entities together, which shows whether a repeated run added
    // a row or reused its own.
    return ConsultaLocal(t->dm, QStringLiteral("CdsParam"), QStringLiteral("SELECT * FROM TCMPA_PARAM WHERE QUAD = ?"),
                         {quad})
        .recordCount();
}

void TstGerador::listaEntidades_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("lista");
    // With a single entity there is nothing to consolidate, so entry 0000 is not offered.
    QTest::newRow("uma entidade") << "DELETE FROM TABEMPRESA WHERE EMPRESA = 2;\n"
                                  << QStringList{QStringLiteral("0001 - PREFEITURA")};
    QTest::newRow("duas entidades") << ""
                                    << QStringList{QStringLiteral("0000 - CONSOLIDADO"),
                                                   QStringLiteral("0001 - PREFEITURA"),
                                                   QStringLiteral("0002 - CAMARA")};
    // Entities 1 and 10 remain. By name, FUNDO would come before PREFEITURA, so only an order by
    // number gives this list.
    QTest::newRow("ordem pelo numero")
        << "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (10, 'FUNDO DE SAÚDE', 1);\n"
           "DELETE FROM TABEMPRESA WHERE EMPRESA = 2;\n"
        << QStringList{QStringLiteral("0000 - CONSOLIDADO"), QStringLiteral("0001 - PREFEITURA"),
                       QStringLiteral("0010 - FUNDO DE SAÚDE")};
    // Without entities the list is empty; the consolidated entry does not appear on its own.
    QTest::newRow("nenhuma") << "DELETE FROM TABEMPRESA;\n" << QStringList{};
}

void TstGerador::listaEntidades()
{
    QFETCH(QString, sql);
    // An empty text means the two entities inserted by init() are used as they are.
    if (!sql.isEmpty())
        t->banco.executa(sql);
    QTEST(ListaEntidades(t->dm), "lista");
}

void TstGerador::preCondicoes_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<QString>("entidade");
    QTest::addColumn<QString>("pasta");         // "ok", "inexistente" or "vazia"
    QTest::addColumn<bool>("semHisto");         // TCMPA_HISTO.XML removed from the TABDEF folder
    QTest::addColumn<QString>("texto");         // "%TD%" stands for the TABDEF folder
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("icone");
    QTest::addColumn<bool>("pedePasta");

    const int aviso = int(Icone::Aviso);
    // An entity made only of spaces counts as none chosen.
    QTest::newRow("sem entidade") << P401 << "   " << "ok" << false << "Selecione a Entidade!" << "Atenção"
                                  << aviso << false;
    // Three things are wrong here: entity, folder and auxiliary file. Only the entity may be
    // reported, and the next row, with the last two wrong, must report the folder. Together they
    // fix the order of the checks.
    QTest::newRow("sem entidade nem pasta: a entidade primeiro")
        << P401 << "" << "inexistente" << true << "Selecione a Entidade!" << "Atenção" << aviso << false;
    QTest::newRow("pasta inexistente") << P401 << "0001 - PREFEITURA" << "inexistente" << true
                                       << "Local onde o Arquivo será gerado Inexistente!" << "Atenção" << aviso
                                       << true;
    QTest::newRow("pasta nao escolhida") << P401 << "0001 - PREFEITURA" << "vazia" << false
                                         << "Local onde o Arquivo será gerado Inexistente!" << "Atenção" << aviso
                                         << true;
    QTest::newRow("sem TCMPA_HISTO.XML")
        << P401 << "0001 - PREFEITURA" << "ok" << true
        << "Arquivo %TD%TCMPA_HISTO.XML não encontrado!!!\rEfetue a atualização dos Arquivos Auxiliares do Tabdef!!!"
        << "" << int(Icone::Nenhum) << false;
    // init() inserts no journal entries, so period 901 is refused. sequenciaCarregada inserts a
    // CONDIA_TCE row before it runs the same period.
    QTest::newRow("LOA sem lançamentos iniciais")
        << "901 - LOA" << "0001 - PREFEITURA" << "ok" << false
        << "Operação Cancelada!\r\rLançamentos Iniciais do Diário EContas não efetuado!!!" << "Atenção" << aviso
        << false;
    QTest::newRow("sem referencia") << "" << "0001 - PREFEITURA" << "ok" << false << "Selecione a Referência!"
                                    << "Atenção" << aviso << false;
}

void TstGerador::preCondicoes()
{
    QFETCH(QString, periodo);
    QFETCH(QString, entidade);
    QFETCH(QString, pasta);
    QFETCH(bool, semHisto);
    QFETCH(QString, texto);

    if (semHisto)
        QVERIFY(QFile::remove(t->banco.tabdef() + QStringLiteral("TCMPA_HISTO.XML")));
    OpcoesGeracao o = opcoes(periodo, entidade);
    if (pasta == QLatin1String("inexistente"))
        o.caminho = t->saida.filePath(QStringLiteral("nao-existe/"));
    else if (pasta == QLatin1String("vazia"))
        o.caminho.clear();

    QCOMPARE(t->g.Confirmar(o), ExecucaoGeracao::Resultado::NaoIniciado);
    // Exactly one message: the first check that fails ends the attempt, and later ones do not add
    // theirs.
    QCOMPARE(t->msgs.mostradas.size(), 1);
    // The folder belongs to this row's fixture and is unknown when the table is built, hence the
    // mark replaced here. The folder's text must end in a separator, since the file name follows
    // it directly.
    QCOMPARE(t->msgs.mostradas[0].texto, QString(texto).replace(QStringLiteral("%TD%"), t->banco.tabdef()));
    QTEST(t->msgs.mostradas[0].titulo, "titulo");
    QTEST(int(t->msgs.mostradas[0].icone), "icone");
    QTEST(t->obs.pediuPasta, "pedePasta");
    // The observer is cleared even when the attempt is refused, but no block is opened and no end
    // is announced.
    QCOMPARE(t->obs.eventos, QStringList{QStringLiteral("limpa")});   // no run started
    QVERIFY(arquivosDa(t->saida.path()).isEmpty());
    QVERIFY(!t->g.emExecucao());
}

void TstGerador::execucaoCompleta()
{
    const QString arquivo = t->saida.filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
    escreveBytes(arquivo, "arquivo anterior\r\n");
    const OpcoesGeracao o = opcoes(P401, QStringLiteral("0001 - PREFEITURA"));
    // "Confirmar" pressed again in the middle of the run is refused without a word.
    QList<ExecucaoGeracao::Resultado> segundas;
    // The observer calls this as blocks open, so the second attempt is made while the first is
    // still inside Confirmar().
    t->obs.aoAbrir = [&](const QString &) {
        // A failing QVERIFY leaves only the lambda, not the test. The results are therefore
        // collected and compared after the run.
        QVERIFY(t->g.emExecucao());
        segundas << t->g.Confirmar(o);
    };

    QCOMPARE(t->g.Confirmar(o), ExecucaoGeracao::Resultado::Sucesso);
    QVERIFY(!t->g.emExecucao());
    // Without this check, a hook that was never called would let the loop below pass with nothing
    // compared.
    QVERIFY(!segundas.isEmpty());
    for (auto r : segundas)
        QCOMPARE(r, ExecucaoGeracao::Resultado::NaoIniciado);
    // A single message also proves that the refused attempts showed none.
    QCOMPARE(t->msgs.mostradas.size(), 1);
    // The message names the file and its line count, as the command line does.
    QCOMPARE(t->msgs.mostradas[0].texto,
             QStringLiteral("Arquivos Gerados com Sucesso!\r\rArquivo gravado: %1 (%2 linhas)")
                 .arg(QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath()))
                 .arg(leLinhas(arquivo).size()));
    QCOMPARE(t->msgs.mostradas[0].titulo, QStringLiteral("OK"));
    QCOMPARE(t->msgs.mostradas[0].icone, Icone::Informacao);

    QCOMPARE(t->g.descricao().ano(), 2015);
    QCOMPARE(t->g.descricao().entidade(), 1);
    QCOMPARE(t->g.descricao().codigoPeriodo(), QStringLiteral("401"));
    QCOMPARE(t->obs.totalBlocos, 9);
    QCOMPARE(t->obs.eventos.first(), QStringLiteral("limpa"));
    QCOMPARE(t->obs.eventos.last(), QStringLiteral("fim"));
    const QStringList abertas = t->obs.comPrefixo(QStringLiteral("aberta:"));
    QCOMPARE(abertas.first(), QStringLiteral("aberta:000 - Identificação das Informações"));
    QCOMPARE(abertas.last(), QStringLiteral("aberta:999 - Indicador de Fim de Arquivo"));
    // As many blocks closed as opened, and none interrupted, means that each one ran to its end.
    QCOMPARE(t->obs.comPrefixo(QStringLiteral("fechada:")).size(), abertas.size());
    QVERIFY(t->obs.comPrefixo(QStringLiteral("interrompida:")).isEmpty());

    // The new file replaced the old one; every line is 1200 bytes + CR LF,
    // numbered from 1, and no temporary file is left.
    QCOMPARE(arquivosDa(t->saida.path()), QStringList{QStringLiteral("1QUADRIMESTRE.TXT")});
    const QByteArray bytes = leBytes(arquivo);
    QVERIFY(bytes.size() >= 2 * 1202);
    QCOMPARE(bytes.size() % 1202, 0);
    const int linhas = int(bytes.size() / 1202);
    for (int i = 0; i < linhas; ++i) {
        const QByteArray l = bytes.mid(qsizetype(i) * 1202, 1202);
        QVERIFY2(l.endsWith("*\r\n"), qPrintable(QStringLiteral("linha %1").arg(i + 1)));
        // The number follows the three-digit record code: ten digits padded with zeros, so the
        // first line has 0000000001 at positions 3 to 12, counted from 0.
        QCOMPARE(l.mid(3, 10), QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')).toLatin1());
    }
    QVERIFY(bytes.startsWith("000"));
    QVERIFY(bytes.mid(qsizetype(linhas - 1) * 1202).startsWith("999"));
    QCOMPARE(t->g.saida().sequencia(), linhas);
    // sequencia() counts the lines of the file, while sequenciaContabil() is the separate count
    // stored for the next period. It is stored under the entity's plain number, "1" and not
    // "0001".
    QCOMPARE(sequenciaGravada(QStringLiteral("401"), QStringLiteral("1")), qlonglong(t->g.saida().sequenciaContabil()));
}

void TstGerador::execucaoComProblemas()
{
    t->banco.executa(QStringLiteral("UPDATE CADCLI SET COD_MUNIC = NULL;\n"));
    QCOMPARE(t->g.Confirmar(opcoes(P401, QStringLiteral("0000 - CONSOLIDADO"))), ExecucaoGeracao::Resultado::ComErros);
    QCOMPARE(t->msgs.mostradas.size(), 1);
    QVERIFY2(t->msgs.mostradas[0].texto.startsWith(QStringLiteral("Existem Arquivos Gerados com Erro!\r\rArquivo gravado: "))
                 && t->msgs.mostradas[0].texto.endsWith(QStringLiteral("\rO que corrigir está na aba \"Log de Erros\".")),
             qPrintable(t->msgs.mostradas[0].texto));
    QCOMPARE(t->msgs.mostradas[0].titulo, QStringLiteral("ERRO"));
    QCOMPARE(t->msgs.mostradas[0].icone, Icone::Erro);
    QVERIFY(!t->g.CdsLog().isEmpty());
    QCOMPARE(t->g.CdsLog().first().REGISTRO, 1);
    QVERIFY(t->obs.eventos.contains(QStringLiteral("fechada:000 - Identificação das Informações:1:0")));
    // Logged problems do not stop the file nor the stored sequence.
    QVERIFY(QFile::exists(t->saida.filePath(QStringLiteral("1QUADRIMESTRE.TXT"))));
    // A consolidated run stores its sequence under UG 0.
    QCOMPARE(sequenciaGravada(QStringLiteral("401"), QStringLiteral("0")), qlonglong(t->g.saida().sequenciaContabil()));
}

void TstGerador::sequenciaCarregada_data()
{
    QTest::addColumn<QString>("entidade");
    QTest::addColumn<QString>("ug");
    QTest::addColumn<QString>("outraUg");
    // Each row runs one entity number and fills the other with values that must not be used; the
    // second row swaps the roles.
    QTest::newRow("entidade 1") << "0001 - PREFEITURA" << "1" << "0";
    QTest::newRow("consolidado") << "0000 - CONSOLIDADO" << "0" << "1";
}

// 901 -> 401 -> 402 per entity number, "401" again starting from "901", "999" from 0.
void TstGerador::sequenciaCarregada()
{
    QFETCH(QString, entidade);
    QFETCH(QString, ug);
    QFETCH(QString, outraUg);

    // Read on the run's own thread, by the generator doing the run.
    int inicial = -1;
    // Block 000 is the first to open, so the count seen there is the one the run started with,
    // before its own lines add to it.
    t->g.saida().aoAbrirBloco = [&](const SaidaGeracao &execucao, const QString &titulo) {
        if (titulo.startsWith(QLatin1String("000")))
            inicial = execucao.sequenciaContabil();
    };
    auto executa = [&](const QString &periodo) {
        // -1 cannot be a starting sequence, so a run that never opened block 000 is not mistaken
        // for one that started at 0.
        inicial = -1;
        t->msgs.mostradas.clear();
        const auto r = t->g.Confirmar(opcoes(periodo, entidade));
        if (r != ExecucaoGeracao::Resultado::Sucesso)
            qWarning() << periodo << t->msgs.textos();
        return r;
    };
    // Rows of the other entity number must not be read.
    t->banco.executa(QStringLiteral("INSERT INTO CONDIA_TCE (UG, EVENTO) VALUES (1, '0.I.0001');\n"
                                  "INSERT INTO TCMPA_PARAM (QUAD, UG, SEQUENCIA) VALUES ('901', '%1', 900);\n"
                                  "INSERT INTO TCMPA_PARAM (QUAD, UG, SEQUENCIA) VALUES ('401', '%1', 400);\n")
                       .arg(outraUg));

    QCOMPARE(executa(QStringLiteral("901 - LOA")), ExecucaoGeracao::Resultado::Sucesso);
    QCOMPARE(inicial, 0);
    QCOMPARE(sequenciaGravada(QStringLiteral("901"), ug), qlonglong(t->g.saida().sequenciaContabil()));

    // The stored value is replaced with a chosen one, so that a start at 25 can only come from
    // this row and not from the 900 of the other entity or from a count left in memory. The same
    // is done with 40 and 31 below.
    t->banco.executa(QStringLiteral("UPDATE TCMPA_PARAM SET SEQUENCIA = 25 WHERE QUAD = '901' AND UG = '%1';\n").arg(ug));
    QCOMPARE(executa(P401), ExecucaoGeracao::Resultado::Sucesso);
    QCOMPARE(inicial, 25);
    QCOMPARE(sequenciaGravada(QStringLiteral("401"), ug), qlonglong(t->g.saida().sequenciaContabil()));

    t->banco.executa(QStringLiteral("UPDATE TCMPA_PARAM SET SEQUENCIA = 40 WHERE QUAD = '401' AND UG = '%1';\n").arg(ug));
    QCOMPARE(executa(P402), ExecucaoGeracao::Resultado::Sucesso);
    QCOMPARE(inicial, 40);
    QCOMPARE(sequenciaGravada(QStringLiteral("402"), ug), qlonglong(t->g.saida().sequenciaContabil()));

    // "401" again: from the "901" row, overwriting its own row.
    t->banco.executa(QStringLiteral("UPDATE TCMPA_PARAM SET SEQUENCIA = 31 WHERE QUAD = '901' AND UG = '%1';\n").arg(ug));
    // At this point the period's own row still holds 40 and the row of 901 holds 31. Starting at
    // 31 shows that a repeated run does not continue from its own earlier result.
    QCOMPARE(executa(P401), ExecucaoGeracao::Resultado::Sucesso);
    QCOMPARE(inicial, 31);
    QCOMPARE(sequenciaGravada(QStringLiteral("401"), ug), qlonglong(t->g.saida().sequenciaContabil()));
    QCOMPARE(linhasParam(QStringLiteral("401")), 2);   // this entity's and the other's
    QCOMPARE(sequenciaGravada(QStringLiteral("401"), outraUg), qlonglong(400));

    QCOMPARE(executa(QStringLiteral("999 - BALANÇO GERAL")), ExecucaoGeracao::Resultado::Sucesso);
    // Rows for 901, 401 and 402 exist by now, yet period 999 ignores them.
    QCOMPARE(inicial, 0);
}

void TstGerador::falhaPreservaArquivoAnterior_data()
{
    QTest::addColumn<QString>("cancelarEm");   // block title prefix at which "Cancelar" is pressed; empty = none
    QTest::addColumn<QString>("sql");          // makes the run fail
    QTest::addColumn<QString>("descricao");    // end of the failure message; empty = any

    QTest::newRow("cancelado no bloco 010") << "010" << "" << "Geração cancelada pelo usuário.";
    // Cancelling at the last block is the late case: everything before the closing record has been
    // produced and must still be thrown away.
    QTest::newRow("cancelado no bloco 999") << "999" << "" << "Geração cancelada pelo usuário.";
    // The constraint refuses any sequence that is not negative, so the run fails only when it
    // stores its result. The error text comes from the database, so its wording is left open.
    QTest::newRow("erro ao gravar a sequencia")
        << "" << "ALTER TABLE TCMPA_PARAM ADD CONSTRAINT CK_TESTE_FALHA CHECK (SEQUENCIA < 0);\n" << "";
}

void TstGerador::falhaPreservaArquivoAnterior()
{
    QFETCH(QString, cancelarEm);
    QFETCH(QString, sql);
    QFETCH(QString, descricao);

    if (!sql.isEmpty())
        t->banco.executa(sql);
    const QString arquivo = t->saida.filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
    // The old content does not have the layout of a generated file, so even a partial overwrite
    // would change the comparison.
    const QByteArray anterior = QByteArray("000 arquivo gerado antes\r\n") + QByteArray(5000, 'x');
    escreveBytes(arquivo, anterior);
    QString cancelado;
    // On the run's own thread, so that the run stops inside that block.
    if (!cancelarEm.isEmpty())
        t->g.saida().aoAbrirBloco = [&](const SaidaGeracao &, const QString &titulo) {
            if (titulo.startsWith(cancelarEm)) {
                cancelado = titulo;
                // Cancela() only asks for the stop; the run then ends with the result Falhou and
                // reports this block as interrupted.
                t->g.Cancela();
            }
        };

    const OpcoesGeracao o = opcoes(P401, QStringLiteral("0001 - PREFEITURA"));
    QCOMPARE(t->g.Confirmar(o), ExecucaoGeracao::Resultado::Falhou);
    QVERIFY(!t->g.emExecucao());
    QCOMPARE(t->msgs.mostradas.size(), 1);
    const Mensagem &m = t->msgs.mostradas[0];
    QVERIFY2(m.texto.startsWith(QStringLiteral("Erro na Geração dos Arquivos!\r\rDescrição do Erro: ")),
             qPrintable(m.texto));
    if (!descricao.isEmpty())
        QVERIFY2(m.texto.contains(QStringLiteral("Descrição do Erro: ") + descricao), qPrintable(m.texto));
    // The message promises that nothing changed; the checks on the file, the folder and the stored
    // sequence below hold it to that.
    QVERIFY2(m.texto.endsWith(QStringLiteral("Nada foi alterado: o arquivo anterior (se havia um) e a sequência "
                                             "gravada do período continuam como estavam.")),
             qPrintable(m.texto));
    QCOMPARE(m.titulo, QStringLiteral("Erro"));
    QCOMPARE(m.icone, Icone::Erro);

    QCOMPARE(leBytes(arquivo), anterior);
    QCOMPARE(arquivosDa(t->saida.path()), QStringList{QStringLiteral("1QUADRIMESTRE.TXT")});
    // No row for 401 was inserted beforehand, so any row found here would come from the failed
    // run.
    QCOMPARE(linhasParam(QStringLiteral("401")), 0);
    if (!cancelarEm.isEmpty()) {
        QVERIFY(!cancelado.isEmpty());
        // Comparing the whole list shows that only the block where the stop was asked is reported
        // as interrupted.
        QCOMPARE(t->obs.comPrefixo(QStringLiteral("interrompida:")), QStringList{QStringLiteral("interrompida:") + cancelado});
        // The stop request belongs to that run only.
        t->g.saida().aoAbrirBloco = nullptr;
        // The hook had to be removed first, or it would cancel this second run as well. The same
        // options must now succeed and replace the old file.
        t->msgs.mostradas.clear();
        QCOMPARE(t->g.Confirmar(o), ExecucaoGeracao::Resultado::Sucesso);
        QVERIFY(leBytes(arquivo) != anterior);
    } else {
        // The failure while storing the sequence falls outside the blocks, so none is reported as
        // interrupted.
        QVERIFY(t->obs.comPrefixo(QStringLiteral("interrompida:")).isEmpty());
    }
}

// Runs the tests under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstGerador)
#include "tst_gerador.moc"
