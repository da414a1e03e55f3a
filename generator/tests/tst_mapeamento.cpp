// Account and event mapping: court event/history/PCASP account, correlation
// to the new chart, revenue accounts, signatory CPFs and the source-of-funds
// checks of the balance.

#include "Apoio100.h"
#include "generator/Mapeamento.h"
#include "config/Erro.h"

#include <QtTest>

using namespace apoio100;

// Drives the mapping lookups from tables of cases against one database that is seeded before the
// first case and then shared. Cases that need the engine build a Gerador100 of their own for the
// period and exercise they name, since both decide which rule applies. The seeded values and the
// expected ones go together: changing a seeded row means rechecking the cases that look it up.
class TstMapeamento : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void retornaGrupo_data();
    void retornaGrupo();
    void retornaPlano_data();
    void retornaPlano();
    void devolveCodre_data();
    void devolveCodre();
    void completaZeros_data();
    void completaZeros();
    void retorna_data();
    void retorna();
    void valida_data();
    void valida();
    void validaTextoQueNaoENumero();

private:
    // Filled by initTestCase(), which Qt Test runs before the other slots; the tests dereference
    // it without a check.
    std::unique_ptr<BancoTeste> m_banco;
};

// A failed check here makes Qt Test skip the test functions, so none of them runs on a
// half-prepared database.
void TstMapeamento::initTestCase()
{
    m_banco = std::make_unique<BancoTeste>(2015);
    QVERIFY2(m_banco->ok(), qPrintable(m_banco->erro()));
    // Event 1.1 is complete, 1.2 has only blanks, 1.3 belongs to another exercise and 1.4 to
    // another state. The last two carry values of their own (44444, 5), so a lookup that ignored
    // year or state would show in the result.
    m_banco->executaTce(
        "INSERT INTO GRUPO (UF, ANO, EVENTO, GRUPO, EVENTOTCE, HISTPADRAO, CONTA_PCASP) VALUES ('PA', '2015', '1.1', '01', '4001', '40011 ', '11111000000');\n"
        "INSERT INTO GRUPO (UF, ANO, EVENTO, GRUPO, EVENTOTCE, HISTPADRAO, CONTA_PCASP) VALUES ('PA', '2015', '1.2', '01', '  ', '  ', '  ');\n"
        "INSERT INTO GRUPO (UF, ANO, EVENTO, GRUPO, EVENTOTCE, HISTPADRAO, CONTA_PCASP) VALUES ('PA', '2014', '1.3', '01', '4444', '44444', '4');\n"
        "INSERT INTO GRUPO (UF, ANO, EVENTO, GRUPO, EVENTOTCE, HISTPADRAO, CONTA_PCASP) VALUES ('MG', '2015', '1.4', '01', '5555', '55555', '5');\n");
    // One correlation per year, with different accounts, so that the answer tells which year's row
    // was read.
    m_banco->executaPcasp(
        "INSERT INTO CORRELACAO (UF, ANO, CONTAANTERIOR, CONTAATUAL, INVERTE_ORIGEM) VALUES ('PA', '2015', '62211000000', '52211000000', 'S');\n"
        "INSERT INTO CORRELACAO (UF, ANO, CONTAANTERIOR, CONTAATUAL, INVERTE_ORIGEM) VALUES ('PA', '2014', '62212000000', '52212000000', 'S');\n");
    // TIPO tells synthetic (S) from analytic (A) accounts. 40000000000 is analytic on purpose: it
    // is where zeroing any revenue code ends, and it must not count as a match.
    m_banco->executa(
        "INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('41113010000', 'S');\n"
        "INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('41112000000', 'A');\n"
        "INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('41720000000', 'S');\n"
        "INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('40000000000', 'A');\n");
}

// `tipo` picks the column: E the court event, H the history, C the PCASP account. Blank fields and
// absent rows give the same defaults: 9000, 90001 and an empty account.
void TstMapeamento::retornaGrupo_data()
{
    QTest::addColumn<QString>("evento");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("evento TCE") << "1.1" << "01" << "E" << "4001";
    // The trailing space is part of the expected value: a filled history comes back untrimmed.
    QTest::newRow("histórico como gravado") << "1.1" << "01" << "H" << "40011 ";
    QTest::newRow("conta PCASP") << "1.1" << "01" << "C" << "11111000000";
    QTest::newRow("evento em branco") << "1.2" << "01" << "E" << "9000";
    QTest::newRow("histórico em branco") << "1.2" << "01" << "H" << "90001";
    QTest::newRow("conta em branco") << "1.2" << "01" << "C" << "";
    // Event 1.1 exists only in group 01, so the group is part of the key.
    QTest::newRow("outro grupo") << "1.1" << "02" << "E" << "9000";
    QTest::newRow("outro exercício") << "1.3" << "01" << "H" << "90001";
    QTest::newRow("outro estado") << "1.4" << "01" << "C" << "";
}

