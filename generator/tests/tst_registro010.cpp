// Record 010: which relations become lines, and the line written for each.
#include "GeradorTeste.h"

#include "config/Erro.h"

#include <QtTest>
#include <memory>

namespace {

// Runs record 010 against signatories and their relations in a test database, and checks which
// relations are selected, in what order, and what each line holds. The tests build SQL with
// cargo() and relacao() and hand it to gera(), which inserts it, connects the data module,
// describes the run, and returns the lines written. The fixture is rebuilt for each data row, and
// gera() also leaves the raw bytes in a member for checks on size. Dates in a relation decide
// whether it is selected, while the dates written are those of the period.
const QString Titulo = QStringLiteral("010 - Ordenadores/Contadores");

// Text fields are cut to n and padded with blanks on the right.
QString S(const QString &v, int n) { return v.left(n).leftJustified(n, QLatin1Char(' ')); }
// Numbers are padded with zeros on the left but not cut: a value longer than n would make the
// expected line too long. An empty string gives n zeros.
QString Z(const QString &digitos, int n) { return digitos.rightJustified(n, QLatin1Char('0')); }

// Entities: 1 (kind 1, court code 101) and 2 (kind 2, court code 202) have
// allocation and budget lines; 3 (kind 1, 303) has budget lines only.
const char *const Entidades =
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 101);\n"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'FUNDO', 2, 202);\n"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (3, 'CAMARA', 1, 303);\n"
    "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (1, 1, 'N');\n"
    "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (2, 2, 'N');\n"
    "INSERT INTO DESORC (FICHA, EMPRESA) VALUES (1, 1);\n"
    "INSERT INTO DESORC (FICHA, EMPRESA) VALUES (2, 2);\n"
    "INSERT INTO DESORC (FICHA, EMPRESA) VALUES (3, 3);\n";

// A signatory with every field filled; `codigo` also makes the name unique.
QString cargo(int codigo, int tipo, const QString &nome, const QString &uf = QStringLiteral("'PA'"))
{
    // `uf` is spliced in as SQL, so it must bring its own quotes: 'PA' by default, or '' for an
    // empty state. The CPF is ten zeros followed by `codigo`, which makes 11 digits only while
    // `codigo` has one digit.
    return QStringLiteral(
               "INSERT INTO TCMPA_CARGOS (CODIGO, TIPO, CPF, NOME, CARGO, IDENTIDADE, ORGAOEMISSOR, DATAEMISSAO, "
               "ENDERECO, BAIRRO, CIDADE, CEP, UF, FONERESIDENCIAL, FONECOMERCIAL, CELULAR, EMAIL) VALUES "
               "(%1, %2, '0000000000%1', '%3', 'PREFEITO', '1', 'SSP', '2001-02-03', 'RUA A', 'CENTRO', "
               "'BELEM', '66000000', %4, '1', '2', '3', 'a@b.c');\n")
        .arg(codigo).arg(tipo).arg(nome, uf);
}

QString relacao(int codigo, const QString &inicio, const QString &fim, int quadr, int empresa)
{
    // The dates are quoted here, so callers pass them bare as yyyy-mm-dd. `quadr` is the period
    // code the relation belongs to, such as 402.
    return QStringLiteral("INSERT INTO TCMPA_RELCARGO (CODIGO, DATAINICIO, DATAFIM, QUADR, EMPRESA) "
                          "VALUES (%1, '%2', '%3', %4, %5);\n")
        .arg(codigo).arg(inicio, fim).arg(quadr).arg(empresa);
}

} // namespace

class TstRegistro010 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void linhaCompleta();
    void dadosAusentes();
    void selecao_data();
    void selecao();
    void ordemERepeticoes();
    void esfera_data();
    void esfera();

