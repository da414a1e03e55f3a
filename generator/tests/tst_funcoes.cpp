/*
 * Checks how single values become fixed-width text, which values are refused, and how the small
 * text and column helpers behave. The tests are data driven: a _data slot fills a table, and Qt
 * Test runs the slot of the same name once per row, fetching the cells by column name. Accepted
 * values go through both forms of FormataCampo, the returning and the appending one, so the two
 * cannot drift apart; refused values are matched on the exact message. The cases share no state
 * and need no database.
 */
#include "config/Erro.h"
#include "data/Dataset.h"
#include "generator/Funcoes.h"

#include <QtTest>

// Field formatting of the period file: one table of (type, value, width) ->
// text, the conversion errors, and the small text helpers.
class TstFuncoes : public QObject {
    Q_OBJECT

private slots:
    void formataCampo_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<QString>("esperado");

        // An empty date gives eight zeros whatever the width, so even width 3 yields eight
        // characters.
        QTest::newRow("D vazio") << "D" << "" << 8 << "00000000";
        QTest::newRow("D largura ignorada") << "D" << "" << 3 << "00000000";
        QTest::newRow("D") << "D" << "05/01/2015" << 8 << "05012015";
        QTest::newRow("d minúsculo") << "d" << "31/12/2015" << 8 << "31122015";
        QTest::newRow("D um dígito") << "D" << "5/1/2015" << 8 << "05012015";
        QTest::newRow("D 29/02 bissexto") << "D" << "29/02/2016" << 8 << "29022016";

        // The expected texts fit this order: round to two decimals, cut the text with its sign and
        // point to the width, then drop both marks and fill with zeros on the left. At width 6,
        // -1234.5 is "-1234.50", is cut to "-1234." and ends as "001234"; at width 8 nothing is
        // lost and "00123450" comes out.
        QTest::newRow("V vazio") << "V" << "" << 5 << "00000";
        QTest::newRow("V brancos") << "V" << "   " << 3 << "000";
        QTest::newRow("V vírgula") << "V" << "1234,5" << 16 << "0000000000123450";
        QTest::newRow("V ponto") << "V" << "1234.50" << 16 << "0000000000123450";
        QTest::newRow("V negativo perde o sinal") << "V" << "-1234,5" << 16 << "0000000000123450";
        // Exact halves of a cent go to the even cent, so 0,125 ends in 12 and 0,135 in 14.
        QTest::newRow("V meio centavo par") << "V" << "0,125" << 5 << "00012";
        QTest::newRow("V meio centavo ímpar") << "V" << "0,135" << 5 << "00014";
        QTest::newRow("V 1.005 exato") << "V" << "1.005" << 5 << "00100";
        QTest::newRow("V acima do meio") << "V" << "0.1251" << 5 << "00013";
        // Rounding goes first to four decimals, then to cents. 0.12506 becomes 0.1251, which is
        // past the half cent, and gives 13; 0.12505 is a tie that falls to the even 0.1250 and
        // then to 0.12.
        QTest::newRow("V quatro casas antes") << "V" << "0.12506" << 5 << "00013";
        QTest::newRow("V quinta casa no meio") << "V" << "0.12505" << 5 << "00012";
        QTest::newRow("V corte leva centavos") << "V" << "123456,78" << 6 << "123456";
        QTest::newRow("V corte com sinal") << "V" << "-1234.5" << 6 << "001234";
        QTest::newRow("V largura exata") << "V" << "-1234.5" << 8 << "00123450";
        QTest::newRow("V grande") << "V" << "1234567890123.45" << 16 << "0123456789012345";
        QTest::newRow("V brancos em volta") << "V" << " 12,3 " << 6 << "001230";
        QTest::newRow("V negativo arredonda a zero") << "V" << "-0.001" << 4 << "0000";
        QTest::newRow("V largura zero") << "V" << "12" << 0 << "";
        // Amounts of up to 30 digits before the point: carries through nines
        // of the fourth decimal and of the cents, into a new digit.
        QTest::newRow("V noves com meio centavo") << "V" << "9999,995" << 8 << "01000000";
        QTest::newRow("V só decimais") << "V" << ",5" << 4 << "0050";
        QTest::newRow("V trinta dígitos") << "V" << "999999999999999999999999999999,99" << 40 << "0000000099999999999999999999999999999999";
        // The tie after an odd 9 rounds up and carries through every digit, leaving a 1 and 32
        // zeros. The result may thus have 31 digits before the point, although an input may not.
        QTest::newRow("V trinta dígitos sobem um") << "V" << "999999999999999999999999999999,99995" << 40 << "0000000100000000000000000000000000000000";

