// The entry row processor: one source row -> one pending line, the side rule,
// event and history codes, source of funds, creditor, category or revenue
// account, signatory checks and the column pairs a source must deliver.

#include "Apoio100.h"
#include "config/Erro.h"

#include <QtTest>

using namespace apoio100;

// Each test passes a small table of columns and rows to Gerador100::fonte() and reads the pending
// line back by field, with coluna(row, "c10") for field 10. The database is shared and filled once
// in initTestCase(), so the expected values of many tests rest on the rows inserted there. The
// period and year given to Gerador100 choose the rules: 401 stands for the four-month reports and
// 999 for the annual balance.
class TstProcessaFonte : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void lado_data();
    void lado();
    void conta_data();
    void conta();
    void eventoEHistorico_data();
    void eventoEHistorico();
    void fonteDeRecursos_data();
    void fonteDeRecursos();
    void credor_data();
    void credor();
    void categoriaOuReceita_data();
    void categoriaOuReceita();
    void complementoSemQuebras();
    void linhaSemColunasDoContrato();
    void assinantesAusentes();
    void paresObrigatorios_data();
    void paresObrigatorios();
    void fonteSemLinhas();

private:
    // One fixture for the whole class. It is created in initTestCase() and not in the constructor,
    // so that a failure to build it is reported as a test failure.
    std::unique_ptr<BancoTeste> m_banco;
};

// Qt Test calls this before the first test and skips the others if it fails, so they can use
// m_banco without checking it.
void TstProcessaFonte::initTestCase()
{
    m_banco = std::make_unique<BancoTeste>(2015);
    QVERIFY2(m_banco->ok(), qPrintable(m_banco->erro()));
    // Both years get the same two pairs. Pair 4.1/1 has a court event and history but no PCASP
    // account; pair 4.2/1 has blank codes and an account. The tests for accounts and events rely
    // on this contrast.
    for (const char *ano : {"2014", "2015"})
        m_banco->executaTce(QStringLiteral(
            "INSERT INTO GRUPO (UF, ANO, EVENTO, GRUPO, EVENTOTCE, HISTPADRAO, CONTA_PCASP) VALUES ('PA', '%1', '4.1', '1', '4999', '49991', NULL);\n"
            "INSERT INTO GRUPO (UF, ANO, EVENTO, GRUPO, EVENTOTCE, HISTPADRAO, CONTA_PCASP) VALUES ('PA', '%1', '4.2', '1', '  ', '', '81100000000');\n")
                                .arg(QLatin1String(ano)));
    // 62211 keeps its side, 62212 has it inverted in the new chart
    m_banco->executaPcasp(
        "INSERT INTO CORRELACAO (UF, ANO, CONTAANTERIOR, CONTAATUAL, INVERTE_ORIGEM) VALUES ('PA', '2015', '62211000000', '52211000000', 'N');\n"
        "INSERT INTO CORRELACAO (UF, ANO, CONTAANTERIOR, CONTAATUAL, INVERTE_ORIGEM) VALUES ('PA', '2015', '62212000000', '52212000000', 'S');\n");
    // The leading 4 followed by 1112000000 is what categoriaOuReceita() finds for the revenue
    // 1112.02.00. The revenue 9.9 has no such account on purpose.
    m_banco->executa("INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('41112000000', 'A');\n");
}

