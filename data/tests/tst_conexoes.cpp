// Test connections, the before-connect steps of the data module's connections
// and the database error messages, on small Firebird databases.
#include "config/Configuracao.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "data/ClienteFirebird.h"
#include "data/ConexaoBanco.h"
#include "data/Conexoes.h"
#include "data/TransacaoBanco.h"
#include "data/TrataErroBanco.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <iberror.h>

namespace {

// Creates a Firebird database file with isql-fb and runs `ddl` in it.
QString criaBanco(const QString &arquivo, const QString &ddl)
{
    // The folder must exist first, because the CREATE DATABASE below makes the file but not the
    // directories above it; initTestCase passes paths whose ZORB_8 subfolders nobody has created
    // yet.
    QDir().mkpath(QFileInfo(arquivo).path());
    const QString script = arquivo + QStringLiteral(".sql");
    QFile f(script);
    // Failure is reported through the returned text and success as an empty string, so callers
    // test isEmpty() and print the rest.
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("não gravou ") + script;
    // The two-argument arg() fills %1 and %2 in one pass, so a percent sign inside `ddl` is not
    // expanded again. The script is written as UTF-8 to match the -ch UTF8 given to isql-fb, which
    // lets the engine convert accented names such as José to the database's WIN1252. The closing
    // COMMIT covers the INSERTs a caller's `ddl` may end with.
    f.write(QStringLiteral("CREATE DATABASE '%1' USER 'DBOZORB8' DEFAULT CHARACTER SET WIN1252;\n%2\nCOMMIT;\n")
                .arg(arquivo, ddl)
                .toUtf8());
    // Closing flushes the buffered text; isql-fb opens the same file by name right after and could
    // otherwise read an incomplete script.
    f.close();
    QProcess p;
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                        QStringLiteral("-i"), script});
    // Three conditions must hold: the process ended within a minute (a program that could not
    // start also gives false here), it returned 0, and the database file is really there.
    // Otherwise what isql-fb printed becomes the error text, standard error first.
    if (!p.waitForFinished(60000) || p.exitCode() != 0 || !QFile::exists(arquivo))
        return QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
    // Reached only on success, so after a failed run the script stays beside the database path for
    // inspection.
    QFile::remove(script);
    return {};
}

} // namespace

class TstConexoes : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    Ambiente m_amb;   // local mode over the databases below
    QString m_contabil, m_tabdef;

    // Writes the settings file the code under test reads. The extra lines go ahead of the fixed
    // ones, so an extra "Ano=1999" stands above "Ano=2015" and takes precedence where the first
    // occurrence wins; appending them instead would break the missing-database case of
    // bancoBloqueado.
    void escreveIni(const QStringList &extra = {})
    {
        QFile f(m_dir.filePath(QStringLiteral("prog/ZORB.INI")));
        // Truncating drops the previous test's settings. A failing QVERIFY here leaves this helper
        // only, not the test that called it, though the test is still marked as failed.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((QStringLiteral("[ZORB]\r\n") + extra.join(QStringLiteral("\r\n"))
                 + QStringLiteral("\r\nCaminho_Base_Dados=%1/ZORB_8/\r\nAno=2015\r\n").arg(m_dir.path()))
                    .toUtf8());
    }

    // Sets the lock flag through a connection of its own, aimed straight at m_contabil, so it
    // works whatever ZORB.INI says at that moment. The UPDATE needs no WHERE because initTestCase
    // puts a single row in CADCLI.
    void bloqueio(const QString &bloq)
    {
        ConexaoBanco c(QStringLiteral("ajusta"));
        c.banco = m_contabil;
        c.usuario = QStringLiteral("DBOZORB8");
        c.abre();
        c.executa(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = ?"), {bloq});
    }

private slots:
    void initTestCase();
    // Qt Test calls this before each test function and again for each of its data rows, which
    // undoes the DLL, user or year settings a former case wrote.
    void init() { escreveIni(); }

    void testaBase();
    void testaBaseBibliotecaIndisponivel();

    void conexaoContabil();
    void conexaoContabilServidor();
    void usuariosDoIni();
    void bibliotecaClienteIndisponivel();
    void conexoesTabdef_data();
    void conexoesTabdef();

    void trataErroBanco_data();
    void trataErroBanco();
    void errosDoBanco_data();
    void errosDoBanco();
    void deadlockFinaliza();
    void bancoBloqueado_data();
    void bancoBloqueado();
};

