// Bad inputs, one case each, through the headless command on a copy of the
// demo installation: every case ends with its own message, and when the run
// fails nothing is lost: the period file of the previous run is still there,
// byte for byte, no temporary file is left beside it, and the stored
// sequences (TCMPA_PARAM) are what they were.

#include "ArquivosHostis.h"
#include "GeradorTeste.h"

#include "data/LeituraXml.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>


namespace {

// Runs the command-line generator on damaged copies of one demo installation and checks how it
// ends. The model is built once; a case copies it, plants an old period file, notes the stored
// sequences, does its damage, runs the command, then compares status, output, folder and
// sequences. These values name the damage caso() does, and those of Hostil the replacement
// hostil() puts under a file's name. Nenhum leaves the copy to the row's SQL alone, and
// SaidaArquivo alters only the --out argument. The sequences must be read before the damage, which
// may remove or lock the database.
enum class Preparo { Nenhum, IniLixoSemAno, IniLixoCompleto, SemBanco, BancoEmUso, XmlTruncado, Nulos, SaidaArquivo,
                      SemTce };

// What stands under the name of a file the program reads.
enum class Hostil { Pipe, Zero, Grande, Dll10MB, Dll500KB, DllPasta, Vazio, Curto, Cortado, Texto };

// novaCopia() plants these 29 bytes as the earlier run's file. A refused run must leave them
// exactly so, and they are far below the 2404 bytes asked of a written file, so a leftover cannot
// pass for a new one.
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
    // Errors and results come back in one string, so a failed statement shows up in what the
    // caller compares or prints.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // With -bail isql stops at the first failing statement, so a script does not go on to its
    // COMMIT after an error.
    p.start(ProgramaIsql(), {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"),
                                        QStringLiteral("UTF8"), QStringLiteral("-user"), QStringLiteral("DBOZORB8"),
                                        banco});
    p.write(sql);
    // The end of input is what makes isql finish. Without it the wait below would last its full
    // two minutes.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    const QString saida = QString::fromUtf8(p.readAll());
    // The exit status alone is not relied on: the output must also be free of isql's error texts.
    // A caller that passes no pointer gets the error only as text.
    if (ok)
        *ok = p.exitCode() == 0 && !saida.contains(QLatin1String("Statement failed"))
            && !saida.contains(QLatin1String("SQLSTATE"));
    return saida;
}

} // namespace

// Qt Test runs initTestCase() first, then each test slot once per row of the slot with the same
// name plus _data. Rows share only the model folder, the program's path and the copy counter, so
// they do not depend on each other's order.
class TstEntradasInvalidas : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The command under test, set in initTestCase() before any row needs it.
    QString m_tcmpa;
    // Raised before use, so the first copy is caso1. All the tests share it, and a number is not
    // reused within a run.
    int m_caso = 0;

    // Source of every copy. Tests must change only their copies, since damage done here would
    // reach all later rows.
    QString modelo() const { return m_dir.filePath(QStringLiteral("modelo")); }

    // A fresh copy of the installation for each case, with its own ZORB.INI
    // and, in its folder "saida", the file `arquivo` a previous run left.
    // Empty (and the test failed) when it cannot be made.
    QString novaCopia(const QString &arquivo)
    {
        // The folder must not exist yet: cp would then place the copy inside it, as casoN/modelo,
        // instead of making it the copy.
        const QString pasta = m_dir.filePath(QStringLiteral("caso%1").arg(++m_caso));
        QByteArray relato;
        if (rodaPrograma(QStringLiteral("cp"), {QStringLiteral("-a"), modelo(), pasta}, &relato) != 0) {
            // QVERIFY cannot be used here, because it leaves with a plain return and this method
            // returns a string. qFail only records the failure, so the return after it is needed.
            QTest::qFail(relato.constData(), __FILE__, __LINE__);
            return {};
        }
        // The copy's own databases.
        escreveBytes(pasta + QStringLiteral("/ZORB.INI"), iniDaCopia(pasta));
        const QString saidaDir = pasta + QStringLiteral("/saida");
        QDir().mkpath(saidaDir);
        escreveBytes(QDir(saidaDir).filePath(arquivo), kAnterior);
        // Also turns a failure recorded earlier in the row into an empty path. Callers must check
        // for it before they build other paths from the result.
        return QTest::currentTestFailed() ? QString() : pasta;
    }

    // Ano=2015 is what leads the program to ARQ2015/ZORB2015.FDB under the base folder. The text
    // ends with a line break, so hostil() can append a DLL= line that still belongs to [ZORB].
    static QByteArray iniDaCopia(const QString &pasta)
    {
        return "[ZORB]\r\nServidor=\r\nCaminho_Base_Dados=" + QFile::encodeName(pasta) + "/ZORB_8/\r\nAno=2015\r\n";
    }