void TstProcessaFonte::lado_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("quadrimestre D 10") << "401" << 2015 << "62212000000" << "D" << "10.00" << "D";
    QTest::newRow("quadrimestre D -10") << "401" << 2015 << "62212000000" << "D" << "-10.00" << "C";
    QTest::newRow("quadrimestre C 10") << "401" << 2015 << "62212000000" << "C" << "10.00" << "C";
    QTest::newRow("quadrimestre C -10") << "401" << 2015 << "62212000000" << "C" << "-10.00" << "D";
    // The text has a minus sign but the amount is zero, so the side must not change: the rule has
    // to compare the number and not look for the sign.
    QTest::newRow("quadrimestre D -0.00 não é negativo") << "401" << 2015 << "62212000000" << "D" << "-0.00" << "D";
    // In the balance of 2014 two things can flip the side: a negative amount and an account marked
    // 'S' in CORRELACAO. With both, as for D and -10.00 in the next row, the flips cancel out and
    // D stays D.
    QTest::newRow("balanço 2014 invertida D 10") << "999" << 2014 << "62212000000" << "D" << "10.00" << "C";
    QTest::newRow("balanço 2014 invertida D -10") << "999" << 2014 << "62212000000" << "D" << "-10.00" << "D";
    QTest::newRow("balanço 2014 invertida C 10") << "999" << 2014 << "62212000000" << "C" << "10.00" << "D";
    QTest::newRow("balanço 2014 invertida C -10") << "999" << 2014 << "62212000000" << "C" << "-10.00" << "C";
    // Account 62211 is marked 'N', so only the sign counts: C with -10.00 becomes D.
    QTest::newRow("balanço 2014 sem inversão C -10") << "999" << 2014 << "62211000000" << "C" << "-10.00" << "D";
    // Account 62212 is marked 'S' under 2015 in CORRELACAO, yet the balance of 2015 keeps the
    // side. The inversion belongs to the balance of 2014 alone among these cases.
    QTest::newRow("balanço 2015 não inverte") << "999" << 2015 << "62212000000" << "D" << "10.00" << "D";
}

void TstProcessaFonte::lado()
{
    QFETCH(QString, periodo);
    QFETCH(int, ano);
    QFETCH(QString, conta);
    QFETCH(QString, operacao);
    QFETCH(QString, valor);
    QFETCH(QString, esperado);

    Gerador100 t(*m_banco, periodo, ano);
    // The side needs OPERACAO, VALOR and CONTA, and CONTA in turn needs EVEN and GREVEN; leaving
    // one out would raise the error that paresObrigatorios() expects.
    t.fonte({"EMPRESA", "EVEN", "GREVEN", "CONTA", "OPERACAO", "VALOR"}, {{1, "4.1", "1", conta, operacao, valor}});
    QCOMPARE(t.coluna(0, "c10"), esperado);
    QCOMPARE(t.coluna(0, "c13"), valor);   // the raw amount; the writer drops the sign
}

void TstProcessaFonte::conta_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("even");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("quadrimestre: a própria conta") << "401" << 2014 << "4.1" << "62212000000" << "62212000000";
    QTest::newRow("balanço 2014: correlação") << "999" << 2014 << "4.1" << "62212000000" << "52212000000";
    // An account with no correlation becomes eleven zeros, not the old account and not blanks.
    QTest::newRow("balanço 2014: fora da correlação") << "999" << 2014 << "4.1" << "63000000000" << "00000000000";
    // Account 62212 also has a correlation, to 52212, so this row shows that the event's own PCASP
    // account takes precedence over it.
    QTest::newRow("balanço 2014: conta PCASP do evento") << "999" << 2014 << "4.2" << "62212000000" << "81100000000";
    QTest::newRow("balanço 2015: a própria conta") << "999" << 2015 << "4.2" << "62212000000" << "62212000000";
}

void TstProcessaFonte::conta()
{
    QFETCH(QString, periodo);
    QFETCH(int, ano);
    QFETCH(QString, even);
    QFETCH(QString, conta);
    QFETCH(QString, esperado);

    Gerador100 t(*m_banco, periodo, ano);
    t.fonte({"EMPRESA", "EVEN", "GREVEN", "CONTA"}, {{1, even, "1", conta}});
    QCOMPARE(t.coluna(0, "c9"), esperado);
    QCOMPARE(t.coluna(0, "c10"), QStringLiteral(" "));   // no OPERACAO: no side
}