// Prepares the paths and databases the other tests rely on. If a check here fails, Qt Test skips
// the test functions, so none of them runs on half-made databases.
void TstConexoes::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir().mkpath(m_dir.filePath(QStringLiteral("prog")));
    m_amb.pastaPrograma = m_dir.filePath(QStringLiteral("prog"));
    m_amb.separador = QLatin1Char('/');
    // The path has to agree with what escreveIni writes: the base folder ending in ZORB_8/, then
    // ARQ and the year, then ZORB and the year. With Ano=2015 that gives
    // ZORB_8/ARQ2015/ZORB2015.FDB, which conexaoContabil compares with the resolved path.
    m_contabil = m_dir.path() + QStringLiteral("/ZORB_8/ARQ2015/ZORB2015.FDB");
    m_tabdef = m_dir.path() + QStringLiteral("/ZORB_8/TABDEF/");

    // The check constraint and the exception share the name VALOR_MENOR_ANULADO, so both ways of
    // failing can be expected to give the same message. SET TERM changes the statement terminator
    // to ^ while the trigger is created, since its body contains semicolons. The rows inserted
    // last matter by value: the TST_CARGOS row is what errosDoBanco collides with, and the name
    // and text in CADCLI reappear in the messages of bancoBloqueado.
    QString erro = criaBanco(m_contabil, QStringLiteral(
        "CREATE TABLE CADCLI (MEXER CHAR(4), BLOQBANCO CHAR(1), BLOQNOME VARCHAR(50), BLOQMSG VARCHAR(200));\n"
        // Tables whose constraints the error messages' cases break.
        "CREATE TABLE TST_CARGOS (CODIGO INTEGER NOT NULL, NOME VARCHAR(20) NOT NULL, SIGLA VARCHAR(5),"
        " CONSTRAINT PK_TST_CARGOS PRIMARY KEY (CODIGO), CONSTRAINT UQ_TST_SIGLA UNIQUE (SIGLA));\n"
        "CREATE UNIQUE INDEX IX_TST_NOME ON TST_CARGOS (NOME);\n"
        "CREATE TABLE TST_RELACOES (ID INTEGER NOT NULL PRIMARY KEY, CODIGO INTEGER,"
        " CONSTRAINT FK_TST_RELACOES FOREIGN KEY (CODIGO) REFERENCES TST_CARGOS (CODIGO));\n"
        "CREATE TABLE TST_VINCULOS (ID INTEGER NOT NULL PRIMARY KEY, CODIGO INTEGER,"
        " CONSTRAINT VINCULO_CARGO FOREIGN KEY (CODIGO) REFERENCES TST_CARGOS (CODIGO));\n"
        "CREATE TABLE TST_SALDOS (ID INTEGER, VALOR NUMERIC(15,2), ANULADO NUMERIC(15,2),"
        " CONSTRAINT VALOR_MENOR_ANULADO CHECK (VALOR >= ANULADO));\n"
        "CREATE TABLE TST_ANULACOES (ID INTEGER, VALOR NUMERIC(15,2), ANULADO NUMERIC(15,2));\n"
        "CREATE EXCEPTION VALOR_MENOR_ANULADO 'Valor menor que o anulado';\n"
        "SET TERM ^;\n"
        "CREATE TRIGGER TST_ANULACOES_CONFERE FOR TST_ANULACOES BEFORE INSERT AS BEGIN"
        " IF (NEW.VALOR < NEW.ANULADO) THEN EXCEPTION VALOR_MENOR_ANULADO; END^\n"
        "SET TERM ;^\n"
        "COMMIT;\n"
        "INSERT INTO TST_CARGOS VALUES (1, 'Prefeito', 'PM');\n"
        "INSERT INTO CADCLI VALUES ('2015', 'N', 'José Araújo', 'Fechamento do mês');"));
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    erro = criaBanco(m_tabdef + QStringLiteral("TCE.FDB"), QStringLiteral("CREATE TABLE GRUPO (EVENTO VARCHAR(10));"));
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    // TCE_PCASP.FDB is left missing until a test needs it.
}