void TstMapeamento::retornaGrupo()
{
    QFETCH(QString, evento);
    QFETCH(QString, grupo);
    QFETCH(QString, tipo);
    QFETCH(QString, esperado);

    Gerador100 t(*m_banco, "401", 2015);
    QCOMPARE(t.motor().Retorna_Grupo(evento, grupo, tipo), esperado);
    // the cache answers the same from then on
    QCOMPARE(t.motor().Retorna_Grupo(evento, grupo, tipo), esperado);
}

void TstMapeamento::retornaPlano_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("balanço 2014: conta atual") << "999" << 2014 << "C" << "62211000000" << "52211000000";
    // 62212000000 is correlated only under ANO 2014, which the 2014 balance does not use: the
    // answer is eleven zeros, not the account asked for.
    QTest::newRow("balanço 2014: só a correlação de 2015") << "999" << 2014 << "C" << "62212000000" << "00000000000";
    QTest::newRow("balanço 2014: invertida") << "999" << 2014 << "I" << "62211000000" << "S";
    QTest::newRow("balanço 2014: ausente não inverte") << "999" << 2014 << "I" << "62212000000" << "N";
    QTest::newRow("balanço 2015: a própria conta") << "999" << 2015 << "C" << "62211000000" << "62211000000";
    QTest::newRow("balanço 2015: I devolve a conta") << "999" << 2015 << "I" << "62211000000" << "62211000000";
    QTest::newRow("quadrimestre 2014: a própria conta") << "401" << 2014 << "C" << "62211000000" << "62211000000";
}

void TstMapeamento::retornaPlano()
{
    QFETCH(QString, periodo);
    QFETCH(int, ano);
    QFETCH(QString, tipo);
    QFETCH(QString, conta);
    QFETCH(QString, esperado);

    Gerador100 t(*m_banco, periodo, ano);
    QCOMPARE(t.motor().Retorna_plano(tipo, conta), esperado);
}

// A code is looked up as 4 plus its digits, filled with zeros to eleven: 1113.01.00 becomes
// 41113010000. The result drops the 4.
void TstMapeamento::devolveCodre_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("achou");
    QTest::addColumn<QString>("conta");

    QTest::newRow("chave exata, mesmo sintética") << "1113.01.00" << true << "1113010000";
    // 41112020000 is not in the table; zeroing from the right reaches 41112000000, which is
    // analytic.
    QTest::newRow("zerando até a conta analítica") << "1112.02.00" << true << "1112000000";
    // Eleven digits, one more than fit after the 4, still lead to 41112000000.
    QTest::newRow("mais de dez dígitos") << "1.1.1.2.0.2.0.0.0.0.9" << true << "1112000000";
    // Zeroing reaches 41720000000, but a synthetic account is accepted only on an exact match. On
    // failure the code comes back without its dots and without padding.
    QTest::newRow("sintética alcançada zerando") << "1722.01.00" << false << "17220100";
    QTest::newRow("só o 4 seguido de zeros") << "1999.99.99" << false << "19999999";
}

void TstMapeamento::devolveCodre()
{
    QFETCH(QString, codigo);
    QFETCH(bool, achou);
    QFETCH(QString, conta);

    Gerador100 t(*m_banco, "401", 2015);
    // DEVOLVE_CODRE rewrites its argument, found or not, so it gets a copy and the copy is checked
    // afterwards.
    QString x = codigo;
    QCOMPARE(t.motor().DEVOLVE_CODRE(x), achou);
    QCOMPARE(x, conta);
}

// Zeros go on the right up to eleven characters: 4111 gets seven. Longer text is not cut.
void TstMapeamento::completaZeros_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("curto") << "4111" << "41110000000";
    QTest::newRow("onze") << "41234567890" << "41234567890";
    QTest::newRow("longo fica como está") << "412345678901" << "412345678901";
}

void TstMapeamento::completaZeros()
{
    QFETCH(QString, s);
    QFETCH(QString, esperado);
    QCOMPARE(Completa_Zeros(s), esperado);
}

// Type 1 is the ordenador and type 2 the contador. The signatories are those registered in
// retorna(): entity 7 has both, entity 5 only a contador, entity 9 none.
void TstMapeamento::retorna_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<QString>("entidade");     // the chosen entity
    QTest::addColumn<QString>("linha");        // EMPRESA of the row; "" the row has none
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("log");

    QTest::newRow("consolidado: entidade da linha") << "401" << "0" << "7" << "1" << "77700000001" << "";
    QTest::newRow("escolhida e linha iguais") << "401" << "5" << "5" << "2" << "55500000002" << "";
    // The row names entity 5, so entity 7's ordenador does not stand in: the CPF is empty and the
    // miss is logged.
    QTest::newRow("escolhida 5 sem ordenador: nova busca pela linha")
        << "401" << "5" << "5" << "1" << "" << "Ordenador não informado para a entidade: 5!!!";
    QTest::newRow("escolhida 5, linha da 7: vale a linha") << "401" << "5" << "7" << "1" << "77700000001" << "";
    QTest::newRow("fonte sem EMPRESA: a escolhida") << "401" << "5" << "" << "2" << "55500000002" << "";
    // With no EMPRESA in the row, the search widens to any entity with that type and finds entity
    // 7's, with nothing logged.
    QTest::newRow("fonte sem EMPRESA nem ordenador da escolhida: só pelo tipo")
        << "401" << "5" << "" << "1" << "77700000001" << "";
    QTest::newRow("consolidado sem contador") << "401" << "0" << "9" << "2" << "" << "Contador não informado para a entidade: 9!!!";
    QTest::newRow("LOA: entidade da linha da despesa") << "901" << "7" << "7" << "1" << "77700000001" << "";
    QTest::newRow("LOA sem ordenador") << "901" << "5" << "5" << "1" << "" << "Ordenador não informado para a entidade: 5!!!";
}

