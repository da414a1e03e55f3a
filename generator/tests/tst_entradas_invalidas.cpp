// Bad inputs, one case each, through the headless command on a copy of the
// demo installation: every case ends with its own message, and when the run
// fails nothing is lost: the period file of the previous run is still there,
// byte for byte, no temporary file is left beside it, and the stored
// sequences (TCMPA_PARAM) are what they were.

#include "GeradorTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

enum class Preparo { Nenhum, IniLixoSemAno, IniLixoCompleto, SemBanco, BancoEmUso, XmlTruncado, Nulos, SaidaArquivo,
                      SemTce };

const QByteArray kAnterior = "ARQUIVO DA GERACAO ANTERIOR\r\n";

// Every column that may hold NULL, in every table the runs read, set to NULL
// (CADCLI and VERSAO are the start-up's own checks and keep their values).
const char *const kTudoNulo = R"(SET TERM ^;
EXECUTE BLOCK AS
  DECLARE t VARCHAR(63);
  DECLARE c VARCHAR(63);
BEGIN
  FOR SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME)
      FROM RDB$RELATION_FIELDS rf
      JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME
      JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE
      WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL
        AND COALESCE(rf.RDB$NULL_FLAG, 0) = 0 AND COALESCE(f.RDB$NULL_FLAG, 0) = 0
        AND f.RDB$COMPUTED_BLR IS NULL
        AND rf.RDB$RELATION_NAME NOT IN ('CADCLI', 'VERSAO')
      INTO :t, :c DO
  BEGIN
    EXECUTE STATEMENT 'UPDATE "' || t || '" SET "' || c || '" = NULL';
    WHEN ANY DO BEGIN END
  END
END^
SET TERM ;^
COMMIT;
)";

// Runs SQL on a database through the embedded engine (isql); returns its
// output, which holds the error when there was one.
QString isql(const QString &banco, const QByteArray &sql, bool *ok = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ProgramaIsql(), {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"),
                                        QStringLiteral("UTF8"), QStringLiteral("-user"), QStringLiteral("DBOZORB8"),
                                        banco});
    p.write(sql);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    const QString saida = QString::fromUtf8(p.readAll());
    if (ok)
        *ok = p.exitCode() == 0 && !saida.contains(QLatin1String("Statement failed"))
            && !saida.contains(QLatin1String("SQLSTATE"));
    return saida;
}

} // namespace

class TstEntradasInvalidas : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_tcmpa;
    int m_caso = 0;

    QString modelo() const { return m_dir.filePath(QStringLiteral("modelo")); }