void TstConexoes::testaBase()
{
    QVERIFY(TestaBase(m_amb, QStringLiteral("TCE.FDB"), QStringLiteral("TD")));
    QVERIFY(!TestaBase(m_amb, QStringLiteral("NAOEXISTE.FDB"), QStringLiteral("TD")));
    // A file that is not a database.
    QFile lixo(m_tabdef + QStringLiteral("LIXO.FDB"));
    // The file exists but holds plain text, so a TestaBase that merely looked for the file would
    // wrongly return true here.
    QVERIFY(lixo.open(QIODevice::WriteOnly));
    lixo.write("isto não é um banco");
    lixo.close();
    QVERIFY(!TestaBase(m_amb, QStringLiteral("LIXO.FDB"), QStringLiteral("TD")));
}

void TstConexoes::testaBaseBibliotecaIndisponivel()
{
    // TCE.FDB is valid and testaBase accepts it, so the false result can come only from the client
    // library that the DLL setting names and that cannot be loaded.
    escreveIni({QStringLiteral("DLL=libnaoexiste_fbclient.so")});
    QVERIFY(!TestaBase(m_amb, QStringLiteral("TCE.FDB"), QStringLiteral("TD")));
    // A loadable library in the same setting must work in the same process, which shows that the
    // failed load above is not remembered.
    escreveIni({QStringLiteral("DLL=libfbclient.so.2")});
    QVERIFY(TestaBase(m_amb, QStringLiteral("TCE.FDB"), QStringLiteral("TD")));
}

void TstConexoes::conexaoContabil()
{
    // Stands in for the real message boxes: what would be shown is collected in `mostradas`, where
    // the test can count and read it.
    MensagensRoteiro msg;
    TDM dm(m_amb, msg);
    // Must come before abre(): the test never sets a path or user itself, so the values checked
    // below have to be filled in by the steps attached here.
    ConfiguraConexoes(dm);
    dm.Conexao.abre();
    QVERIFY(dm.Conexao.conectada());
    QCOMPARE(dm.Conexao.banco, m_contabil);
    QCOMPARE(dm.Conexao.usuario, QStringLiteral("DBOZORB8"));
    QVERIFY(msg.mostradas.isEmpty());
    dm.Conexao.fecha();
}

