// The program against a Firebird server (host:path locations), beside the
// embedded engine it uses in local mode. Needs the test server that
// scripts/servidor-teste.sh starts (see tests/support/ServidorTeste.h).

#include "GeradorTeste.h"
#include "config/Erro.h"
#include "data/ComandoBanco.h"
#include "data/ConexaoBanco.h"
#include "ServidorTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstServidor : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_tcmpa;

    // Two copies of the demo installation: one opened in-process by the
    // embedded engine, the other only through the server (an embedded engine
    // and a server never open the same file at once).
    QString local() const { return m_dir.filePath(QStringLiteral("local")); }
    QString remoto() const { return m_dir.filePath(QStringLiteral("servidor")); }

    int gera(const QString &config, const QString &periodo, const QString &saida, QByteArray *relato)
    {
        return rodaPrograma(m_tcmpa, {QStringLiteral("--config"), config, QStringLiteral("generate"),
                                      QStringLiteral("--period"), periodo, QStringLiteral("--entity"),
                                      QStringLiteral("0"), QStringLiteral("--out"), saida},
                            relato);
    }

private slots:
    void initTestCase()
    {
        EXIGE_SERVIDOR_TESTE();
        m_tcmpa = ProgramaTcmpa();
        QVERIFY2(!m_tcmpa.isEmpty(), "TCMPA_TCMPA não indica o programa tcmpa");
        QVERIFY(m_dir.isValid());
        QByteArray relato;
        QVERIFY2(criaDemo(local(), &relato) == 0,
                 relato.constData());
        QVERIFY2(rodaPrograma(QStringLiteral("cp"), {QStringLiteral("-a"), local(), remoto()}, &relato) == 0,
                 relato.constData());
        QString erro;
        QVERIFY2(servidorteste::escreveIniServidor(remoto(), remoto() + QStringLiteral("/ZORB_8/"), 2015, &erro),
                 qPrintable(erro));
        QVERIFY2(servidorteste::liberaParaServidor(remoto(), &erro), qPrintable(erro));

        // The server must answer: a configured server that does not is a
        // failure, never a skip.
        {
            ConexaoBanco db(QStringLiteral("sonda"));
            db.banco = servidorteste::localizacao(remoto() + QStringLiteral("/ZORB_8/ARQ2015/ZORB2015.FDB"));
            db.usuario = qEnvironmentVariable("TCMPA_SERVIDOR_TESTE_USUARIO_BANCO");
            db.senha = qEnvironmentVariable("TCMPA_SERVIDOR_TESTE_SENHA_BANCO");
            QString motivo;
            try {
                db.abre();
            } catch (const ErroBanco &e) {
                motivo = e.mensagem();
            }
            QVERIFY2(motivo.isEmpty(),
                     qPrintable(QStringLiteral("servidor %1 inacessível: %2").arg(servidorteste::host(), motivo)));
        }
    }

    // The same runs, in the order a municipality sends them (each carries the
    // sequence of the one before), give the same bytes through the server as
    // through the embedded engine.
    void mesmoArquivo_data()
    {
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("901") << "901" << "LOA.TXT";
        QTest::newRow("401") << "401" << "1QUADRIMESTRE.TXT";
        QTest::newRow("402") << "402" << "2QUADRIMESTRE.TXT";
        QTest::newRow("403") << "403" << "3QUADRIMESTRE.TXT";
        QTest::newRow("999") << "999" << "BALANCOGERAL.TXT";
    }
    void mesmoArquivo()
    {
        QFETCH(QString, periodo);
        QFETCH(QString, arquivo);
        const QString saidaLocal = m_dir.filePath(QStringLiteral("saida-local"));
        const QString saidaServidor = m_dir.filePath(QStringLiteral("saida-servidor"));
        QVERIFY(QDir().mkpath(saidaLocal) && QDir().mkpath(saidaServidor));

        QByteArray relato;
        int codigo = gera(local(), periodo, saidaLocal, &relato);
        QVERIFY2(codigo == 0 || codigo == 3, relato.constData());
        const int codigoLocal = codigo;
        codigo = gera(remoto(), periodo, saidaServidor, &relato);
        QVERIFY2(codigo == codigoLocal, relato.constData());

        const QByteArray esperado = leBytes(QDir(saidaLocal).filePath(arquivo));
        QVERIFY(esperado.size() > 2 * 1202);
        QCOMPARE(leBytes(QDir(saidaServidor).filePath(arquivo)), esperado);
    }
};

QTEST_GUILESS_MAIN(TstServidor)
#include "tst_servidor.moc"