        // Text is filled and cut on the right, while blanks at its start stay because they are
        // part of the value.
        QTest::newRow("S") << "S" << "ABC" << 5 << "ABC  ";
        QTest::newRow("S corta") << "S" << "ABCDEFG" << 5 << "ABCDE";
        QTest::newRow("S vazio") << "S" << "" << 3 << "   ";
        QTest::newRow("S mantém acentos e brancos") << "s" << " AÇÃO" << 6 << " AÇÃO ";
        QTest::newRow("S largura zero") << "S" << "ABC" << 0 << "";

        // Punctuation is dropped before the width is applied. With too many digits the leading
        // ones are kept, so 12345678901 at width 10 loses its final 1.
        QTest::newRow("I só dígitos") << "I" << "12.345-6" << 10 << "0000123456";
        QTest::newRow("I corta o último") << "I" << "12345678901" << 10 << "1234567890";
        QTest::newRow("I brancos") << "I" << "  " << 4 << "0000";
        QTest::newRow("I sem dígitos") << "I" << "ABC" << 3 << "000";
        QTest::newRow("I largura zero") << "i" << "123" << 0 << "";
    }

    void formataCampo()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, valor);
        QFETCH(int, tamanho);
        QFETCH(QString, esperado);
        QCOMPARE(FormataCampo(tipo.at(0), valor, tamanho), esperado);
        // The appending form writes the same text after what is there.
        QString linha = QStringLiteral("100");
        FormataCampo(linha, tipo.at(0), valor, tamanho);
        QCOMPARE(linha, QStringLiteral("100") + esperado);
    }

    void errosDeConversao_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("D brancos") << "D" << "  " << "'  ' não é uma data válida";
        QTest::newRow("D dia 32") << "D" << "32/01/2015" << "'32/01/2015' não é uma data válida";
        QTest::newRow("D 29/02 comum") << "D" << "29/02/2015" << "'29/02/2015' não é uma data válida";
        QTest::newRow("D ISO") << "D" << "2015-01-05" << "'2015-01-05' não é uma data válida";
        QTest::newRow("D ano curto") << "D" << "05/01/15" << "'05/01/15' não é uma data válida";
        QTest::newRow("D com hora") << "D" << "05/01/2015 10:00" << "'05/01/2015 10:00' não é uma data válida";
        QTest::newRow("V letras") << "V" << "abc" << "'abc' não é um valor numérico válido";
        QTest::newRow("V dois separadores") << "V" << "1.234,5" << "'1.234,5' não é um valor numérico válido";
        QTest::newRow("V só sinal") << "V" << "-" << "'-' não é um valor numérico válido";
        QTest::newRow("V 31 dígitos") << "V" << "1000000000000000000000000000000" << "'1000000000000000000000000000000' não é um valor numérico válido";
    }

    void errosDeConversao()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        try {
            // The line after this call is reached only when nothing was thrown, so a value wrongly
            // accepted fails its row.
            FormataCampo(tipo.at(0), valor, 8);
            QFAIL("esperava ErroConversao");
        } catch (const ErroConversao &e) {
            QCOMPARE(e.mensagem(), mensagem);
        }
    }

    void auxiliares()
    {
        QCOMPARE(SoNumeros(u"12.345-6/ab7"), QStringLiteral("1234567"));
        QCOMPARE(SoNumeros(u"abc"), QString());
        // Line breaks vanish without a blank in their place, so the words on both sides are
        // joined.
        QCOMPARE(TiraEnter(u"linha 1\r\nlinha 2\nfim\r"), QStringLiteral("linha 1linha 2fim"));

        // The column name is matched without regard to case, and the dataset needs no rows for
        // that.
        Dataset t;
        t.createDataSet({{QStringLiteral("Evento"), QMetaType::QString, 4}});
        QVERIFY(ExisteCampo(t, QStringLiteral("EVENTO")));
        QVERIFY(ExisteCampo(t, QStringLiteral("evento")));
        QVERIFY(!ExisteCampo(t, QStringLiteral("HISTORICO")));
    }
};

// A core application without a display is enough. The .moc include after it is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstFuncoes)
#include "tst_funcoes.moc"