// The year comes from the program folder's file, the folder from the resolver.
void TstConexoes::conexaoContabilServidor()
{
    // Works on a copy, because m_amb is shared and the other tests need its local, slash-separated
    // form.
    Ambiente amb = m_amb;
    QTemporaryDir appData;
    amb.appData = appData.path();
    amb.separador = QLatin1Char('\\');
    QFile f(m_dir.filePath(QStringLiteral("prog/ZORB.INI")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The program folder's file says 2015 and turns on TERMINAL_SERVICES; the per-user copy
    // written below says 2016. The two years differ so that the expected path shows which file
    // supplied which part.
    f.write("[ZORB]\r\nServidor=srv\r\nCaminho_Base_Dados=C:\\ZORB_8\\\r\nAno=2015\r\nTERMINAL_SERVICES=S\r\n");
    f.close();
    // The per-user copy (made now) says another year: only the folder follows it.
    QVERIFY(QDir().mkpath(appData.path() + QStringLiteral("/Quorvane/ZORB_8")));
    QFile copia(appData.path() + QStringLiteral("/Quorvane/ZORB_8/ZORB.INI"));
    QVERIFY(copia.open(QIODevice::WriteOnly));
    copia.write("[ZORB]\r\nServidor=srv\r\nCaminho_Base_Dados=C:\\ZORB_8\\\r\nAno=2016\r\n");
    copia.close();

    MensagensRoteiro msg;
    TDM dm(amb, msg);
    ConfiguraConexoes(dm);
    // The before-connect step is called directly instead of through abre(), since there is no
    // server "srv" to reach. It leaves srv:C:\ZORB_8\ARQ2016\ZORB2015.FDB: the folder year comes
    // from the per-user copy and the file name year from the program folder.
    dm.Conexao.antesDeConectar(dm.Conexao);
    QCOMPARE(dm.Conexao.banco, QStringLiteral("srv:C:\\ZORB_8\\ARQ2016\\ZORB2015.FDB"));
}

void TstConexoes::usuariosDoIni()
{
    escreveIni({QStringLiteral("Usuario_Banco=CONTADOR"), QStringLiteral("Senha_Banco=s3cr3t"),
                QStringLiteral("Usuario_TCE=LEITOR"), QStringLiteral("Senha_TCE=outra")});
    MensagensRoteiro msg;
    TDM dm(m_amb, msg);
    ConfiguraConexoes(dm);
    // Running the step without opening lets the test use credentials no database here knows.
    // Conexao takes the Usuario_Banco pair and CxTce the Usuario_TCE pair, so mixing up the two
    // would show.
    dm.Conexao.antesDeConectar(dm.Conexao);
    QCOMPARE(dm.Conexao.usuario, QStringLiteral("CONTADOR"));
    QCOMPARE(dm.Conexao.senha, QStringLiteral("s3cr3t"));
    dm.CxTce.antesDeConectar(dm.CxTce);
    QCOMPARE(dm.CxTce.usuario, QStringLiteral("LEITOR"));
    QCOMPARE(dm.CxTce.senha, QStringLiteral("outra"));

    // Defaults when the settings are absent.
    escreveIni();
    ConexaoBanco c(QStringLiteral("padrao"));
    ParametrosPadrao(m_amb, c);
    QCOMPARE(c.usuario, QStringLiteral("DBOZORB8"));
    QCOMPARE(c.senha, QStringLiteral("vrtn"));
    // The same TDM as above is used after the file was rewritten, so this also checks that the
    // settings are read again on each call and the former user does not linger.
    dm.CxTce.antesDeConectar(dm.CxTce);
    QCOMPARE(dm.CxTce.usuario, QStringLiteral("sysdba"));
    QCOMPARE(dm.CxTce.senha, QStringLiteral("plumbdoor"));
}

void TstConexoes::bibliotecaClienteIndisponivel()
{
    Ambiente amb = m_amb;
    // Here the library name comes from the environment and not from the DLL setting. Opening must
    // end the application through FimDaAplicacao after exactly one message, which repeats the name
    // that could not be loaded.
    amb.bibliotecaCliente = QStringLiteral("libnaoexiste_fbclient.so.9");
    MensagensRoteiro msg;
    TDM dm(amb, msg);
    ConfiguraConexoes(dm);
    QVERIFY_THROWS_EXCEPTION(FimDaAplicacao, dm.Conexao.abre());
    QVERIFY(!dm.Conexao.conectada());
    // The count is checked before mostradas[0] is read; a failing QCOMPARE returns from the test,
    // so an empty list is never indexed.
    QCOMPARE(msg.mostradas.size(), 1);
    QCOMPARE(msg.mostradas[0].texto, QStringLiteral(
        "Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
        "(libnaoexiste_fbclient.so.9) !!! "
        "\r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a opção "
        "\"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado."));
    QCOMPARE(msg.mostradas[0].titulo, QStringLiteral("Erro na Base de Dados"));
    QCOMPARE(msg.mostradas[0].icone, Icone::Erro);
}

void TstConexoes::conexoesTabdef_data()
{
    QTest::addColumn<bool>("eventos");
    QTest::addColumn<QString>("arquivo");
    // initTestCase made TCE.FDB, so this row goes straight to the successful open. The
    // TCE_PCASP.FDB row starts without its file and runs through both halves of the test.
    QTest::newRow("CxTce") << true << "TCE.FDB";
    QTest::newRow("cxPCASP") << false << "TCE_PCASP.FDB";
}

void TstConexoes::conexoesTabdef()
{
    QFETCH(bool, eventos);
    QFETCH(QString, arquivo);

    MensagensRoteiro msg;
    TDM dm(m_amb, msg);
    ConfiguraConexoes(dm);
    // A reference to the member, so that the connection opened is the one ConfiguraConexoes
    // prepared. After a missing-file failure the same object is opened again below, which shows it
    // remains usable.
    ConexaoBanco &c = eventos ? dm.CxTce : dm.cxPCASP;
    const QString caminho = m_tabdef + arquivo;

    if (!QFile::exists(caminho)) {
        // Missing database: message, connection not opened, application ends.
        QVERIFY_THROWS_EXCEPTION(FimDaAplicacao, c.abre());
        QVERIFY(!c.conectada());
        QCOMPARE(msg.mostradas.size(), 1);
        QCOMPARE(msg.mostradas[0].texto, QStringLiteral("Base de Dados com o plano de contas ECONTAS/PA não encontrada ")
                                             + arquivo + QStringLiteral("!!! O Sistema será finalizado."));
        QCOMPARE(msg.mostradas[0].titulo, QStringLiteral("Erro na Base de Dados"));
        QCOMPARE(msg.mostradas[0].icone, Icone::Erro);
        // The expected message has been checked; clearing it lets the final isEmpty() speak for
        // the second open alone.
        msg.mostradas.clear();
        const QString erro = criaBanco(caminho, QStringLiteral("CREATE TABLE CORRELACAO (C VARCHAR(20));"));
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
    }
    c.abre();
    QVERIFY(c.conectada());
    QCOMPARE(c.banco, caminho);
    QCOMPARE(c.charset, QStringLiteral("WIN1252"));
    QVERIFY(msg.mostradas.isEmpty());
    c.fecha();
}

void TstConexoes::trataErroBanco_data()
{
    // Each row is a hand-made database error (text, engine codes, named object) with the full list
    // of messages it must give, in order. No database is involved, which allows combinations the
    // engine would hardly raise.
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QList<qint64>>("codigos");
    QTest::addColumn<QString>("objeto");   // the violated constraint or exception the status names
    QTest::addColumn<QStringList>("esperadas");

    const QString fk = QStringLiteral("violation of FOREIGN KEY constraint \"fk_relcargo_cargos\" on table \"TCMPA_RELCARGO\"");
    const QString estrangeira = QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está "
                                               "tentando alterar ou excluir...\rA Operação será cancelada.\r\r Erro de "
                                               "chave estrangeira:\n");
    // The detail shown starts at the object's name in the error text and ends with the next double
    // quote, which is kept: from constraint "fk_relcargo_cargos" on table... it is
    // fk_relcargo_cargos" with the trailing quote.
    QTest::newRow("chave estrangeira") << fk << QList<qint64>{isc_foreign_key} << QStringLiteral("fk_relcargo_cargos")
                                       << QStringList{estrangeira + QStringLiteral("fk_relcargo_cargos\"")};
    QTest::newRow("chave estrangeira de outro nome")
        << QStringLiteral("violation of FOREIGN KEY constraint \"INTEG_12\" on table \"T\"")
        << QList<qint64>{isc_foreign_key} << QStringLiteral("INTEG_12")
        << QStringList{estrangeira + QStringLiteral("INTEG_12\"")};
    const QString checagem = QStringLiteral("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar "
                                            "negativo devido já existir uma anulação! \rA Operação será cancelada.\r\r "
                                            "Checagem:\n");
    const QString anulado = QStringLiteral("exception 3\nVALOR_MENOR_ANULADO\n\"Valor menor\" At trigger 'TG_X'");
    // The cut runs to the first double quote even across a line break: the name is followed by a
    // newline and then "Valor menor", so the expected detail is the name, the newline and one
    // quote.
    QTest::newRow("valor menor anulado") << anulado << QList<qint64>{isc_except, isc_random}
                                         << QStringLiteral("VALOR_MENOR_ANULADO")
                                         << QStringList{checagem + QStringLiteral("VALOR_MENOR_ANULADO\n\"")};
    // The status gives the name in capitals and the text has it in lower case, so the search
    // ignores case and shows the text's own spelling. With no quote after it, the rest of the text
    // is taken.
    QTest::newRow("sem aspas depois da marca") << QStringLiteral("erro valor_menor_anulado no gatilho")
                                               << QList<qint64>{isc_check_constraint}
                                               << QStringLiteral("VALOR_MENOR_ANULADO")
                                               << QStringList{checagem + QStringLiteral("valor_menor_anulado no gatilho")};
    const QString pk = QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"pk_cargos\" on table \"TCMPA_CARGOS\"");
    const QString duplicada =
        QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r");
    // No code is given, so the object name pk_cargos alone must lead to the duplicate-key message.
    // For this kind the whole error text is shown, in capitals.
    QTest::newRow("chave primaria pelo nome") << pk << QList<qint64>{} << QStringLiteral("pk_cargos") << QStringList{
        duplicada + QStringLiteral("VIOLATION OF PRIMARY OR UNIQUE KEY CONSTRAINT \"PK_CARGOS\" ON TABLE \"TCMPA_CARGOS\"")};
    QTest::newRow("indice unico") << QStringLiteral("duplicate value in unique index \"IX_1\"")
                                  << QList<qint64>{isc_no_dup} << QString() << QStringList{
        duplicada + QStringLiteral("DUPLICATE VALUE IN UNIQUE INDEX \"IX_1\"")};
    QTest::newRow("chave unica") << QStringLiteral("chave \"UQ_1\"") << QList<qint64>{isc_unique_key_violation}
                                 << QStringLiteral("UQ_1") << QStringList{duplicada + QStringLiteral("CHAVE \"UQ_1\"")};
    const QString obrigatorio =
        QStringLiteral("Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor");
    QTest::newRow("campo obrigatorio") << QStringLiteral("validation error for column \"T\".\"NOME\"")
                                       << QList<qint64>{isc_not_valid} << QString() << QStringList{obrigatorio};
    // Capitals are made from a to z only, so "ação" is expected as "AçãO", with ç and ã unchanged.
    // A Unicode-aware upper-casing would break this row.
    QTest::newRow("coluna desconhecida") << QStringLiteral("Dynamic SQL Error\nColumn unknown\nCodAudesp ação")
                                         << QList<qint64>{isc_dsql_error, isc_dsql_field_err} << QString() << QStringList{
        QStringLiteral("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do "
                       "TABDEF...\r\rPode ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não "
                       "Encontrado:DYNAMIC SQL ERROR\nCOLUMN UNKNOWN\nCODAUDESP AçãO")};
    // One error can give two messages: the name FK_X brings the foreign key one although its code
    // is absent, then isc_not_valid brings the required-field one.
    QTest::newRow("duas marcas") << QStringLiteral("Field 'FK_X\"' vazio") << QList<qint64>{isc_not_valid}
                                 << QStringLiteral("FK_X")
                                 << QStringList{estrangeira + QStringLiteral("FK_X\""), obrigatorio};
    // The engine's English wording alone tells nothing, nor a name that only
    // its text holds: only its codes and the names its status gives do.
    for (const char *texto : {"Field 'NOME' must have a value", "Column unknown", "duplicate value in unique index",
                              "deadlock", "violation of FOREIGN KEY constraint \"FK_A\"",
                              "violation of PRIMARY or UNIQUE KEY constraint \"PK_A\"",
                              "exception 3 VALOR_MENOR_ANULADO"})
        QTest::newRow(qPrintable(QStringLiteral("texto sem código: ") + QLatin1String(texto)))
            << QString::fromLatin1(texto) << QList<qint64>{} << QString()
            << QStringList{QStringLiteral("Ocorreram Problemas...\r") + QLatin1String(texto)};
    // A code that belongs to none of the known kinds falls back to the general heading followed by
    // the unchanged text.
    QTest::newRow("nenhuma marca") << QStringLiteral("connection lost") << QList<qint64>{isc_network_error} << QString()
                                   << QStringList{QStringLiteral("Ocorreram Problemas...\rconnection lost")};
}

