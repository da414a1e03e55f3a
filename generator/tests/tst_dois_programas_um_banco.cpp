// Two programs on one database file, without a server. While a run of this
// program holds its period through the embedded engine, another process of
// this program is refused that period at its start, within seconds, and
// writes nothing, but generates another period at the same time (the file is
// shared); a Firebird program in its default mode, which takes the file for
// itself, is refused the file and changes nothing. The first run ends well
// in every case.

#include "DemoTeste.h"
#include "GeradorTeste.h"
#include "data/ComandoBanco.h"
#include "data/ConexaoBanco.h"
#include "data/MotorEmbutido.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool gerou(ExecucaoGeracao::Resultado r)
{
    return r == ExecucaoGeracao::Resultado::Sucesso || r == ExecucaoGeracao::Resultado::ComErros;
}

// Another process of this program, started as a user starts it: when this
// process chose the private root of the embedded engine, the other one
// chooses its own (the same folder), not the one it would inherit.
QProcessEnvironment ambientePrograma()
{
    QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
    if (!MotorEmbutido::raiz().isEmpty())
        a.remove(QStringLiteral("FIREBIRD"));
    return a;
}

// A Firebird program in its default mode: the system's root, not this
// program's.
QProcessEnvironment ambientePadrao()
{
    QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
    a.remove(QStringLiteral("FIREBIRD"));
    return a;
}

enum class Outro { MesmoPeriodo, OutroPeriodo, ModoPadrao };

} // namespace

class TstDoisProgramasUmBanco : public QObject, public DemoTeste {
    Q_OBJECT

    QString m_tcmpa;

    static OpcoesGeracao opcoes(const QString &periodo, const QString &saida)
    {
        OpcoesGeracao o;
        o.periodo = periodo;
        o.entidade = 0;   // consolidated
        o.caminho = saida + QLatin1Char('/');
        return o;
    }
    static QVariant valor(TDM &dm, const QString &sql)
    {
        ComandoBanco q(dm.Conexao, sql);
        q.executa();
        return q.proxima() ? q.valor(0) : QVariant();
    }

private slots:
    void initTestCase()
    {
#ifndef Q_OS_UNIX
        QSKIP("o cliente do Firebird para Windows não traz o motor embutido");
#endif
        if (qEnvironmentVariableIsSet("FIREBIRD"))
            QSKIP("a variável FIREBIRD escolhe a pasta do Firebird: o motor embutido fica no modo que ela diz");
        EXIGE_PROGRAMA_TCMPA(m_tcmpa);
        QVERIFY(valida());
        QByteArray relato;
        QVERIFY2(criaDemo(demo(), &relato) == 0, relato.constData());
    }

    void enquantoUmaGeracaoSeguraOPeriodo_data()
    {
        QTest::addColumn<int>("outro");
        QTest::newRow("mesmo período, outro processo do programa") << int(Outro::MesmoPeriodo);
        QTest::newRow("outro período, outro processo do programa") << int(Outro::OutroPeriodo);
        QTest::newRow("isql no modo padrão do Firebird") << int(Outro::ModoPadrao);
    }
    void enquantoUmaGeracaoSeguraOPeriodo()
    {
        QFETCH(int, outro);
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        ExecucaoNaJanela e(demo());
        const QString saidaPrimeira = pasta(QStringLiteral("primeira-%1").arg(outro));
        const QString saidaOutro = pasta(QStringLiteral("outro-%1").arg(outro));
        int codigo = -2;
        qint64 ms = -1;
        QByteArray relato;
        enquantoSeguraOPeriodo(e, [&] {
            if (Outro(outro) == Outro::ModoPadrao) {
                // Writes where the run has read, if it could open the file.
                QProcess isql;
                isql.setProcessEnvironment(ambientePadrao());
                isql.start(ProgramaIsql(), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("DBOZORB8"),
                                            banco()});
                isql.write("UPDATE CADCLI SET COD_MUNIC = COD_MUNIC + 1;\nCOMMIT;\n");
                isql.closeWriteChannel();
                codigo = isql.waitForFinished(60000) ? isql.exitCode() : -1;
                relato = isql.readAllStandardError();
            } else {
                const QString periodo = Outro(outro) == Outro::MesmoPeriodo ? QStringLiteral("402")
                                                                            : QStringLiteral("401");
                codigo = rodaPrograma(m_tcmpa, argumentos(periodo, saidaOutro), &relato, 120000, ambientePrograma());
            }
        }, &ms);
        QVariant municipioAntes;
        {
            ExecucaoNaJanela leitura(demo());
            municipioAntes = valor(leitura.dm, QStringLiteral("SELECT COD_MUNIC FROM CADCLI"));
        }
        QVERIFY(!municipioAntes.isNull());

        const auto r = e.g.Confirmar(opcoes(QStringLiteral("402"), saidaPrimeira));
        QVERIFY2(gerou(r), qPrintable(e.msgs.textos().join(QLatin1Char('|'))));
        QCOMPARE(arquivosDa(saidaPrimeira), QStringList{QStringLiteral("2QUADRIMESTRE.TXT")});
        const QString texto = QString::fromUtf8(relato);
        qInfo("%s: %lld ms, código %d", qPrintable(tag), ms, codigo);

        switch (Outro(outro)) {
        case Outro::MesmoPeriodo:
            QVERIFY2(codigo == 1, relato.constData());
            QVERIFY2(texto.contains(QStringLiteral("já está sendo gerado em outra estação")), relato.constData());
            QVERIFY2(ms < 15000, qPrintable(QStringLiteral("recusa em %1 ms").arg(ms)));
            QVERIFY(arquivosDa(saidaOutro).isEmpty());
            break;
        case Outro::OutroPeriodo:
            QVERIFY2(codigo == 0 || codigo == 3, relato.constData());
            QCOMPARE(arquivosDa(saidaOutro), QStringList{QStringLiteral("1QUADRIMESTRE.TXT")});
            QVERIFY(leBytes(QDir(saidaOutro).filePath(QStringLiteral("1QUADRIMESTRE.TXT"))).size() >= 2 * 1202);
            QVERIFY(!valor(e.dm, QStringLiteral("SELECT SEQUENCIA FROM TCMPA_PARAM WHERE QUAD = '401' AND UG = '0'"))
                         .isNull());
            break;
        case Outro::ModoPadrao:
            QVERIFY2(codigo != 0, relato.constData());
            QVERIFY2(texto.contains(QLatin1String("I/O error during \"lock\" operation")), relato.constData());
            QVERIFY2(ms < 15000, qPrintable(QStringLiteral("recusa em %1 ms").arg(ms)));
            QCOMPARE(valor(e.dm, QStringLiteral("SELECT COD_MUNIC FROM CADCLI")), municipioAntes);
            break;
        }
        QVERIFY(!valor(e.dm, QStringLiteral("SELECT SEQUENCIA FROM TCMPA_PARAM WHERE QUAD = '402' AND UG = '0'"))
                     .isNull());
    }
};

QTEST_GUILESS_MAIN(TstDoisProgramasUmBanco)
#include "tst_dois_programas_um_banco.moc"