private:
    // Inserts `sql`, sets the period and entity, writes the block and
    // returns its lines (without line ends).
    QStringList gera(const QString &sql, const QString &periodo, const QString &entidade);

    std::unique_ptr<GeradorTeste> t;
    // The last block written by gera(), line ends included; the returned lines have lost them.
    QByteArray bytes;
};

void TstRegistro010::init()
{
    // The data module connects in gera(), after the test's own rows.
    t = std::make_unique<GeradorTeste>(2015, QString::fromLatin1(Entidades), false);
    QVERIFY2(t->ok(), qPrintable(t->erro()));
}

void TstRegistro010::cleanup()
{
    // Frees the database before the next row's init() builds another, and also after a row that
    // failed.
    t.reset();
}

QStringList TstRegistro010::gera(const QString &sql, const QString &periodo, const QString &entidade)
{
    // Must come before the connection is opened: the SQL may alter a table as well as insert rows,
    // as linhaCompleta() does.
    if (!sql.isEmpty())
        t->banco.executa(sql);
    t->dm.Conexao.abre();
    // Only the three-digit code is taken from the period's text. Entity "0" stands for all
    // entities.
    t->g.Descreve(DescricaoExecucao(periodo.left(3), entidade.toInt(), 2015));
    t->g.saida().continuaLinhas(1);   // record 000 came first

    // The block is written through grava() so that the bytes compared are those that reach the
    // file, not an intermediate string.
    bytes = t->grava([&] { Registro_010(t->g.descricao(), t->dm, t->g.saida()); });
    return linhasPeriodo(bytes);
}

void TstRegistro010::linhaCompleta()
{
    const QString endereco = QStringLiteral("AVENIDA GOVERNADOR JOSÉ MALCHER, 1234, EDIFÍCIO SÃO JOÃO AP5");
    // Guards the fixture: the address has to be longer than its 50-character field, or the cut
    // would go untested.
    QCOMPARE(endereco.size(), 60);
    // A column wider than its field shows the cut.
    const QString sql = QStringLiteral(
        "ALTER TABLE TCMPA_CARGOS ALTER ENDERECO TYPE VARCHAR(60);\n"
        "INSERT INTO TCMPA_CARGOS (CODIGO, TIPO, CPF, NOME, CARGO, IDENTIDADE, ORGAOEMISSOR, DATAEMISSAO, "
        "ENDERECO, BAIRRO, CIDADE, CEP, UF, FONERESIDENCIAL, FONECOMERCIAL, CELULAR, EMAIL) VALUES "
        "(7, 1, '123.456.789', 'MARIA DAS DORES', 'PREFEITA MUNICIPAL', '12.345-6 X', 'SSP/PA', '1980-03-09', "
        "'%1', 'NAZARÉ', 'BELÉM', '6601-000', 'PA', '(91)3222-1', '91 3241', '9-8888', 'maria@belem.pa.gov.br');\n")
        .arg(endereco) + relacao(7, QStringLiteral("2015-05-01"), QStringLiteral("2015-12-31"), 402, 1);

    const QStringList linhas = gera(sql, QStringLiteral("402 - 2º QUADRIMESTRE"), QStringLiteral("1"));
    QCOMPARE(linhas.size(), 1);
    // Punctuation and letters are dropped from numeric fields before padding: 12.345-6 X becomes
    // 123456 in 20 digits, and (91)3222-1 becomes 9132221 in 10. The end date is 31082015, the end
    // of the period, although the relation runs to December.
    const QString esperada = QStringLiteral("010") + Z("2", 10) + " " + "1" + Z("101", 10) + Z("123456789", 11)
        + "01052015" + "31082015" + "1" + S("MARIA DAS DORES", 50) + S("PREFEITA MUNICIPAL", 30)
        + Z("123456", 20) + S("SSP/PA", 20) + "09031980" + endereco.left(50) + S(QStringLiteral("NAZARÉ"), 20)
        + S(QStringLiteral("BELÉM"), 20) + Z("6601000", 8) + "PA" + Z("9132221", 10) + Z("913241", 10)
        + Z("98888", 10) + S("maria@belem.pa.gov.br", 100) + QString(788, QLatin1Char(' ')) + "*";
    // Checks the expected text itself first, so that a wrong width in the test isn't mistaken for
    // a fault in the record.
    QCOMPARE(esperada.size(), 1200);
    QCOMPARE(linhas[0], esperada);
    // The data has accented letters, so this size also shows a single-byte encoding; in UTF-8 each
    // of them would add a byte.
    QCOMPARE(bytes.size(), 1202);   // one byte per character, CR LF
    QVERIFY(t->g.CdsLog().isEmpty());
    QCOMPARE(t->g.saida().sequencia(), 2);
    QCOMPARE(t->obs.comPrefixo(QStringLiteral("fechada:")), QStringList{"fechada:" + Titulo + ":1:1"});
}