void TstConexoes::trataErroBanco()
{
    QFETCH(QString, mensagem);
    QFETCH(QList<qint64>, codigos);
    QFETCH(QString, objeto);
    QFETCH(QStringList, esperadas);

    MensagensRoteiro msg;
    QVERIFY(TrataErroBanco(m_amb, msg, ErroBanco(mensagem, codigos, objeto)));
    // Comparing the whole list checks the number and order of the messages along with their
    // wording.
    QCOMPARE(msg.textos(), esperadas);
    for (const Mensagem &m : msg.mostradas) {
        QCOMPARE(m.titulo, QStringLiteral("Erro"));
        QCOMPARE(m.icone, Icone::Erro);
    }
}

// The errors as the engine raises them, on a real database: each kind is
// told by the codes it carries, whatever its constraint or index is named.
void TstConexoes::errosDoBanco_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("inicio");   // the start of the one message shown

    const QString duplicada =
        QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r");
    // The three duplicate rows each collide with the seeded (1, 'Prefeito', 'PM') in one column
    // only: here CODIGO, then SIGLA, then NOME. Changing that seed row would make them fail for
    // another reason or succeed.
    QTest::newRow("chave primaria") << QStringLiteral("INSERT INTO TST_CARGOS VALUES (1, 'Vice', 'VP')") << duplicada;
    QTest::newRow("chave unica") << QStringLiteral("INSERT INTO TST_CARGOS VALUES (2, 'Vice', 'PM')") << duplicada;
    QTest::newRow("indice unico") << QStringLiteral("INSERT INTO TST_CARGOS VALUES (2, 'Prefeito', 'VP')") << duplicada;
    QTest::newRow("campo obrigatorio") << QStringLiteral("INSERT INTO TST_CARGOS (CODIGO) VALUES (2)")
                                       << QStringLiteral("Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor "
                                                         "Informar um Valor");
    QTest::newRow("coluna desconhecida") << QStringLiteral("UPDATE TST_CARGOS SET SALARIO = 1")
                                         << QStringLiteral("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de "
                                                           "Dados...\rEfetuar Atualização do TABDEF...");
    const QString estrangeira = QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que "
                                               "você está tentando alterar ou excluir...\rA Operação será "
                                               "cancelada.\r\r Erro de chave estrangeira:\n");
    // No TST_CARGOS row has the code 99, so the insert is refused. The next row does the same with
    // a constraint whose name lacks the FK_ prefix, so there the engine's code must decide.
    QTest::newRow("chave estrangeira") << QStringLiteral("INSERT INTO TST_RELACOES VALUES (1, 99)")
                                       << estrangeira + QStringLiteral("FK_TST_RELACOES\"");
    QTest::newRow("chave estrangeira de outro nome") << QStringLiteral("INSERT INTO TST_VINCULOS VALUES (1, 99)")
                                                     << estrangeira + QStringLiteral("VINCULO_CARGO\"");
    const QString checagem = QStringLiteral("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá "
                                            "ficar negativo devido já existir uma anulação! \rA Operação será "
                                            "cancelada.\r\r Checagem:\nVALOR_MENOR_ANULADO");
    // VALOR 5 is below ANULADO 10, so CHECK (VALOR >= ANULADO) is false. The next row gives the
    // trigger the same numbers, and 5 < 10 raises the exception.
    QTest::newRow("checagem") << QStringLiteral("INSERT INTO TST_SALDOS VALUES (1, 5, 10)") << checagem;
    QTest::newRow("excecao do gatilho") << QStringLiteral("INSERT INTO TST_ANULACOES VALUES (1, 5, 10)") << checagem;
}

