// The record layouts: each of the five tables covers 1..1200 once, starts
// with the record type and ends in "*"; the check finds a broken table; a
// finished line is cut and judged field by field.

#include "config/Erro.h"
#include "generator/LayoutRegistro.h"

#include <QtTest>

// Qt Test runs each slot that has a matching `_data` function once per row, and QFETCH picks the
// row's values by column name, so names and types must agree on both sides. The slots share no
// state and can run in any order. Real tables are reached by record type, checked for structure,
// then used to build an empty line whose pieces go back through `corta` and `conforme`. Broken
// tables are made by hand in a small array, and the last two tests judge text the test itself
// supplies.
class TstLayouts : public QObject {
    Q_OBJECT

private slots:
    // Every record, with a few of its fields pinned by position, width and
    // format (from the court's layout, not from the tables).
    void tabelaCobreALinha_data()
    {
        QTest::addColumn<QString>("tipo");
        // The count includes entries without a field number of their own, so it can exceed the
        // highest numbered field.
        QTest::addColumn<int>("campos");            // entries in the table
        QTest::addColumn<QStringList>("amostras");  // "numero inicio tamanho formato"
        // Starts count from 1: "2 4 10 I" is field 2 in columns 4 to 13, and "10 36 8 D" fills 36
        // to 43, right before field 11 at 44.
        QTest::newRow("000") << "000" << 13 << QStringList{"2 4 10 I", "8 24 9 S", "9 33 3 I", "10 36 8 D", "11 44 20 I"};
        QTest::newRow("010") << "010" << 25
                             << QStringList{"6 26 11 I", "9 53 1 S", "14 174 8 D", "19 280 2 S", "23 312 100 S"};
        QTest::newRow("020") << "020" << 9 << QStringList{"4 15 1 I", "6 26 10 I", "7 36 60 S"};
        QTest::newRow("100") << "100" << 65
                             << QStringList{"6 26 10 I", "7 36 8 D", "13 365 15 V", "21 502 4 I", "23 506 100 S",
                                            "47 899 8 D", "55 974 15 V", "64 1058 10 S"};
        QTest::newRow("999") << "999" << 4 << QStringList{"2 4 10 I"};
    }
    void tabelaCobreALinha()
    {
        QFETCH(QString, tipo);
        QFETCH(int, campos);
        QFETCH(QStringList, amostras);
        const LayoutRegistro *l = LayoutRegistro::doTipo(tipo);
        // Stops the row here on an unknown type, before the pointer is used below.
        QVERIFY(l);
        QCOMPARE(l->tipo(), tipo);
        QCOMPARE(l->problemas(), QStringList());
        QCOMPARE(int(l->campos().size()), campos);
        for (const QString &a : amostras) {
            const QStringList p = a.split(QLatin1Char(' '));
            // The lookup goes by field number, not by position in the table.
            const CampoRegistro &c = l->campo(p[0].toInt());
            QCOMPARE(QString::number(c.inicio), p[1]);
            QCOMPARE(QString::number(c.tamanho), p[2]);
            QCOMPARE(QString(QLatin1Char(c.formato)), p[3]);
        }
        // An empty line is the type, the empty values, the blanks and "*".
        const QString vazia = LinhaRegistro(*l).monta();
        // The length comes first because `at(1199)` needs a line of 1200 characters; a failed
        // comparison leaves the function.
        QCOMPARE(vazia.size(), 1200);
        QCOMPARE(vazia.left(3), tipo);
        QCOMPARE(vazia.at(1199), QLatin1Char('*'));
        // The default of each field must itself be valid: a date left at eight spaces, for
        // instance, would fail here.
        for (const CampoRegistro &c : l->campos())
            QVERIFY2(LayoutRegistro::conforme(c, LayoutRegistro::corta(vazia, c)), qPrintable(c.rotulo()));
    }

    void tiposDesconhecidos()
    {
        QCOMPARE(LayoutRegistro::todos().size(), size_t(5));
        QVERIFY(!LayoutRegistro::doTipo(u"001"));
        QVERIFY(!LayoutRegistro::doTipo(u""));
        // Record 999 has four entries, yet asking for 3 throws: the entry count doesn't say which
        // numbers exist.
        QVERIFY_THROWS_EXCEPTION(Erro, LayoutRegistro::r999().campo(3));
        QVERIFY_THROWS_EXCEPTION(Erro, LinhaRegistro(LayoutRegistro::r020()).valor(8, QStringLiteral("x")));
    }