// Missing data is written as zeros or blanks; an empty state is logged and
// the line written anyway.
void TstRegistro010::dadosAusentes()
{
    // JOAO has null in every column not named here, his state among them, while ANA's state is an
    // empty string. Both cases must be treated alike.
    const QString sql = QStringLiteral(
        "UPDATE TABEMPRESA SET CODAUDESP = NULL WHERE EMPRESA = 1;\n"
        "INSERT INTO TCMPA_CARGOS (CODIGO, TIPO, NOME) VALUES (5, 2, 'JOAO SEM DADOS');\n")
        + cargo(6, 1, QStringLiteral("ANA"), QStringLiteral("''"))
        + relacao(5, QStringLiteral("2015-01-01"), QStringLiteral("2015-03-01"), 401, 1)
        + relacao(6, QStringLiteral("2015-01-01"), QStringLiteral("2015-03-01"), 401, 1);

    const QStringList linhas = gera(sql, QStringLiteral("401 - 1º QUADRIMESTRE"), QStringLiteral("1"));
    QCOMPARE(linhas.size(), 2);
    // Officers first: ANA (kind 1), then JOAO (kind 2).
    const QString joao = QStringLiteral("010") + Z("3", 10) + " " + "1" + Z("", 10) + Z("", 11) + "01012015"
        + "30042015" + "2" + S("JOAO SEM DADOS", 50) + S("", 30) + Z("", 20) + S("", 20) + "30121899"
        + S("", 50) + S("", 20) + S("", 20) + Z("", 8) + "  " + Z("", 10) + Z("", 10) + Z("", 10) + S("", 100)
        + QString(788, QLatin1Char(' ')) + "*";
    // JOAO was inserted first and has the lower code, yet comes second, so the order can only come
    // from the kind. His null issue date is written as 30121899, not as blanks or zeros.
    QCOMPARE(linhas[1], joao);
    QCOMPARE(linhas[0].mid(279, 2), QStringLiteral("  "));
    QCOMPARE(linhas[0].size(), 1200);

    QCOMPARE(t->g.CdsLog().size(), 2);
    const QString descricao = QStringLiteral("UF do Endereço do Contador/Ordenador não pode ser vazia (Ordenador/Contador: ");
    QCOMPARE(t->g.CdsLog()[0].ARQUIVO, QStringLiteral("Ordenador/Contador"));
    QCOMPARE(t->g.CdsLog()[0].DESCRICAO, descricao + "ANA!!!");
    QCOMPARE(t->g.CdsLog()[0].RESOLVER, QStringLiteral("Informe a UF do endereço de ANA em Parâmetros > Cargos."));
    QCOMPARE(t->g.CdsLog()[0].REGISTRO, 2);
    QCOMPARE(t->g.CdsLog()[1].DESCRICAO, descricao + "JOAO SEM DADOS!!!");
    QCOMPARE(t->g.CdsLog()[1].REGISTRO, 3);
    // The count is the number of lines; the block is marked with errors.
    QCOMPARE(t->obs.comPrefixo(QStringLiteral("fechada:")), QStringList{"fechada:" + Titulo + ":2:0"});
}

