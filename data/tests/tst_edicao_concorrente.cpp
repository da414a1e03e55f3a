// Two workstations save the same row: each has its own data module and
// connection to one database. A save writes a row only where the columns it
// changes still hold the values it read; otherwise nothing is written, the
// conflict names the fields, and the row keeps the edit over the stored
// values so a second save applies it. Columns another program writes (a
// commitment's amount) never make the save fail.

#include "BancoTeste.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "data/Dataset.h"
#include "data/TabelasEmpenho.h"

#include <QProcess>
#include <QtTest>

namespace {

const QString Empenho = QStringLiteral(
    "INSERT INTO DESPES (PKEMP, NEMPG, HISTO, VADEM, TPEM) VALUES (1, 10, 100, 1500.00, 'OR');\n"
    "INSERT INTO DESPES (PKEMP, NEMPG, HISTO, VADEM, TPEM) VALUES (2, 11, 200, 80.00, 'OR');\n");

// One workstation: its data module and the commitment table as the
// classification form reads it.
struct Estacao {
    MensagensRoteiro msg;
    TDM dm;
    Dataset despes{QStringLiteral("CdsDespes")};
    explicit Estacao(const Ambiente &amb) : dm(amb, msg)
    {
        dm.Conexao.abre();
        TabelasEmpenho::configuraDespes(despes, dm.Conexao);
        despes.open();
        despes.first();   // PKEMP 1
    }
    ~Estacao() { despes.close(); }
    void altera(const char *campo, const QVariant &valor)
    {
        despes.edit();
        despes.setValue(QLatin1String(campo), valor);
        despes.post();
    }
};

} // namespace

class TstEdicaoConcorrente : public QObject {
    Q_OBJECT

    std::unique_ptr<BancoTeste> banco;

    QVariantList linha1() const
    {
        return banco->consulta(QStringLiteral("SELECT HISTO, CAST(VADEM AS VARCHAR(20)), TPEM FROM DESPES "
                                              "WHERE PKEMP = 1")).value(0);
    }

private slots:
    void init()
    {
        banco = std::make_unique<BancoTeste>();
        QVERIFY2(banco->ok(), qPrintable(banco->erro()));
        banco->executa(Empenho);
    }
    void cleanup() { banco.reset(); }

    void duasEstacoes_data()
    {
        QTest::addColumn<QString>("outra");     // what workstation B saves first
        QTest::addColumn<QString>("propria");   // what workstation A then saves
        QTest::addColumn<bool>("gravou");
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<bool>("excluida");
        QTest::addColumn<QVariantList>("depois");   // row 1 after A's first save (empty: gone)
        QTest::addColumn<QVariantList>("segunda");  // row 1 after A saves again

        const QVariantList nenhuma;
        QTest::newRow("mesmo campo")
            << "histo 22222" << "histo 11111" << false << QStringList{QStringLiteral("HISTO")} << false
            << QVariantList{22222, QStringLiteral("1500.00"), QStringLiteral("OR")}
            << QVariantList{11111, QStringLiteral("1500.00"), QStringLiteral("OR")};
        QTest::newRow("outro campo do formulário")
            << "tpem EX" << "histo 11111" << true << QStringList{} << false
            << QVariantList{11111, QStringLiteral("1500.00"), QStringLiteral("EX")} << nenhuma;
        QTest::newRow("valor escrito por outro programa")
            << "sql UPDATE DESPES SET VADEM = 999.99 WHERE PKEMP = 1" << "histo 11111" << true << QStringList{}
            << false << QVariantList{11111, QStringLiteral("999.99"), QStringLiteral("OR")} << nenhuma;
        QTest::newRow("alterado lá, excluído aqui")
            << "histo 22222" << "exclui" << false << QStringList{QStringLiteral("HISTO")} << false
            << QVariantList{22222, QStringLiteral("1500.00"), QStringLiteral("OR")} << nenhuma;
        QTest::newRow("excluído lá, alterado aqui")
            << "exclui" << "histo 11111" << false << QStringList{} << true << nenhuma << nenhuma;
    }