private slots:
    // Builds the model once, as copying it is all a row then needs. When this slot fails, Qt Test
    // runs none of the others.
    void initTestCase()
    {
        EXIGE_PROGRAMA_TCMPA(m_tcmpa);
        QVERIFY(m_dir.isValid());
        QByteArray relato;
        QVERIFY2(criaDemo(modelo(), &relato) == 0,
                 relato.constData());
    }

    // The values of a row must follow the order and types of the columns, and caso() fetches them
    // by these names. An expected status of 1 or 2 means a refused run, which must change nothing;
    // 3 means a written file with logged problems.
    void caso_data()
    {
        QTest::addColumn<int>("preparo");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<int>("saida");          // exit status of the command
        QTest::addColumn<QStringList>("textos"); // each must be in its output

        // The column holds an int, and a row must be given exactly that type, so the enum is
        // converted here and converted back in caso().
        const auto p = [](Preparo x) { return int(x); };
        // Without Ano the year drops out of both parts of the path: ARQ/ZORB.FDB instead of
        // ARQ2015/ZORB2015.FDB. The message must show that path and name the two keys to look at.
        QTest::newRow("ini com lixo, sem Ano")
            << p(Preparo::IniLixoSemAno) << QString() << "401" << "1QUADRIMESTRE.TXT" << 1
            << QStringList{"Banco de dados não encontrado: ", "/ARQ/ZORB.FDB", "Caminho_Base_Dados e Ano"};
        // The demo ships with an entity still without a court code: logged (3).
        QTest::newRow("ini com lixo e as chaves")
            << p(Preparo::IniLixoCompleto) << QString() << "401" << "1QUADRIMESTRE.TXT" << 3 << QStringList{};
        // Here the configuration is good and the file is gone, so the path in the message carries
        // the year.
        QTest::newRow("banco inexistente")
            << p(Preparo::SemBanco) << QString() << "401" << "1QUADRIMESTRE.TXT" << 1
            << QStringList{"Banco de dados não encontrado: ", "/ARQ2015/ZORB2015.FDB"};
        QTest::newRow("banco aberto por outro programa")
            << p(Preparo::BancoEmUso) << QString() << "401" << "1QUADRIMESTRE.TXT" << 1
            << QStringList{"está em uso por outro programa", "que o abre sozinho", "instale um servidor Firebird",
                           "ZORB2015.FDB"};
        // Checked before anything is written: no block of the file opens.
        QTest::newRow("sem a tabela TCMPA_PARAM")
            << p(Preparo::Nenhum) << "DROP TABLE TCMPA_PARAM;" << "999" << "BALANCOGERAL.TXT" << 1
            << QStringList{"A tabela TCMPA_PARAM não existe no banco de dados"};
        QTest::newRow("sem a coluna SEQUENCIA")
            << p(Preparo::Nenhum) << "ALTER TABLE TCMPA_PARAM DROP SEQUENCIA;" << "901" << "LOA.TXT" << 1
            << QStringList{"A tabela TCMPA_PARAM do banco de dados não tem a coluna SEQUENCIA"};
        // Unlike the two rows above, this message is not one about a missing table or column of
        // TCMPA_PARAM: it is the general generation error, which must still name the column.
        QTest::newRow("sem a coluna FONGRUPO")
            << p(Preparo::Nenhum) << "ALTER TABLE DESDIS DROP FONGRUPO;" << "401" << "1QUADRIMESTRE.TXT" << 1
            << QStringList{"Erro na Geração dos Arquivos!", "FONGRUPO"};
        QTest::newRow("pacote XML malformado")
            << p(Preparo::XmlTruncado) << QString() << "401" << "1QUADRIMESTRE.TXT" << 1
            << QStringList{"Arquivo XML inválido", "TCMPA_HISTO.XML"};
        // The UPDATE has no WHERE, so every row of DESDIS is bad whichever one is read first. The
        // expected text is cut after "ficha " because the number that follows is not fixed by the
        // test.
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
        // The period file itself is passed as the output folder. This is the one row that expects
        // status 2, and the file must come through unchanged.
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

    // The order of steps matters: copy, SQL, reading of the sequences, damage, run, release of the
    // database, checks. Each later check compares with something taken earlier in this order.
    void caso()
    {
        QFETCH(int, preparo);
        QFETCH(QString, sql);
        QFETCH(QString, periodo);
        QFETCH(QString, arquivo);
        QFETCH(int, saida);
        QFETCH(QStringList, textos);

        const QString pasta = novaCopia(arquivo);
        QVERIFY(!pasta.isEmpty());
        QByteArray relato;
        const QString banco = pasta + QStringLiteral("/ZORB_8/ARQ2015/ZORB2015.FDB");
        const QString ini = pasta + QStringLiteral("/ZORB.INI");
        const QString saidaDir = pasta + QStringLiteral("/saida");
        const QString destino = QDir(saidaDir).filePath(arquivo);
        if (!sql.isEmpty()) {
            bool ok = false;
            // The COMMIT on its own line makes the change last: the command opens the database in
            // another process and sees only committed data.
            const QString r = isql(banco, sql.toUtf8() + "\nCOMMIT;\n", &ok);
            QVERIFY2(ok, qPrintable(r));
        }
        const QByteArray consultaSequencias = "SELECT QUAD, UG, SEQUENCIA FROM TCMPA_PARAM ORDER BY QUAD, UG;\n";
        // Read after the row's SQL and before the damage. Where the SQL dropped the table or the
        // column, this holds isql's error text, and the same text is expected after the run.
        const QString sequenciasAntes = isql(banco, consultaSequencias);

        // Declared outside the switch because the program holding the database must outlive its
        // case and still run while the command does.
        std::unique_ptr<QProcess> outro;
        switch (Preparo(preparo)) {
        case Preparo::Nenhum:
            break;
        case Preparo::IniLixoSemAno:
        case Preparo::IniLixoCompleto: {
            // Mixes lines a reader must step over with the keys it needs: one without an equals
            // sign, one without a key, a comment and one of percent signs. The base folder stands
            // between them, so stopping at the first bad line would lose it.
            QByteArray texto = "linha sem sinal de igual\r\n[ZORB]\r\n=valor sem chave\r\n;comentário\r\n"
                               "Servidor=\r\nCaminho_Base_Dados="
                + QFile::encodeName(pasta) + "/ZORB_8/\r\n%%%%\r\n";
            if (Preparo(preparo) == Preparo::IniLixoCompleto)
                texto += "Ano=2015\r\n";
            // Opening for writing empties the good ZORB.INI that novaCopia() made. The file is
            // closed at the end of this block, before the command reads it.
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size());
            break;
        }
        case Preparo::SemBanco:
            QVERIFY(QFile::remove(banco));
            break;
        case Preparo::BancoEmUso: {
            // Another program holding the file through the embedded engine
            // in Firebird's default mode, which takes the file for itself:
            // the system's root, whatever this process chose.
            outro = std::make_unique<QProcess>();
            QProcessEnvironment semRaiz = QProcessEnvironment::systemEnvironment();
            semRaiz.remove(QStringLiteral("FIREBIRD"));
            outro->setProcessEnvironment(semRaiz);
            outro->start(ProgramaIsql(), {QStringLiteral("-q"), QStringLiteral("-user"),
                                                     QStringLiteral("DBOZORB8"), banco});
            QVERIFY(outro->waitForStarted());
            // isql attaches before it reads its first command; the marker
            // file tells that it has (its output is buffered).
            const QString marca = pasta + QStringLiteral("/conectado");
            // The input channel stays open after this line, so isql goes on waiting for commands
            // and keeps the database attached.
            outro->write("SHELL touch '" + QFile::encodeName(marca) + "';\n");
            // Ends on either event, so an isql that could not attach fails the row at once instead
            // of after 30 seconds. The next line tells the two apart.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marca) || outro->state() != QProcess::Running, 30000);
            QVERIFY(outro->state() == QProcess::Running);
            break;
        }
        case Preparo::XmlTruncado: {
            const QString xml = pasta + QStringLiteral("/ZORB_8/TABDEF/TCMPA_HISTO.XML");
            QFile f(xml);
            // ReadWrite keeps the content, which WriteOnly would empty. The resize then cuts the
            // package in half, so its closing tags are missing.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
            break;
        }
        case Preparo::SemTce:
            QVERIFY(QFile::remove(pasta + QStringLiteral("/ZORB_8/TABDEF/TCE.FDB")));
            break;
        // Nothing to do on disk: the argument list below passes the period file in place of the
        // folder.
        case Preparo::SaidaArquivo:
            break;
        case Preparo::Nulos: {
            bool ok = false;
            // The block swallows the error of a column that refuses NULL and goes on, so ok
            // reports on the script as a whole and not on each column.
            const QString r = isql(banco, kTudoNulo, &ok);
            QVERIFY2(ok, qPrintable(r));
            break;
        }
        }

        // --config takes the folder that holds ZORB.INI, not the file.
        QStringList argumentos = {QStringLiteral("--config"), pasta, QStringLiteral("generate"),
                                  QStringLiteral("--period"), periodo, QStringLiteral("--entity"), QStringLiteral("0"),
                                  QStringLiteral("--out"),
                                  Preparo(preparo) == Preparo::SaidaArquivo ? destino : saidaDir};
        const int codigo = rodaPrograma(m_tcmpa, argumentos, &relato);
        // The other isql ends at the end of its input and lets the database go. This must come
        // before the sequences are read again below, which would otherwise meet the same lock as
        // the command did.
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
        // A refused run is held to the old state: first the planted file, then the sequences,
        // unless the row removed the database and there is nothing to read.
        if (codigo == 1 || codigo == 2) {
            QCOMPARE(leBytes(destino), kAnterior);
            if (QFile::exists(banco))
                QCOMPARE(isql(banco, consultaSequencias), sequenciasAntes);
            // A run refused at its start opens no block of the file.
            QVERIFY2(!texto.contains(QLatin1String("Indicador de Fim de Arquivo")), qPrintable(texto));
        } else {
            // 2 * 1202 is 2404 bytes, so the 29 planted bytes fail here if the run reported
            // success without replacing them.
            QVERIFY(leBytes(destino).size() >= 2 * 1202);   // at least records 000 and 999
        }
    }

    // A database with forced writes off is accepted: the run ends as it
    // would with them on, with one warning more in its log.
    void gravacaoForcadaDesligada()
    {
        // Both runs use the same copy and folder, so forced writes are the one setting the test
        // changes between them.
        const QString arquivo = QStringLiteral("1QUADRIMESTRE.TXT");
        const QString pasta = novaCopia(arquivo);
        QVERIFY(!pasta.isEmpty());
        const QString banco = pasta + QStringLiteral("/ZORB_8/ARQ2015/ZORB2015.FDB");
        const QString saidaDir = pasta + QStringLiteral("/saida");
        // Sets the mode, runs the command and hands back its status and log. A gfix failure comes
        // back as a negative number, -101 for its status 1, which the checks below cannot take for
        // 0 or 3.
        const auto roda = [&](const char *escrita, QString *log) {
            QByteArray relato;
            const int g = rodaPrograma(QStringLiteral("gfix"), {QStringLiteral("-write"), QLatin1String(escrita),
                                                               QStringLiteral("-user"), QStringLiteral("DBOZORB8"), banco},
                                       &relato);
            if (g != 0)
                return -100 - g;
            const QString csv = pasta + QStringLiteral("/log.csv");
            const int codigo = rodaPrograma(m_tcmpa,
                                            {QStringLiteral("--config"), pasta, QStringLiteral("generate"),
                                             QStringLiteral("--period"), QStringLiteral("401"), QStringLiteral("--entity"),
                                             QStringLiteral("0"), QStringLiteral("--out"), saidaDir,
                                             QStringLiteral("--log"), csv},
                                            &relato);
            *log = QString::fromUtf8(leBytes(csv));
            return codigo;
        };
        QString comForcada, semForcada;
        const int codigoCom = roda("sync", &comForcada);
        // Must be read before the second run, which writes a file of the same name over it.
        const QByteArray arquivoCom = leBytes(QDir(saidaDir).filePath(arquivo));
        const int codigoSem = roda("async", &semForcada);
        QVERIFY2(codigoCom == 0 || codigoCom == 3, qPrintable(QString::number(codigoCom)));
        // Turning forced writes off may add a warning but must not change how the run ends.
        QCOMPARE(codigoSem, codigoCom);
        const QString aviso = QStringLiteral("está com a gravação forçada (forced writes) desligada");
        // Counting the text, rather than looking for it, also catches a warning that is given
        // twice.
        QCOMPARE(comForcada.count(aviso), 0);
        QCOMPARE(semForcada.count(aviso), 1);
        QVERIFY2(semForcada.contains(QStringLiteral("uma queda de energia pode perder a sequência gravada")),
                 qPrintable(semForcada));
        // The period file is the same either way.
        QCOMPARE(leBytes(QDir(saidaDir).filePath(arquivo)), arquivoCom);
    }

    // Each row names a file of the installation, the form put in its place and the texts expected.
    // There is no status column, since hostil() expects 1 from all of them.
    void hostil_data()
    {
        QTest::addColumn<QString>("alvo");       // the file replaced, under the installation
        QTest::addColumn<int>("forma");
        QTest::addColumn<QStringList>("textos"); // each must be in the output
        const QString ini = QStringLiteral("ZORB.INI");
        const QString histo = QStringLiteral("ZORB_8/TABDEF/TCMPA_HISTO.XML");
        const QString banco = QStringLiteral("ZORB_8/ARQ2015/ZORB2015.FDB");
        const auto f = [](Hostil h) { return int(h); };
        const QString pipe = QStringLiteral("não pode ser lido: é um pipe (fila nomeada), não um arquivo comum.");
        const QString dispositivo = QStringLiteral("não pode ser lido: não é um arquivo comum (dispositivo ou soquete).");
        // Ends at the open parenthesis so that rows can add what follows: the DLL folder row
        // appends a slash, the start of the absolute path it configured.
        const QString dll = QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi "
                                           "encontrado (");
        const QString naoBanco = QStringLiteral("não é um banco de dados do Firebird: está vazio, ou é curto demais");
        QTest::newRow("ZORB.INI pipe") << ini << f(Hostil::Pipe) << QStringList{"O arquivo de configuração ", pipe};
        QTest::newRow("ZORB.INI /dev/zero") << ini << f(Hostil::Zero) << QStringList{"ZORB.INI " + dispositivo};
        // The value alone is 10 * 1,048,576 = 10,485,760 bytes, ten times the limit. Only "10." is
        // expected, because the exact size also depends on the length of the copy's path.
        QTest::newRow("ZORB.INI com DLL de 10 MB")
            << ini << f(Hostil::Dll10MB) << QStringList{"ZORB.INI não pode ser lido: tem 10.",
                                                        "mais que os 1.048.576 bytes (1,0 MB) aceitos para ele"};
        // 500 KB is 512,000 bytes, under the limit for ZORB.INI, so the file is read and the
        // refusal comes from the DLL it names. The message must shorten that name and give its
        // length.
        QTest::newRow("DLL de 500 KB") << ini << f(Hostil::Dll500KB) << QStringList{dll, " (…) ", "caracteres)"};
        QTest::newRow("DLL é uma pasta") << ini << f(Hostil::DllPasta) << QStringList{dll + "/"};
        QTest::newRow("TCMPA_HISTO.XML pipe") << histo << f(Hostil::Pipe) << QStringList{"TCMPA_HISTO.XML " + pipe};
        QTest::newRow("TCMPA_HISTO.XML /dev/zero") << histo << f(Hostil::Zero)
                                                   << QStringList{"TCMPA_HISTO.XML " + dispositivo};
        // One byte over the limit. Both sizes round to 128,0 MB, so only the exact byte counts
        // show the difference.
        QTest::newRow("TCMPA_HISTO.XML maior que o limite")
            << histo << f(Hostil::Grande)
            << QStringList{"TCMPA_HISTO.XML não pode ser lido: tem 134.217.729 bytes (128,0 MB), mais que os "
                           "134.217.728 bytes (128,0 MB) aceitos para ele."};
        // An empty file, 3 bytes and a database cut at 102,400 bytes share one message. The 8,192
        // bytes of text in the last row are expected to get another.
        QTest::newRow("banco vazio") << banco << f(Hostil::Vazio) << QStringList{naoBanco, "ZORB2015.FDB"};
        QTest::newRow("banco de 3 bytes de texto") << banco << f(Hostil::Curto) << QStringList{naoBanco};
        QTest::newRow("banco cortado em 100 KB") << banco << f(Hostil::Cortado) << QStringList{naoBanco};
        QTest::newRow("banco de 8 KB de texto")
            << banco << f(Hostil::Texto) << QStringList{"não é um banco de dados do Firebird que este programa abra"};
    }

    // Something else under the name of a file the program reads: refused at
    // once with its own message, in bounded time and memory, and nothing
    // lost (the previous period file byte for byte, no temporary file, the
    // stored sequences as they were).
    void hostil()
    {
        // Every row goes the same way: the sequences are noted, the file is replaced, the command
        // runs under time and memory bounds, and the copy is compared with its earlier state.
        QFETCH(QString, alvo);
        QFETCH(int, forma);
        QFETCH(QStringList, textos);
        const QString arquivo = QStringLiteral("1QUADRIMESTRE.TXT");
        const QString pasta = novaCopia(arquivo);
        QVERIFY(!pasta.isEmpty());
        const QString banco = pasta + QStringLiteral("/ZORB_8/ARQ2015/ZORB2015.FDB");
        const QString saidaDir = pasta + QStringLiteral("/saida");
        const QByteArray consultaSequencias = "SELECT QUAD, UG, SEQUENCIA FROM TCMPA_PARAM ORDER BY QUAD, UG;\n";
        const QString sequenciasAntes = isql(banco, consultaSequencias);
        const QString caminho = pasta + QLatin1Char('/') + alvo;
        // Must be read before the removal. Only the cut database is built from it.
        const QByteArray original = leBytes(caminho);
        // Frees the name first, so that the pipe or device can be created there and the other
        // forms start from a new file.
        QVERIFY(QFile::remove(caminho));
        switch (Hostil(forma)) {
        case Hostil::Pipe: {
            // Skips this row only; the other forms still run where there are no named pipes.
            if (!arquivoshostis::TemPipe)
                QSKIP("um pipe com nome é do POSIX");
            const QString falha = arquivoshostis::cria(caminho, arquivoshostis::Forma::Pipe);
            QVERIFY2(falha.isEmpty(), qPrintable(falha));
            break;
        }
        case Hostil::Zero: {
            const QString falha = arquivoshostis::cria(caminho, arquivoshostis::Forma::Zero);
            QVERIFY2(falha.isEmpty(), qPrintable(falha));
            break;
        }
        case Hostil::Grande: {
            const QString falha =
                arquivoshostis::cria(caminho, arquivoshostis::Forma::Grande, LeituraXml::LimiteHistoricos);
            QVERIFY2(falha.isEmpty(), qPrintable(falha));
            break;
        }
        case Hostil::Dll10MB:
            escreveBytes(caminho, iniDaCopia(pasta) + "DLL=" + QByteArray(10 * 1024 * 1024, 'a') + "\r\n");
            break;
        case Hostil::Dll500KB:
            escreveBytes(caminho, iniDaCopia(pasta) + "DLL=" + QByteArray(500 * 1024, 'a') + "\r\n");
            break;
        case Hostil::DllPasta:
            // The path exists but is a folder, so a check for mere existence would let it through.
            escreveBytes(caminho, iniDaCopia(pasta) + "DLL=" + QFile::encodeName(saidaDir) + "\r\n");
            break;
        case Hostil::Vazio:
            escreveBytes(caminho, {});
            break;
        case Hostil::Curto:
            escreveBytes(caminho, "abc");
            break;
        case Hostil::Cortado:
            escreveBytes(caminho, original.left(100 * 1024));
            break;
        case Hostil::Texto:
            escreveBytes(caminho, QByteArray(8192, 'x'));
            break;
        }

        // Peak memory through /usr/bin/time where it is installed.
        const QString medidor = QStringLiteral("/usr/bin/time");
        // Without the tool the row still runs and checks everything but the memory.
        const bool mede = QFileInfo(medidor).isExecutable();
        // Kept outside the output folder, where it would break the check that only the period file
        // is there.
        const QString memoria = pasta + QStringLiteral("/memoria");
        const QStringList argumentos = {QStringLiteral("--config"), pasta, QStringLiteral("generate"),
                                        QStringLiteral("--period"), QStringLiteral("401"), QStringLiteral("--entity"),
                                        QStringLiteral("0"), QStringLiteral("--out"), saidaDir};
        QElapsedTimer relogio;
        relogio.start();
        QByteArray relato;
        // %M is the peak resident memory in kilobytes. It goes to its own file, so the captured
        // output holds only the command's text, and time hands on the command's exit status.
        const int codigo = mede ? rodaPrograma(medidor,
                                               QStringList{QStringLiteral("-f"), QStringLiteral("%M"),
                                                           QStringLiteral("-o"), memoria, m_tcmpa} + argumentos,
                                               &relato, 30000)
                                : rodaPrograma(m_tcmpa, argumentos, &relato, 30000);
        const qint64 ms = relogio.elapsed();
        const QString texto = QString::fromUtf8(relato);
        QVERIFY2(codigo == 1, qPrintable(QString::number(codigo) + u'\n' + texto.left(2000)));
        for (const QString &t : textos)
            QVERIFY2(texto.contains(t), qPrintable(QStringLiteral("falta \"%1\" em:\n%2").arg(t, texto.left(2000))));
        // The configured DLL value can be 500 KB long, so a message that repeated it whole would
        // go far past this bound.
        QVERIFY2(relato.size() < 8000, qPrintable(QString::number(relato.size())));   // a long value is shortened
        QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
        if (mede) {
            // Its last line (a failed command's status comes before it).
            const qint64 kb = leBytes(memoria).trimmed().split('\n').last().toLongLong();
            // The bound is 307,200 KB, or 300 MB. An empty or unreadable measurement converts to 0
            // and fails as well, rather than passing as a low figure.
            QVERIFY2(kb > 0 && kb < 300 * 1024, qPrintable(QStringLiteral("%1 KB").arg(kb)));
        }

        QCOMPARE(QDir(saidaDir).entryList(QDir::Files | QDir::Hidden), QStringList{arquivo});
        QCOMPARE(leBytes(QDir(saidaDir).filePath(arquivo)), kAnterior);
        // Rows that replaced the database have no sequences left to read. In the others it is
        // still the copy's own file.
        if (!alvo.endsWith(QLatin1String(".FDB")))
            QCOMPARE(isql(banco, consultaSequencias), sequenciasAntes);
        QVERIFY2(!texto.contains(QLatin1String("Indicador de Fim de Arquivo")), qPrintable(texto));
    }
};

// The main function made here creates a QCoreApplication, so the tests need no display. The
// include after it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstEntradasInvalidas)
#include "tst_entradas_invalidas.moc"