// Which relations become lines. One signatory, one relation.
void TstRegistro010::selecao_data()
{
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<int>("quadr");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<QString>("entidade");
    QTest::addColumn<QString>("datas");     // positions 37-52, empty = no line

    const QString q2 = QStringLiteral("402 - 2º QUADRIMESTRE");
    const QString loa = QStringLiteral("901 - LOA");
    const QString q2datas = QStringLiteral("0105201531082015");
    // Either end of the relation falling within 1 May to 31 August is enough, and the limits
    // count: this one starts on the last day, the next ends on the first.
    QTest::newRow("inicio no periodo") << "2015-08-31" << "2016-12-31" << 402 << 1 << q2 << "1" << q2datas;
    QTest::newRow("fim no periodo") << "2014-01-01" << "2015-05-01" << 402 << 1 << q2 << "1" << q2datas;
    // A relation that covers the whole period has neither date inside it, from 30 April to 1
    // September, and gives no line.
    QTest::newRow("datas envolvem o periodo") << "2015-04-30" << "2015-09-01" << 402 << 1 << q2 << "1" << "";
    QTest::newRow("antes do periodo") << "2015-01-01" << "2015-04-30" << 402 << 1 << q2 << "1" << "";
    // The dates fit, but the relation was registered for 401, and the period code must match too.
    QTest::newRow("outro tipo de periodo") << "2015-05-01" << "2015-08-31" << 401 << 1 << q2 << "1" << "";
    QTest::newRow("outra entidade") << "2015-05-01" << "2015-08-31" << 402 << 2 << q2 << "1" << "";
    QTest::newRow("todas as entidades") << "2015-05-01" << "2015-08-31" << 402 << 2 << q2 << "0" << q2datas;
    // Outside the LOA an entity needs allocation lines in DESDIS; entity 3 has only DESORC rows,
    // so its relation is left out.
    QTest::newRow("entidade sem dotacao") << "2015-05-01" << "2015-08-31" << 402 << 3 << q2 << "3" << "";
    // Period 999 spans the whole year, so the line runs from 1 January to 31 December even though
    // the relation lasts one day.
    QTest::newRow("balanco") << "2015-12-31" << "2015-12-31" << 999 << 1 << "999 - BALANÇO GERAL" << "1"
                             << "0101201531122015";
    // For 901 only the period code and the entity select. Dates in 2010 still give a line, which
    // carries January to April of 2015.
    QTest::newRow("LOA ignora as datas") << "2010-01-01" << "2010-12-31" << 901 << 1 << loa << "1"
                                         << "0101201530042015";
    // The counterpart of the row without allocation: for the LOA, budget lines in DESORC are
    // enough.
    QTest::newRow("LOA entidade so com orcamento") << "2010-01-01" << "2010-12-31" << 901 << 3 << loa << "3"
                                                   << "0101201530042015";
    // Dates that would suit the LOA's own range don't make up for a relation registered as 401.
    QTest::newRow("LOA outro tipo de periodo") << "2015-01-01" << "2015-04-30" << 401 << 1 << loa << "1" << "";
}

void TstRegistro010::selecao()
{
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(int, quadr);
    QFETCH(int, empresa);
    QFETCH(QString, periodo);
    QFETCH(QString, entidade);
    QFETCH(QString, datas);

    const QStringList linhas = gera(cargo(1, 1, QStringLiteral("ANA")) + relacao(1, inicio, fim, quadr, empresa),
                                    periodo, entidade);
    if (datas.isEmpty()) {
        // With nothing selected the block is still closed, with zero lines and its own result, and
        // the counter stays at record 000's 1.
        QVERIFY(linhas.isEmpty());
        QCOMPARE(t->g.saida().sequencia(), 1);
        QCOMPARE(t->obs.comPrefixo(QStringLiteral("fechada:")),
                 QStringList{"fechada:" + Titulo + ":0:" + QString::number(SemRegistros)});
    } else {
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas[0].mid(36, 16), datas);
        QCOMPARE(t->g.saida().sequencia(), 2);
    }
}