    // The check of a table finds each kind of fault.
    void tabelaComDefeito_data()
    {
        QTest::addColumn<int>("defeito");
        QTest::addColumn<QString>("trecho");
        // Type and sequence end at column 13, so the third entry is expected at 14.
        QTest::newRow("lacuna") << 0 << "começa em 16, esperado 14";
        QTest::newRow("sobreposição") << 1 << "começa em 10, esperado 14";
        QTest::newRow("formato") << 2 << "formato desconhecido";
        QTest::newRow("número repetido") << 3 << "campo 2 repetido";
        QTest::newRow("sem asterisco") << 4 << "não termina em \"*\"";
        QTest::newRow("curta") << 5 << "terminam em 1199";
        QTest::newRow("texto fixo largo") << 6 << "texto fixo maior";
    }
    void tabelaComDefeito()
    {
        QFETCH(int, defeito);
        QFETCH(QString, trecho);
        // A minimal sound table: 3 + 10 + 1186 + 1 = 1200. The number 0 appears twice without
        // being a fault, so it doesn't count as repeated.
        CampoRegistro c[] = {
            {1, "Tipo", 1, 3, 'I', "999"},
            {2, "Sequência", 4, 10, 'I', nullptr},
            {0, "Brancos", 14, 1186, 'S', ""},
            {0, "Fim", 1200, 1, 'S', "*"},
        };
        // The untouched table must pass first, so that what is found later comes from the one
        // change made below.
        QCOMPARE(LayoutRegistro("999", c).problemas(), QStringList());
        switch (defeito) {
        // Start and width move together (16 + 1184 = 1200), so the last entry still follows
        // directly and only the gap before column 16 remains. The overlap case keeps the same sum
        // with 10 + 1190.
        case 0: c[2].inicio = 16; c[2].tamanho = 1184; break;
        case 1: c[2].inicio = 10; c[2].tamanho = 1190; break;
        case 2: c[1].formato = 'X'; break;
        case 3: c[2].numero = 2; break;
        case 4: c[3].fixo = "#"; break;
        // The blanks end at 1198 and the last entry sits at 1199, so the entries stay contiguous
        // and only the total is short.
        case 5: c[2].tamanho = 1185; c[3].inicio = 1199; break;
        case 6: c[0].fixo = "9999"; break;
        }
        // The layout is built again after the change, so the check sees the altered entries.
        const QStringList p = LayoutRegistro("999", c).problemas();
        QVERIFY2(!p.isEmpty() && p.join(u'\n').contains(trecho), qPrintable(p.join(u'\n')));
    }

    // A finished record 000, cut field by field.
    void cortaLinhaPronta()
    {
        // The literal holds the first 63 columns; 1136 spaces and the "*" bring it to 1200.
        // Changing its length means adjusting the padding.
        const QString linha = QStringLiteral("0000000000001 20151232 BAL2008014020501201600000000000000123456")
            + QString(1136, QLatin1Char(' ')) + QLatin1Char('*');
        const LayoutRegistro &l = LayoutRegistro::r000();
        QCOMPARE(l.texto(linha, 4), QStringLiteral("2015"));
        QCOMPARE(l.texto(linha, 8), QStringLiteral("BAL200801"));
        QCOMPARE(l.texto(linha, 10), QStringLiteral("05012016"));
        QCOMPARE(l.campo(10).rotulo(), QStringLiteral("10 - Data de geração"));
        for (const CampoRegistro &c : l.campos())
            QVERIFY2(LayoutRegistro::conforme(c, LayoutRegistro::corta(linha, c)), qPrintable(c.rotulo()));
        // A line cut short gives short fields, which do not conform.
        QCOMPARE(LayoutRegistro::corta(linha.left(40), l.campo(10)), QStringView(u"05012"));
        // Columns 36 to 40 give five characters where the field needs eight, so the width alone
        // rejects it.
        QVERIFY(!LayoutRegistro::conforme(l.campo(10), LayoutRegistro::corta(linha.left(40), l.campo(10))));
    }

    void conforme_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("bom");
        QTest::newRow("I com letra") << "100" << 8 << "40A1" << false;
        QTest::newRow("I com branco") << "100" << 8 << " 401" << false;
        QTest::newRow("V só dígitos") << "100" << 13 << "000000000123450" << true;
        QTest::newRow("V com sinal") << "100" << 13 << "-00000000123450" << false;
        // Eight zeros pass although they are no calendar date, while eight spaces don't.
        QTest::newRow("D zeros") << "100" << 7 << "00000000" << true;
        // The day is checked against the year: 2016 has a 29 February, 2015 doesn't.
        QTest::newRow("D 29/02 bissexto") << "100" << 7 << "29022016" << true;
        QTest::newRow("D 29/02 comum") << "100" << 7 << "29022015" << false;
        QTest::newRow("D brancos") << "100" << 7 << "        " << false;
        QTest::newRow("S qualquer") << "100" << 10 << "X" << true;
        QTest::newRow("fixo certo") << "000" << 8 << "BAL200801" << true;
        // Same width and kind of characters as the row above; a fixed field must match its text
        // exactly.
        QTest::newRow("fixo errado") << "000" << 8 << "BAL200802" << false;
        QTest::newRow("brancos com texto") << "000" << 3 << "x" << false;
        // Field 4 of record 020 is one column wide, so two valid digits still fail.
        QTest::newRow("largura errada") << "020" << 4 << "12" << false;
    }
    void conforme()
    {
        QFETCH(QString, tipo);
        QFETCH(int, campo);
        QFETCH(QString, texto);
        QFETCH(bool, bom);
        // The result of `doTipo` is used without a null check, so each row must name an existing
        // record type and field.
        QCOMPARE(LayoutRegistro::conforme(LayoutRegistro::doTipo(tipo)->campo(campo), texto), bom);
    }
};

// Supplies `main` with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TstLayouts)
#include "tst_layouts.moc"