void TstConexoes::errosDoBanco()
{
    QFETCH(QString, sql);
    QFETCH(QString, inicio);

    ConexaoBanco c(QStringLiteral("erros"));
    c.banco = m_contabil;
    c.usuario = QStringLiteral("DBOZORB8");
    c.abre();
    try {
        c.executa(sql);
        // Guards against a statement that unexpectedly succeeds; without it the test would pass
        // having checked nothing.
        QFAIL("o comando não falhou");
    } catch (const ErroBanco &e) {
        MensagensRoteiro msg;
        QVERIFY(TrataErroBanco(m_amb, msg, e));
        QCOMPARE(msg.mostradas.size(), 1);
        // Only the start is compared, because what follows includes text written by the engine.
        QVERIFY2(msg.mostradas[0].texto.startsWith(inicio), qPrintable(msg.mostradas[0].texto));
        QCOMPARE(msg.mostradas[0].icone, Icone::Erro);
    }
}

// A row another transaction holds (its wait run out) is a deadlock for the
// engine: the application ends once the message is shown.
void TstConexoes::deadlockFinaliza()
{
    // Two connections are needed, since the lock conflict arises between separate transactions.
    ConexaoBanco a(QStringLiteral("prende")), b(QStringLiteral("espera"));
    for (ConexaoBanco *c : {&a, &b}) {
        c->banco = m_contabil;
        c->usuario = QStringLiteral("DBOZORB8");
        c->abre();
    }
    // The explicit transaction keeps the update below uncommitted, and so the row held, until the
    // rollback.
    a.iniciaTransacao();
    QCOMPARE(a.executa(QStringLiteral("UPDATE TST_CARGOS SET NOME = 'Prefeita' WHERE CODIGO = 1")), 1);
    // The wait must be limited: both connections run on this one thread, and `a` lets go of the
    // row only after the blocked statement has returned.
    TransacaoBanco espera(b, ParametrosTransacao::tpbEsperaLimitada(1));
    std::optional<ErroBanco> erro;
    try {
        espera.executa(QStringLiteral("UPDATE TST_CARGOS SET NOME = 'Prefeito(a)' WHERE CODIGO = 1"));
    } catch (const ErroBanco &e) {
        // The error is copied out so that the row can be released before any check is able to
        // leave the test early.
        erro = e;
    }
    // Frees the row and restores the name 'Prefeito', which the duplicate-index case of
    // errosDoBanco depends on.
    a.rollback();
    QVERIFY(erro);

    MensagensRoteiro msg;
    QVERIFY_THROWS_EXCEPTION(FimDaAplicacao, TrataErroBanco(m_amb, msg, *erro));
    // Only the deadlock message: the application ends there.
    QCOMPARE(msg.mostradas.size(), 1);
    // The engine's own description closes the message, so the expected text is built from the
    // caught error instead of a fixed string.
    QCOMPARE(msg.mostradas[0].texto,
             QStringLiteral("Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o "
                            "problema entre em contato com seu representante ou suporte técnico, informando o "
                            "problema abaixo.\r\rDescrição do problema: \r") + erro->mensagem());
    QCOMPARE(msg.mostradas[0].titulo, QStringLiteral("Atenção"));
    QCOMPARE(msg.mostradas[0].icone, Icone::Aviso);
}