    void duasEstacoes()
    {
        QFETCH(QString, outra);
        QFETCH(QString, propria);
        QFETCH(bool, gravou);
        QFETCH(QStringList, campos);
        QFETCH(bool, excluida);
        QFETCH(QVariantList, depois);
        QFETCH(QVariantList, segunda);

        Estacao a(banco->ambiente());
        Estacao b(banco->ambiente());
        const auto faz = [](Estacao &e, const QString &acao) {
            if (acao == QLatin1String("exclui"))
                e.despes.remove();
            else if (acao.startsWith(QLatin1String("sql ")))
                e.dm.Conexao.executa(acao.mid(4));
            else if (acao.startsWith(QLatin1String("histo ")))
                e.altera("HISTO", acao.mid(6).toLongLong());
            else
                e.altera("TPEM", acao.mid(5));
        };
        faz(b, outra);
        if (!outra.startsWith(QLatin1String("sql ")))
            QVERIFY(b.dm.salva(b.despes));

        faz(a, propria);
        QCOMPARE(a.dm.salva(a.despes), gravou);
        QCOMPARE(linha1(), depois);
        // The other row is never touched.
        QCOMPARE(banco->valor(QStringLiteral("SELECT HISTO FROM DESPES WHERE PKEMP = 2")).toInt(), 200);
        if (gravou) {
            QVERIFY(a.despes.conflitos().isEmpty());
            QCOMPARE(a.despes.changeCount(), 0);
            return;
        }
        QCOMPARE(a.despes.conflitos().size(), 1);
        const ConflitoGravacao c = a.despes.conflitos().first();
        QCOMPARE(c.campos, campos);
        QCOMPARE(c.linhaExcluida, excluida);
        QCOMPARE(c.exclusao, propria == QLatin1String("exclui"));
        const QString texto = TextoConflito(c, [](const QString &campo) {
            return campo == QLatin1String("HISTO") ? QStringLiteral("Histórico") : QString();
        });
        QVERIFY2(texto.startsWith(QStringLiteral("Outra estação de trabalho")), qPrintable(texto));
        if (!campos.isEmpty()) {
            QVERIFY2(texto.contains(QStringLiteral("- Histórico: era 100, agora é 22222")), qPrintable(texto));
            QCOMPARE(texto.contains(QStringLiteral("você informou 11111")), !c.exclusao);
        }
        // The edit is still pending, now over the stored values.
        QCOMPARE(a.despes.changeCount(), 1);
        if (segunda.isEmpty() && !c.exclusao)
            return;
        QVERIFY(a.dm.salva(a.despes));
        QCOMPARE(linha1(), segunda);
    }

    // Without a server the other workstation may be another process on the
    // same file (the embedded engine shares it among this program's
    // processes): what it committed is seen at the save, the save writes
    // nothing over it and names the field, and a second save applies the edit.
    void outroProcessoNoMesmoArquivo()
    {
#ifndef Q_OS_UNIX
        QSKIP("o cliente do Firebird para Windows não traz o motor embutido");
#endif
        Estacao a(banco->ambiente());
        a.altera("HISTO", 11111);
        // isql with this process's environment: the same Firebird root.
        QProcess outro;
        outro.setProcessChannelMode(QProcess::MergedChannels);
        outro.start(ProgramaIsql(), {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                                     QStringLiteral("DBOZORB8"), banco->bancoContabil()});
        outro.write("UPDATE DESPES SET HISTO = 22222 WHERE PKEMP = 1;\nCOMMIT;\n");
        outro.closeWriteChannel();
        QVERIFY(outro.waitForFinished(60000));
        QVERIFY2(outro.exitCode() == 0, outro.readAll().constData());

        QVERIFY(!a.dm.salva(a.despes));
        QCOMPARE(a.despes.conflitos().size(), 1);
        QCOMPARE(a.despes.conflitos().first().campos, QStringList{QStringLiteral("HISTO")});
        QCOMPARE(linha1(), (QVariantList{22222, QStringLiteral("1500.00"), QStringLiteral("OR")}));
        QVERIFY(a.dm.salva(a.despes));
        QCOMPARE(linha1(), (QVariantList{11111, QStringLiteral("1500.00"), QStringLiteral("OR")}));
    }

    // The client's settings (CADCLI) have no key but one row: a change
    // another workstation made is told by field too, and the second save
    // writes the edit over it.
    void tabelaSemChaveDeUmaLinha()
    {
        MensagensRoteiro msg;
        TDM dm(banco->ambiente(), msg);
        dm.Conexao.abre();
        Dataset &c = dm.CdsCliente;
        c.open();
        c.edit();
        c.setValue(QStringLiteral("COD_MUNIC"), 789);
        c.post();
        banco->executa(QStringLiteral("UPDATE CADCLI SET COD_MUNIC = 456;\n"));
        QCOMPARE(banco->valor(QStringLiteral("SELECT COD_MUNIC FROM CADCLI")).toInt(), 456);
        QVERIFY(!dm.salva(c));
        QCOMPARE(c.conflitos().size(), 1);
        QCOMPARE(c.conflitos().first().campos, QStringList{QStringLiteral("COD_MUNIC")});
        QVERIFY(TextoConflito(c.conflitos().first()).contains(QStringLiteral("agora é 456 (você informou 789)")));
        QCOMPARE(banco->valor(QStringLiteral("SELECT COD_MUNIC FROM CADCLI")).toInt(), 456);
        QVERIFY(dm.salva(c));
        QCOMPARE(banco->valor(QStringLiteral("SELECT COD_MUNIC FROM CADCLI")).toInt(), 789);
        c.close();
    }
};

QTEST_GUILESS_MAIN(TstEdicaoConcorrente)
#include "tst_edicao_concorrente.moc"