void TstProcessaFonte::eventoEHistorico_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<int>("ano");
    // The switch for the court's events, 0 or 1. In the balance of 2015 it decides between the
    // fixed pair 9000/90001 and the codes that GRUPO gives for EVEN and GREVEN.
    QTest::addColumn<int>("eventos");
    QTest::addColumn<QString>("even");
    QTest::addColumn<QVariant>("historico");
    QTest::addColumn<QString>("evento");
    QTest::addColumn<QString>("hist");
    QTest::addColumn<QStringList>("cdsev");
    QTest::addColumn<int>("logs");

    const QVariant nulo;
    // The source's codes are padded with zeros on the left: event 12 becomes "0012" and history
    // 305 becomes "00305".
    QTest::newRow("quadrimestre: os da fonte") << "401" << 2015 << 1 << "4.1" << QVariant("305") << "0012" << "00305" << QStringList() << 0;
    QTest::newRow("quadrimestre: histórico nulo") << "401" << 2015 << 0 << "4.1" << nulo << "0012" << "00000" << QStringList() << 1;
    // The switch is on and the period is the balance, but 2013 still takes the codes of the source
    // and adds nothing to the list of events.
    QTest::newRow("balanço 2013: os da fonte") << "999" << 2013 << 1 << "4.1" << QVariant("305") << "0012" << "00305" << QStringList() << 0;
    QTest::newRow("balanço, evento 9000") << "999" << 2015 << 0 << "4.1" << nulo << "9000" << "90001" << QStringList{"9000"} << 0;
    QTest::newRow("balanço, evento TCE") << "999" << 2015 << 1 << "4.1" << nulo << "4999" << "49991" << QStringList{"4999"} << 0;
    // The pair exists in GRUPO but its event is two blanks; in the next row the pair does not
    // exist. Both must fall back to 9000/90001 without a log entry.
    QTest::newRow("balanço, evento TCE em branco") << "999" << 2014 << 1 << "4.2" << nulo << "9000" << "90001" << QStringList{"9000"} << 0;
    QTest::newRow("balanço, par ausente do grupo") << "999" << 2015 << 1 << "7.7" << nulo << "9000" << "90001" << QStringList{"9000"} << 0;
}

void TstProcessaFonte::eventoEHistorico()
{
    QFETCH(QString, periodo);
    QFETCH(int, ano);
    QFETCH(int, eventos);
    QFETCH(QString, even);
    QFETCH(QVariant, historico);
    QFETCH(QString, evento);
    QFETCH(QString, hist);
    QFETCH(QStringList, cdsev);
    QFETCH(int, logs);

    Gerador100 t(*m_banco, periodo, ano, eventos);
    // two rows of the same pair: the event enters the list once
    const Linha linha{1, "12", even, "1", historico};
    t.fonte({"EMPRESA", "EVENTO", "EVEN", "GREVEN", "HISTORICO"}, {linha, linha});
    // The second row is the one read, to show that it gets its codes even though its event was
    // already in the list.
    QCOMPARE(t.coluna(1, "c8"), evento);
    QCOMPARE(t.coluna(1, "c11"), hist);
    QCOMPARE(t.motor().eventosBalanco()->eventos(), cdsev);
    // The message is logged for each row with a null history, so two rows give two entries. The
    // event list above, by contrast, keeps one entry for both.
    QCOMPARE(t.logs().count(QStringLiteral("Código do Histórico não pode ser vazio!!!")), logs * 2);
    if (logs)
        QCOMPARE(t.g().CdsLog().first().ARQUIVO, QStringLiteral("Despesa Realizada"));
}