void TstMapeamento::retorna()
{
    QFETCH(QString, periodo);
    QFETCH(QString, entidade);
    QFETCH(QString, linha);
    QFETCH(QString, tipo);
    QFETCH(QString, cpf);
    QFETCH(QString, log);

    Gerador100 t(*m_banco, periodo, 2015, 0, entidade);
    t.assinantes({{7, "1", "77700000001"}, {5, "2", "55500000002"}, {7, "2", "77700000002"}});

    // Sets the line count before the call, because the log entry takes its REGISTRO from it.
    t.saida().continuaLinhas(12);
    // A source without the EMPRESA column is passed as nullopt, which is not the same as an entity
    // that was not found.
    const std::optional<QString> daLinha = linha.isEmpty() ? std::nullopt : std::optional<QString>(linha);
    QCOMPARE(t.motor().Retorna(tipo, daLinha), cpf);
    if (log.isEmpty()) {
        QVERIFY(t.logs().isEmpty());
    } else {
        QCOMPARE(t.logs(), QStringList{log});
        QCOMPARE(t.g().CdsLog().first().ARQUIVO, QStringLiteral("Ordenador/Contador"));
        QCOMPARE(t.g().CdsLog().first().REGISTRO, 12);
    }
}

// The checks refuse values only in the balance (999), and for code 03 only from 2014 on: the 2013
// balance takes it. Cases sit at the edges, such as 81 accepted and 82 refused.
void TstMapeamento::valida_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("qual");   // "G" group, "C" code
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("aceito");

    struct Caso { const char *nome; const char *periodo; int ano; const char *qual; const char *valor; bool aceito; };
    const Caso casos[] = {
        {"balanço: código 03 recusado", "999", 2014, "C", "03", false},
        {"balanço: código 00 aceito", "999", 2014, "C", "00", true},
        {"balanço: código vazio aceito", "999", 2015, "C", "", true},
        {"balanço: código 81 aceito", "999", 2015, "C", "81", true},
        {"balanço: código 82 recusado", "999", 2015, "C", "82", false},
        {"balanço: código 69 recusado", "999", 2015, "C", "69", false},
        {"balanço: código 44 recusado", "999", 2015, "C", "44", false},
        {"balanço: código 50 aceito", "999", 2015, "C", "50", true},
        {"balanço: código negativo recusado", "999", 2015, "C", "-1", false},
        {"quadrimestre: código 03 aceito", "401", 2015, "C", "03", true},
        {"balanço 2013: código 03 aceito", "999", 2013, "C", "03", true},
        {"balanço: grupo 4 recusado", "999", 2015, "G", "4", false},
        {"balanço: grupo 9 aceito", "999", 2015, "G", "9", true},
        {"balanço: grupo em branco aceito", "999", 2015, "G", " ", true},
        {"quadrimestre: grupo 4 aceito", "403", 2015, "G", "4", true},
    };
    // Qt Test stores a streamed const char * as QString, which matches the QString columns.
    for (const Caso &c : casos)
        QTest::newRow(c.nome) << c.periodo << c.ano << c.qual << c.valor << c.aceito;
}

void TstMapeamento::valida()
{
    QFETCH(QString, periodo);
    QFETCH(int, ano);
    QFETCH(QString, qual);
    QFETCH(QString, valor);
    QFETCH(bool, aceito);

    Gerador100 t(*m_banco, periodo, ano);
    const bool r = qual == QLatin1String("G") ? t.motor().Valida_Grupo_Fonte(valor) : t.motor().Valida_Codigo_Fonte(valor);
    QCOMPARE(r, aceito);
}

// In the balance, text that is not a number raises ErroConversao instead of being refused with
// false; an empty code or a blank group is accepted, as valida_data() shows.
void TstMapeamento::validaTextoQueNaoENumero()
{
    Gerador100 balanco(*m_banco, "999", 2015);
    QVERIFY_THROWS_EXCEPTION(ErroConversao, balanco.motor().Valida_Codigo_Fonte(QStringLiteral("A1")));
    QVERIFY_THROWS_EXCEPTION(ErroConversao, balanco.motor().Valida_Grupo_Fonte(QStringLiteral("X")));
    // In a quadrimestre the same A1 is accepted without raising.
    Gerador100 quadrimestre(*m_banco, "401", 2015);
    QVERIFY(quadrimestre.motor().Valida_Codigo_Fonte(QStringLiteral("A1")));
}

QTEST_GUILESS_MAIN(TstMapeamento)
#include "tst_mapeamento.moc"
