/*
 * Table-driven checks of two free functions on CPF text, one that accepts or refuses a number and
 * one that punctuates it for display. Qt Test runs each test slot once per row of its matching
 * `_data` slot.
 */
#include "generator/Cpf.h"

#include <QtTest>

// The CPF rule: eleven ASCII digits, two modulo-11 check digits, no number
// made of one repeated digit.
class TstCpf : public QObject {
    Q_OBJECT

private slots:
    void cpfValido_data()
    {
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<bool>("valido");

        QTest::newRow("válido") << "52998224725" << true;
        QTest::newRow("válido, outro") << "11144477735" << true;
        // Weights 10 down to 2 over 123456789 sum to 210, remainder 1; 11 - 1 = 10 is not a digit,
        // so the check digit is 0.
        QTest::newRow("válido, primeiro resto 1 vira 0") << "12345678909" << true;
        QTest::newRow("válido, primeiro resto 1 vira 0 (2)") << "70499962206" << true;
        QTest::newRow("válido, segundo resto 1 vira 0") << "73662585120" << true;
        // Same first ten digits as the row above: their weighted sum is 320, remainder 1, so only
        // a final 0 passes.
        QTest::newRow("resto 1 tratado como 10") << "73662585121" << false;
        QTest::newRow("primeiro dígito errado") << "52998224715" << false;
        QTest::newRow("segundo dígito errado") << "52998224726" << false;
        QTest::newRow("dígitos trocados") << "52998224752" << false;
        // Repeated digits satisfy the modulo-11 arithmetic, so they need a refusal of their own.
        QTest::newRow("zeros") << "00000000000" << false;
        QTest::newRow("uns") << "11111111111" << false;
        QTest::newRow("noves") << "99999999999" << false;
        QTest::newRow("vazio") << "" << false;
        QTest::newRow("dez dígitos") << "5299822472" << false;
        QTest::newRow("doze dígitos") << "529982247250" << false;
        QTest::newRow("com pontuação") << "529.982.247-25" << false;
        QTest::newRow("brancos em volta") << " 52998224725" << false;
        QTest::newRow("letra") << "5299822472A" << false;
        // The last character is an Arabic-Indic five: the right value, but `QChar::isDigit` would
        // accept it too.
        QTest::newRow("dígito não ASCII") << QString::fromUtf8("5299822472٥") << false;
    }

    void cpfValido()
    {
        QFETCH(QString, cpf);
        QFETCH(bool, valido);
        // The `::` is required, since the slot of the same name hides the free function.
        QCOMPARE(::cpfValido(cpf), valido);
    }

    // As a window shows it: eleven digits punctuated, anything else untouched.
    void cpfPontuado_data()
    {
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("onze dígitos") << "52998224725" << "529.982.247-25";
        // Surrounding blanks are dropped here, whereas `cpfValido` refuses them.
        QTest::newRow("brancos em volta") << " 11144477735 " << "111.444.777-35";
        QTest::newRow("já pontuado") << "529.982.247-25" << "529.982.247-25";
        QTest::newRow("dez dígitos") << "5299822472" << "5299822472";
        QTest::newRow("vazio") << "" << "";
        QTest::newRow("dígito não ASCII") << QString::fromUtf8("5299822472٥") << QString::fromUtf8("5299822472٥");
    }
    void cpfPontuado()
    {
        QFETCH(QString, cpf);
        QTEST(::cpfPontuado(cpf), "mostrado");
    }
};

QTEST_APPLESS_MAIN(TstCpf)
#include "tst_cpf.moc"