void TstProcessaFonte::fonteDeRecursos_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("fonte");
    QTest::addColumn<QVariant>("ficha");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QStringList>("logs");

    // The field is the source followed by the ficha padded to six digits: "0100" and 123 give
    // "0100000123", ten characters.
    QTest::newRow("ficha com seis dígitos") << "401" << 2015 << "0100" << QVariant(123) << "0100000123" << QStringList();
    QTest::newRow("ficha nula") << "401" << 2015 << "0100" << QVariant() << "0100000000" << QStringList();
    // The ten characters are cut on the right, so 1234567 keeps just 123456. Fichas that differ
    // only in the seventh digit end up with the same field.
    QTest::newRow("ficha de sete dígitos perde o último") << "401" << 2015 << "0100" << QVariant(1234567) << "0100123456" << QStringList();
    QTest::newRow("quadrimestre não confere") << "401" << 2015 << "1403" << QVariant(1) << "1403000001" << QStringList();
    // In "1403" the group is the second digit, 4, and the code the last two, 03. Each refusal is
    // logged, group first, but the value is still written to the field.
    QTest::newRow("balanço: grupo e código recusados")
        << "999" << 2015 << "1403" << QVariant(1) << "1403000001"
        << QStringList{"Grupo da Fonte (4) Inválido!!!", "Código da Fonte (03) Inválido!!!"};
    QTest::newRow("balanço: grupo e código aceitos") << "999" << 2014 << "1100" << QVariant(1) << "1100000001" << QStringList();
}

void TstProcessaFonte::fonteDeRecursos()
{
    QFETCH(QString, periodo);
    QFETCH(int, ano);
    QFETCH(QString, fonte);
    QFETCH(QVariant, ficha);
    QFETCH(QString, esperado);
    QFETCH(QStringList, logs);

    Gerador100 t(*m_banco, periodo, ano);
    t.fonte({"EMPRESA", "FICHA", "FONTE"}, {{1, ficha, fonte}});
    QCOMPARE(t.coluna(0, "c24"), esperado);
    QCOMPARE(t.logs(), logs);
}

void TstProcessaFonte::credor_data()
{
    QTest::addColumn<QStringList>("colunas");
    QTest::addColumn<QVariant>("cpf");
    QTest::addColumn<QString>("esperado");

    // Punctuation is dropped and the eleven digits are padded with zeros on the left to fourteen,
    // the length of a CNPJ.
    QTest::newRow("CPF da fonte") << QStringList{"EMPRESA", "CPF_CNPJ"} << QVariant("123.456.789-01") << "00012345678901";
    QTest::newRow("nulo: CNPJ do município") << QStringList{"EMPRESA", "CPF_CNPJ"} << QVariant() << "12345678000190";
    // The value "x" sits under a column called OUTRA and must not reach the field. A missing
    // column gives the same fallback as a null value.
    QTest::newRow("ausente: CNPJ do município") << QStringList{"EMPRESA", "OUTRA"} << QVariant("x") << "12345678000190";
}

void TstProcessaFonte::credor()
{
    QFETCH(QStringList, colunas);
    QFETCH(QVariant, cpf);
    QFETCH(QString, esperado);

    Gerador100 t(*m_banco, "401", 2015);
    t.fonte(colunas, {{1, cpf}});
    QCOMPARE(t.coluna(0, "c32"), esperado);
}

void TstProcessaFonte::categoriaOuReceita_data()
{
    QTest::addColumn<QStringList>("colunas");
    QTest::addColumn<QString>("catec");
    QTest::addColumn<QString>("codre");
    QTest::addColumn<QString>("esperado");

    const QStringList ambas{"EMPRESA", "CATEC", "CODRE"};
    // The category wins although the revenue is filled in too. Its digits 339039 are completed
    // with zeros to eight and then with blanks to the field's ten.
    QTest::newRow("categoria da despesa") << ambas << "3.3.90.39" << "1112.02.00" << "33903900  ";
    // The result is the account 41112000000 of the plan without its leading 4, not the digits of
    // the source, which would give 11120200.
    QTest::newRow("categoria vazia: conta da receita") << ambas << "" << "1112.02.00" << "1112000000";
    QTest::newRow("só a receita") << QStringList{"EMPRESA", "CODRE"} << "" << "1112.02.00" << "1112000000";
    // With no account in the plan the source's own digits are kept, "99", with blanks up to ten.
    QTest::newRow("receita sem conta no plano") << QStringList{"EMPRESA", "CODRE"} << "" << "9.9" << "99        ";
    QTest::newRow("receita em branco") << ambas << "" << "   " << "          ";
    QTest::newRow("nenhuma das duas") << QStringList{"EMPRESA", "OUTRA"} << "" << "" << "          ";
}