// Officers before accountants; identical relations give one line, relations
// that differ in their dates alone give one line each.
void TstRegistro010::ordemERepeticoes()
{
    // The accountant has the lower code and is inserted first, so neither order could put the
    // officer on top by chance.
    const QString sql = cargo(1, 2, QStringLiteral("CONTADOR")) + cargo(2, 1, QStringLiteral("ORDENADOR"))
        + relacao(1, QStringLiteral("2015-05-01"), QStringLiteral("2015-06-01"), 402, 1)
        + relacao(1, QStringLiteral("2015-05-01"), QStringLiteral("2015-06-01"), 402, 1)
        + relacao(2, QStringLiteral("2015-05-01"), QStringLiteral("2015-06-01"), 402, 1)
        + relacao(2, QStringLiteral("2015-07-01"), QStringLiteral("2015-08-01"), 402, 1);

    const QStringList linhas = gera(sql, QStringLiteral("402 - 2º QUADRIMESTRE"), QStringLiteral("1"));
    // Four relations give three lines: the accountant's two are identical and merge, the officer's
    // two differ in dates and stay apart.
    QCOMPARE(linhas.size(), 3);
    QCOMPARE(linhas[0].mid(3, 10), QStringLiteral("0000000002"));
    QCOMPARE(linhas[1].mid(3, 10), QStringLiteral("0000000003"));
    QCOMPARE(linhas[2].mid(3, 10), QStringLiteral("0000000004"));
    QCOMPARE(linhas[0].mid(52, 10), QStringLiteral("1ORDENADOR"));
    // The officer's two lines are equal after the line number, because the relations' own dates
    // aren't written. Repetition is therefore judged on the relation, not on the finished line.
    QCOMPARE(linhas[1].mid(13), linhas[0].mid(13));
    QCOMPARE(linhas[2].mid(52, 9), QStringLiteral("2CONTADOR"));
    QCOMPARE(t->g.saida().sequencia(), 4);
    QCOMPARE(t->obs.comPrefixo(QStringLiteral("fechada:")), QStringList{"fechada:" + Titulo + ":3:1"});
}

void TstRegistro010::esfera_data()
{
    QTest::addColumn<QString>("entidade");
    QTest::addColumn<QString>("esperado");   // position 15 of every line

    // With all entities, BIA's line has 1 although her entity is of kind 2. The two characters
    // also check that there are two lines.
    QTest::newRow("todas: sempre 1") << "0" << "11";
    QTest::newRow("entidade de tipo 2") << "2" << "2";
    QTest::newRow("entidade de tipo 1") << "1" << "1";
}

void TstRegistro010::esfera()
{
    QFETCH(QString, entidade);
    QFETCH(QString, esperado);

    // One signatory in each entity, so choosing an entity leaves one line and choosing all leaves
    // both.
    const QString sql = cargo(1, 1, QStringLiteral("ANA")) + cargo(2, 2, QStringLiteral("BIA"))
        + relacao(1, QStringLiteral("2015-05-01"), QStringLiteral("2015-06-01"), 402, 1)
        + relacao(2, QStringLiteral("2015-05-01"), QStringLiteral("2015-06-01"), 402, 2);
    const QStringList linhas = gera(sql, QStringLiteral("402 - 2º QUADRIMESTRE"), entidade);
    QString obtido;
    // Index 14 is position 15. Joining one character per line compares the values and the number
    // of lines at once.
    for (const QString &l : linhas)
        obtido += l.mid(14, 1);
    QCOMPARE(obtido, esperado);
}

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TstRegistro010)
#include "tst_registro010.moc"