private slots:
    void initTestCase()
    {
        EXIGE_PROGRAMA_TCMPA(m_tcmpa);
        QVERIFY(m_dir.isValid());
        QByteArray relato;
        QVERIFY2(criaDemo(modelo(), &relato) == 0,
                 relato.constData());
    }

    void caso_data()
    {
        QTest::addColumn<int>("preparo");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<int>("saida");          // exit status of the command
        QTest::addColumn<QStringList>("textos"); // each must be in its output

        const auto p = [](Preparo x) { return int(x); };
        QTest::newRow("ini com lixo, sem Ano")
            << p(Preparo::IniLixoSemAno) << QString() << "401" << "1QUADRIMESTRE.TXT" << 1
            << QStringList{"Banco de dados não encontrado: ", "/ARQ/ZORB.FDB", "Caminho_Base_Dados e Ano"};
        // The demo ships with an entity still without a court code: logged (3).
        QTest::newRow("ini com lixo e as chaves")
            << p(Preparo::IniLixoCompleto) << QString() << "401" << "1QUADRIMESTRE.TXT" << 3 << QStringList{};
        QTest::newRow("banco inexistente")
            << p(Preparo::SemBanco) << QString() << "401" << "1QUADRIMESTRE.TXT" << 1
            << QStringList{"Banco de dados não encontrado: ", "/ARQ2015/ZORB2015.FDB"};
        QTest::newRow("banco aberto por outro programa")
            << p(Preparo::BancoEmUso) << QString() << "401" << "1QUADRIMESTRE.TXT" << 1
            << QStringList{"está em uso por outro programa", "instale um servidor Firebird", "ZORB2015.FDB"};
        // Checked before anything is written: no block of the file opens.
        QTest::newRow("sem a tabela TCMPA_PARAM")
            << p(Preparo::Nenhum) << "DROP TABLE TCMPA_PARAM;" << "999" << "BALANCOGERAL.TXT" << 1
            << QStringList{"A tabela TCMPA_PARAM não existe no banco de dados"};
        QTest::newRow("sem a coluna SEQUENCIA")
            << p(Preparo::Nenhum) << "ALTER TABLE TCMPA_PARAM DROP SEQUENCIA;" << "901" << "LOA.TXT" << 1
            << QStringList{"A tabela TCMPA_PARAM do banco de dados não tem a coluna SEQUENCIA"};
        QTest::newRow("sem a coluna FONGRUPO")
            << p(Preparo::Nenhum) << "ALTER TABLE DESDIS DROP FONGRUPO;" << "401" << "1QUADRIMESTRE.TXT" << 1
            << QStringList{"Erro na Geração dos Arquivos!", "FONGRUPO"};
        QTest::newRow("pacote XML malformado")
            << p(Preparo::XmlTruncado) << QString() << "401" << "1QUADRIMESTRE.TXT" << 1
            << QStringList{"Arquivo XML inválido", "TCMPA_HISTO.XML"};
        QTest::newRow("FONGRUPO não numérico")
            << p(Preparo::Nenhum) << "UPDATE DESDIS SET FONGRUPO = 'X';" << "401" << "1QUADRIMESTRE.TXT" << 1
            << QStringList{"Fonte de recurso inválida na ficha ", "da tabela DESDIS: a coluna FONGRUPO vale \"X\""};
        QTest::newRow("FONINDUSO não numérico")
            << p(Preparo::Nenhum) << "UPDATE DESDIS SET FONINDUSO = '#';" << "401" << "1QUADRIMESTRE.TXT" << 1
            << QStringList{"Fonte de recurso inválida na ficha ", "da tabela DESDIS: a coluna FONINDUSO vale \"#\""};
        // An error that ends the application ends the command the same way:
        // its message and status 1, never an abort.
        QTest::newRow("sem TCE.FDB")
            << p(Preparo::SemTce) << QString() << "401" << "1QUADRIMESTRE.TXT" << 1
            << QStringList{"Base de Dados com o plano de contas ECONTAS/PA não encontrada TCE.FDB!!! O Sistema será "
                           "finalizado."};
        QTest::newRow("pasta de saída é um arquivo")
            << p(Preparo::SaidaArquivo) << QString() << "401" << "1QUADRIMESTRE.TXT" << 2
            << QStringList{"Pasta de saída inexistente: "};
        // NULLs are data: the file is written (problems, if any, logged).
        QTest::newRow("nulos, quadrimestre")
            << p(Preparo::Nulos) << QString() << "401" << "1QUADRIMESTRE.TXT" << 3 << QStringList{};
        // The journal's initial entries lose their event: the LOA is refused.
        QTest::newRow("nulos, LOA")
            << p(Preparo::Nulos) << QString() << "901" << "LOA.TXT" << 1
            << QStringList{"Lançamentos Iniciais do Diário EContas não efetuado!!!"};
        QTest::newRow("nulos, balanço")
            << p(Preparo::Nulos) << QString() << "999" << "BALANCOGERAL.TXT" << 3 << QStringList{};
    }

    void caso()
    {
        QFETCH(int, preparo);
        QFETCH(QString, sql);
        QFETCH(QString, periodo);
        QFETCH(QString, arquivo);
        QFETCH(int, saida);
        QFETCH(QStringList, textos);

        // A fresh copy of the installation for each case.
        const QString pasta = m_dir.filePath(QStringLiteral("caso%1").arg(++m_caso));
        QByteArray relato;
        QVERIFY2(rodaPrograma(QStringLiteral("cp"), {QStringLiteral("-a"), modelo(), pasta}, &relato) == 0,
                 relato.constData());
        const QString banco = pasta + QStringLiteral("/ZORB_8/ARQ2015/ZORB2015.FDB");
        const QString ini = pasta + QStringLiteral("/ZORB.INI");
        {
            // The copy's own databases.
            QFile f(ini);
            const QByteArray texto = "[ZORB]\r\nServidor=\r\nCaminho_Base_Dados=" + QFile::encodeName(pasta)
                + "/ZORB_8/\r\nAno=2015\r\n";
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size());
        }
        const QString saidaDir = pasta + QStringLiteral("/saida");
        QVERIFY(QDir().mkpath(saidaDir));
        // The file a previous run left.
        const QString destino = QDir(saidaDir).filePath(arquivo);
        {
            QFile f(destino);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(kAnterior) == kAnterior.size());
        }
        if (!sql.isEmpty()) {
            bool ok = false;
            const QString r = isql(banco, sql.toUtf8() + "\nCOMMIT;\n", &ok);
            QVERIFY2(ok, qPrintable(r));
        }
        const QByteArray consultaSequencias = "SELECT QUAD, UG, SEQUENCIA FROM TCMPA_PARAM ORDER BY QUAD, UG;\n";
        const QString sequenciasAntes = isql(banco, consultaSequencias);

        std::unique_ptr<QProcess> outro;
        switch (Preparo(preparo)) {
        case Preparo::Nenhum:
            break;
        case Preparo::IniLixoSemAno:
        case Preparo::IniLixoCompleto: {
            QByteArray texto = "linha sem sinal de igual\r\n[ZORB]\r\n=valor sem chave\r\n;comentário\r\n"
                               "Servidor=\r\nCaminho_Base_Dados="
                + QFile::encodeName(pasta) + "/ZORB_8/\r\n%%%%\r\n";
            if (Preparo(preparo) == Preparo::IniLixoCompleto)
                texto += "Ano=2015\r\n";
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size());
            break;
        }
        case Preparo::SemBanco:
            QVERIFY(QFile::remove(banco));
            break;
        case Preparo::BancoEmUso: {
            // Another program holding the file through the embedded engine.
            outro = std::make_unique<QProcess>();
            outro->start(ProgramaIsql(), {QStringLiteral("-q"), QStringLiteral("-user"),
                                                     QStringLiteral("DBOZORB8"), banco});
            QVERIFY(outro->waitForStarted());
            // isql attaches before it reads its first command; the marker
            // file tells that it has (its output is buffered).
            const QString marca = pasta + QStringLiteral("/conectado");
            outro->write("SHELL touch '" + QFile::encodeName(marca) + "';\n");
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marca) || outro->state() != QProcess::Running, 30000);
            QVERIFY(outro->state() == QProcess::Running);
            break;
        }
        case Preparo::XmlTruncado: {
            const QString xml = pasta + QStringLiteral("/ZORB_8/TABDEF/TCMPA_HISTO.XML");
            QFile f(xml);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
            break;
        }
        case Preparo::SemTce:
            QVERIFY(QFile::remove(pasta + QStringLiteral("/ZORB_8/TABDEF/TCE.FDB")));
            break;
        case Preparo::SaidaArquivo:
            break;
        case Preparo::Nulos: {
            bool ok = false;
            const QString r = isql(banco, kTudoNulo, &ok);
            QVERIFY2(ok, qPrintable(r));
            break;
        }
        }

        QStringList argumentos = {QStringLiteral("--config"), pasta, QStringLiteral("generate"),
                                  QStringLiteral("--period"), periodo, QStringLiteral("--entity"), QStringLiteral("0"),
                                  QStringLiteral("--out"),
                                  Preparo(preparo) == Preparo::SaidaArquivo ? destino : saidaDir};
        const int codigo = rodaPrograma(m_tcmpa, argumentos, &relato);
        if (outro) {
            outro->closeWriteChannel();
            QVERIFY(outro->waitForFinished(30000));
        }
        const QString texto = QString::fromUtf8(relato);
        // 3 (written with logged problems) also accepts 0: no problem found.
        QVERIFY2(codigo == saida || (saida == 3 && codigo == 0), qPrintable(QString::number(codigo) + u'\n' + texto));
        for (const QString &t : textos)
            QVERIFY2(texto.contains(t), qPrintable(QStringLiteral("falta \"%1\" em:\n%2").arg(t, texto)));

        // Nothing left beside the period file.
        QCOMPARE(QDir(saidaDir).entryList(QDir::Files | QDir::Hidden), QStringList{arquivo});
        if (codigo == 1 || codigo == 2) {
            QCOMPARE(leBytes(destino), kAnterior);
            if (QFile::exists(banco))
                QCOMPARE(isql(banco, consultaSequencias), sequenciasAntes);
            // A run refused at its start opens no block of the file.
            QVERIFY2(!texto.contains(QLatin1String("Indicador de Fim de Arquivo")), qPrintable(texto));
        } else {
            QVERIFY(leBytes(destino).size() >= 2 * 1202);   // at least records 000 and 999
        }
    }
};

QTEST_GUILESS_MAIN(TstEntradasInvalidas)
#include "tst_entradas_invalidas.moc"