void TstProcessaFonte::categoriaOuReceita()
{
    QFETCH(QStringList, colunas);
    QFETCH(QString, catec);
    QFETCH(QString, codre);
    QFETCH(QString, esperado);

    Gerador100 t(*m_banco, "401", 2015);
    // The second cell belongs to CATEC when there are three columns and to CODRE or OUTRA when
    // there are two. The cells must follow the order of the column names.
    Linha linha{1, colunas.size() == 3 ? QVariant(catec) : QVariant(codre)};
    if (colunas.size() == 3)
        linha << codre;
    t.fonte(colunas, {linha});
    QCOMPARE(t.coluna(0, "c64"), esperado);
}

void TstProcessaFonte::complementoSemQuebras()
{
    // Without its three break characters the text has 24 + 340 = 364 characters, more than the 300
    // the field holds. Cutting before removing the breaks would leave 297, so the size check also
    // pins the order of the two steps.
    const QString texto = QStringLiteral("PRIMEIRA\r\nSEGUNDA\nTERCEIRA ") + QString(340, QLatin1Char('x'));
    Gerador100 t(*m_banco, "401", 2015);
    t.fonte({"EMPRESA", "COMPLEMENTO"}, {{1, texto}});
    const QString c12 = t.coluna(0, "c12");
    QCOMPARE(c12.size(), 300);
    // The breaks are removed, not replaced by blanks, so the words run together.
    QVERIFY(c12.startsWith(QLatin1String("PRIMEIRASEGUNDATERCEIRA x")));
}

// A row that delivers none of the contract's columns still gives one line,
// made of the defaults.
void TstProcessaFonte::linhaSemColunasDoContrato()
{
    Gerador100 t(*m_banco, "401", 2015);
    t.fonte({"OUTRA"}, {{"qualquer"}});
    const QStringList linhas = t.grava();
    QCOMPARE(linhas.size(), 1);

    Linha100 padrao;
    // These fields hold eight zeros when the source gives no value, so they have to be set apart
    // from the other defaults of Linha100.
    for (int n : {7, 27, 29, 38, 42, 47, 56})
        padrao.formatado(n, QStringLiteral("00000000"));
    padrao.valor(32, QStringLiteral("12345678000190"));
    padrao.valor(62, QStringLiteral("11111111111"));   // by kind alone: the only signatories
    padrao.valor(63, QStringLiteral("22222222222"));
    QCOMPARE(linhas[0], padrao.monta(1, 1));
    // A missing HISTORICO column logs nothing, whereas a null value in that column does, as
    // eventoEHistorico() shows.
    QVERIFY(t.logs().isEmpty());
}

