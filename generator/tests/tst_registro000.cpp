// Records 000 and 999: the byte image of the line written to the file.
#include "GeradorTeste.h"

#include <QtTest>
#include <memory>

// Writes records 000 and 999 on a small test database and compares the bytes with a literal
// 1202-byte image, CR LF included. Each data row gets a new fixture from init(), with the date
// pinned, and loses it in cleanup(). For record 000 the order is preparaCliente() for the client's
// rows, Descreve() for the run, then the write inside grava(); record 999 needs only the line
// counter set beforehand. The log and the observer's "fechada:" entries are then checked, so a
// correct line with a wrong outcome still fails.
class TstRegistro000 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void registro000_data();
    void registro000();
    void municipioAusente();
    void registro999_data();
    void registro999();

private:
    void preparaCliente(const QString &codMunic, const QString &tipoCliente);

    std::unique_ptr<GeradorTeste> t;
};

void TstRegistro000::init()
{
    // QtTest calls init() before every data row, so rows inserted, lines counted and errors logged
    // by one row can't reach the next.
    t = std::make_unique<GeradorTeste>(2015);
    QVERIFY2(t->ok(), qPrintable(t->erro()));
    // The date goes into both the line and the log entries. Pinning it to 5 January 2016 is what
    // lets the expected text carry a literal 05012016.
    t->g.saida().DefineHoje(QDate(2016, 1, 5));
}

void TstRegistro000::cleanup()
{
    // Destroys the fixture before the next init(). Assigning there without this reset would build
    // the new fixture while the old one was still alive.
    t.reset();
}

// The client (CADCLI) is entity 1; entity 7, of another kind, is the one the
// run is for, so that the kind written can only come from the client's.
void TstRegistro000::preparaCliente(const QString &codMunic, const QString &tipoCliente)
{
    // The code is spliced in unquoted, so a caller can pass NULL as well as digits.
    QString sql = QStringLiteral("UPDATE CADCLI SET MEXER = '2015', EMPRESA = 1, COD_MUNIC = %1;\n"
                                 "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (7, 'CAMARA', 1);\n")
                      .arg(codMunic);
    // An empty kind skips the insert and leaves the client pointing at an entity that has no row.
    if (!tipoCliente.isEmpty())
        sql += QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', %1);\n")
                   .arg(tipoCliente);
    t->banco.executa(sql);
}

void TstRegistro000::registro000_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<bool>("retificadora");
    QTest::addColumn<QString>("codMunic");
    QTest::addColumn<QString>("tipoCliente");   // empty: the client's entity is not in TABEMPRESA
    // Expected as digits only, padded with zeros to 20. In the long case the first 20 characters
    // are 12/345-6789012345678, which leave 18 digits and so two leading zeros.
    QTest::addColumn<QString>("declaracao");
    QTest::addColumn<QString>("inicio");        // positions 1 to 63

    const QString p402 = QStringLiteral("402 - 2º QUADRIMESTRE");
    // The pieces that vary, from the left: line number 0000000001, year 2015, municipality 123,
    // kind 2, period 402, date 05012016 and the declaration's 123456 behind 14 zeros.
    QTest::newRow("exemplo") << p402 << false << "123" << "2" << "12/345-6"
                             << "0000000000001 20151232 BAL2008014020501201600000000000000123456";
    // A rectifying run writes 998 where the period code 402 would stand; nothing else in the line
    // changes.
    QTest::newRow("retificadora") << p402 << true << "123" << "2" << "12/345-6"
                                  << "0000000000001 20151232 BAL2008019980501201600000000000000123456";
    // 1234 keeps its leftmost three digits, so the image equals that of the first row; only the
    // log tells them apart.
    QTest::newRow("municipio com quatro digitos") << p402 << false << "1234" << "2" << "12/345-6"
                                                  << "0000000000001 20151232 BAL2008014020501201600000000000000123456";
    QTest::newRow("declaracao vazia") << p402 << false << "123" << "2" << ""
                                      << "0000000000001 20151232 BAL2008014020501201600000000000000000000";
    // Only the first 20 characters typed count, punctuation included.
    QTest::newRow("declaracao longa") << p402 << false << "123" << "2" << "12/345-6789012345678901234"
                                      << "0000000000001 20151232 BAL2008014020501201600123456789012345678";
    QTest::newRow("cliente de outro tipo") << p402 << false << "123" << "1" << "12/345-6"
                                           << "0000000000001 20151231 BAL2008014020501201600000000000000123456";
    QTest::newRow("cliente sem entidade") << p402 << false << "123" << "" << "12/345-6"
                                          << "0000000000001 20151231 BAL2008014020501201600000000000000123456";
    // A short municipality code is padded on the left: 45 becomes 045.
    QTest::newRow("LOA") << QStringLiteral("901 - LOA") << false << "45" << "2" << "7"
                         << "0000000000001 20150452 BAL2008019010501201600000000000000000007";
}