void TstConexoes::bancoBloqueado_data()
{
    QTest::addColumn<QString>("bloq");
    QTest::addColumn<bool>("bancoPresente");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("esperada");

    const QString bloqueado = QStringLiteral("Operação não permitida, banco de dados bloqueado!");
    // The responsible user and the message text are those of the CADCLI row inserted in
    // initTestCase, so this also checks that their accents survive the trip through WIN1252.
    const QString aviso = QStringLiteral(
        "Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\rA Operação será "
        "cancelada.\r\rUsuário responsável pelo bloqueio: José Araújo\rMensagem do usuário: Fechamento do mês\r\rErro:");
    QTest::newRow("bloqueado") << "S" << true << bloqueado << aviso + bloqueado;
    QTest::newRow("falha catastrofica") << "S" << true << QStringLiteral("Falha catastrófica") << aviso + QStringLiteral("Falha catastrófica");
    // The same error text with the flag at N is shown alone, with neither the lock details nor the
    // general heading.
    QTest::newRow("nao bloqueado") << "N" << true << bloqueado << bloqueado;
    // Capitals only for a to z: an upper-case accented letter never matches.
    QTest::newRow("acento maiusculo") << "S" << true << QStringLiteral("FALHA CATASTRÓFICA")
                                      << QStringLiteral("Ocorreram Problemas...\rFALHA CATASTRÓFICA");
    // With no database to ask, the lock state cannot be read, and the error is shown under the
    // general heading instead.
    QTest::newRow("banco ausente") << "S" << false << bloqueado << QStringLiteral("Ocorreram Problemas...\r") + bloqueado;
}

void TstConexoes::bancoBloqueado()
{
    QFETCH(QString, bloq);
    QFETCH(bool, bancoPresente);
    QFETCH(QString, mensagem);
    QFETCH(QString, esperada);

    // Has to work even for the missing-database row, which it does because the helper ignores
    // ZORB.INI; the settings are pointed at 1999 only afterwards.
    bloqueio(bloq);
    if (!bancoPresente)
        escreveIni({QStringLiteral("Ano=1999")});   // the first occurrence wins: ZORB1999.FDB does not exist
    MensagensRoteiro msg;
    // The error carries no codes and no object name, so here the text alone starts the lookup of
    // the lock.
    QVERIFY(TrataErroBanco(m_amb, msg, ErroBanco(mensagem)));
    QCOMPARE(msg.textos(), QStringList{esperada});
    QCOMPARE(msg.mostradas[0].titulo, QStringLiteral("Erro"));
}

// Supplies a main() that needs no display and runs the private slots in the order they are
// declared.
QTEST_GUILESS_MAIN(TstConexoes)
#include "tst_conexoes.moc"