// An entity without signatories: six log lines, in this order.
void TstProcessaFonte::assinantesAusentes()
{
    Gerador100 t(*m_banco, "401", 2015);
    // Sets the line count from which the run goes on; the check of REGISTRO below expects this
    // same 4 in the log entry.
    t.saida().continuaLinhas(4);
    t.fonte({"EMPRESA"}, {{5}}, QStringLiteral("100 - Liquidação"));
    // The first four messages come in pairs, one for each signatory; the last two repeat only the
    // "não informado" message. The comparison covers order and repeats, so looking the signatories
    // up once more or once less fails the test.
    const QStringList esperado = {
        "Ordenador não informado para a entidade: 5!!!", "ORDENADOR NÃO ENCONTRADO PARA A ENTIDADE \"5\" ",
        "Contador não informado para a entidade: 5!!!",  "CONTADOR NÃO ENCONTRADO PARA A ENTIDADE \"5\" ",
        "Ordenador não informado para a entidade: 5!!!", "Contador não informado para a entidade: 5!!!",
    };
    QCOMPARE(t.logs(), esperado);
    const auto &log = t.g().CdsLog();
    // The two messages of a pair are logged under different names: the first under a fixed one,
    // the second under the name passed to fonte().
    QCOMPARE(log[0].ARQUIVO, QStringLiteral("Ordenador/Contador"));
    QCOMPARE(log[1].ARQUIVO, QStringLiteral("100 - Liquidação"));
    QCOMPARE(log[1].REGISTRO, 4);
    // A missing signatory leaves eleven zeros, the length of a CPF, and not blanks.
    QCOMPARE(t.coluna(0, "c62"), QString(11, QLatin1Char('0')));
}

void TstProcessaFonte::paresObrigatorios_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<int>("eventos");
    QTest::addColumn<QStringList>("colunas");
    QTest::addColumn<QString>("ausente");

    QTest::newRow("OPERACAO sem VALOR") << "401" << 0 << QStringList{"OPERACAO", "CONTA", "EVEN", "GREVEN"} << "VALOR";
    QTest::newRow("OPERACAO sem CONTA") << "401" << 0 << QStringList{"OPERACAO", "VALOR"} << "CONTA";
    QTest::newRow("CONTA sem EVEN") << "401" << 0 << QStringList{"CONTA", "GREVEN"} << "EVEN";
    QTest::newRow("CONTA sem GREVEN") << "401" << 0 << QStringList{"CONTA", "EVEN"} << "GREVEN";
    QTest::newRow("FONTE sem FICHA") << "401" << 0 << QStringList{"FONTE"} << "FICHA";
    // EMPRESA alone is enough in period 401, as assinantesAusentes() shows. The balance with court
    // events needs EVEN because the event is looked up by that pair.
    QTest::newRow("balanço com evento TCE sem EVEN") << "999" << 1 << QStringList{"EMPRESA"} << "EVEN";
}

void TstProcessaFonte::paresObrigatorios()
{
    QFETCH(QString, periodo);
    QFETCH(int, eventos);
    QFETCH(QStringList, colunas);
    QFETCH(QString, ausente);

    Gerador100 t(*m_banco, periodo, 2015, eventos);
    Linha linha;
    // The cells just have to exist: the check concerns the names of the columns, but it needs a
    // row to take place.
    for (int i = 0; i < colunas.size(); ++i)
        linha << QStringLiteral("1");
    try {
        t.fonte(colunas, {linha});
        QFAIL("a fonte incompleta foi aceita");
    } catch (const Erro &e) {
        // The quotes are part of the search: without them the name EVEN would also be found inside
        // GREVEN, and a message about the wrong column would pass.
        QVERIFY2(e.mensagem().contains(QLatin1Char('\'') + ausente + QLatin1Char('\'')), qPrintable(e.mensagem()));
    }
}

void TstProcessaFonte::fonteSemLinhas()
{
    // No rows: nothing added, no contract check, the bar at 0 of 0.
    Gerador100 t(*m_banco, "401", 2015);
    // With one row this column alone would raise an error, since OPERACAO needs VALOR and CONTA.
    // That nothing is thrown here shows that the check waits for a row.
    t.fonte({"OPERACAO"}, {});
    QCOMPARE(t.motor().pendentes()->total(), qsizetype(0));
    QCOMPARE(t.saida().p2.total, 0);
    QCOMPARE(t.saida().p2.feitos, 0);
}

QTEST_GUILESS_MAIN(TstProcessaFonte)
#include "tst_processafonte.moc"