void TstRegistro000::registro000()
{
    QFETCH(QString, periodo);
    QFETCH(bool, retificadora);
    QFETCH(QString, codMunic);
    QFETCH(QString, tipoCliente);
    QFETCH(QString, declaracao);
    QFETCH(QString, inicio);

    preparaCliente(codMunic, tipoCliente);
    t->g.Descreve(DescricaoExecucao(periodo.left(3), 7, 2015, {}, retificadora, declaracao));

    const QByteArray bytes = t->grava([&] { Registro_000(t->g.descricao(), t->dm, t->g.saida()); });
    // 63 characters of data, 1136 blanks and the asterisk make 1200, and CR LF brings the total to
    // 1202. Latin-1 gives one byte per character.
    const QByteArray esperado = inicio.toLatin1() + QByteArray(1136, ' ') + "*\r\n";
    QCOMPARE(bytes.size(), 1202);
    QCOMPARE(bytes, esperado);
    QCOMPARE(t->g.saida().sequencia(), 1);
    // A code wider than its field is cut as the layout says, and the cut logged.
    if (codMunic.size() > 3) {
        QCOMPARE(t->g.CdsLog().size(), 1);
        QVERIFY2(t->g.CdsLog()[0].DESCRICAO.contains(QStringLiteral("o valor %1 tem mais dígitos").arg(codMunic)),
                 qPrintable(t->g.CdsLog()[0].DESCRICAO));
    } else {
        QVERIFY(t->g.CdsLog().isEmpty());
    }
    // The entry holds the block's title, its number of lines and its result. A cut code changes
    // the result, not the count of 1.
    QCOMPARE(t->obs.comPrefixo(QStringLiteral("fechada:")),
             QStringList{QStringLiteral("fechada:000 - Identificação das Informações:1:%1")
                             .arg(int(codMunic.size() > 3 ? ComErros : Sucesso))});
}

void TstRegistro000::municipioAusente()
{
    preparaCliente(QStringLiteral("NULL"), QStringLiteral("2"));
    t->g.Descreve(DescricaoExecucao(u"401", 0, 2015));

    const QByteArray bytes = t->grava([&] { Registro_000(t->g.descricao(), t->dm, t->g.saida()); });
    QCOMPARE(bytes.size(), 1202);
    QCOMPARE(bytes.mid(18, 3), QByteArray("000"));   // positions 19-21, the line is written anyway
    QCOMPARE(t->g.CdsLog().size(), 1);
    const EntradaLog &e = t->g.CdsLog().first();
    QCOMPARE(e.ARQUIVO, QStringLiteral("000 - Identificação das Informações"));
    QCOMPARE(e.REGISTRO, 1);
    QCOMPARE(e.DESCRICAO, QStringLiteral("Codigo do Municipio não Encontrado"));
    QCOMPARE(e.RESOLVER, QStringLiteral("Informe o código do município no TCM em Parâmetros > Cód.Municipio."));
    // The log entry takes the pinned date, not the clock's.
    QCOMPARE(e.DATA, QDate(2016, 1, 5));
    QVERIFY(t->g.saida().comErros());
    QCOMPARE(t->obs.comPrefixo(QStringLiteral("fechada:")),
             QStringList{QStringLiteral("fechada:000 - Identificação das Informações:1:0")});
}

void TstRegistro000::registro999_data()
{
    QTest::addColumn<int>("linhasAntes");
    QTest::addColumn<QByteArray>("numero");
    QTest::newRow("arquivo so com 000") << 1 << QByteArray("0000000002");
    QTest::newRow("000, 40 linhas e 999") << 41 << QByteArray("0000000042");
    // The counter starts one short of a number that fills all ten digits, so no padding is left to
    // hide a lost digit.
    QTest::newRow("numero de 10 digitos") << 1234567889 << QByteArray("1234567890");
}

void TstRegistro000::registro999()
{
    QFETCH(int, linhasAntes);
    QFETCH(QByteArray, numero);
    // Stands in for the lines already written; record 999 takes the next number, so 41 gives 42.
    t->g.saida().continuaLinhas(linhasAntes);
    const QByteArray bytes = t->grava([&] { Registro_999(t->g.saida()); });
    QCOMPARE(bytes, "999" + numero + QByteArray(1186, ' ') + "*\r\n");
    QCOMPARE(t->obs.comPrefixo(QStringLiteral("fechada:")),
             QStringList{QStringLiteral("fechada:999 - Indicador de Fim de Arquivo:1:1")});
}

QTEST_GUILESS_MAIN(TstRegistro000)
#include "tst_registro000.moc"
