// The checks the desktop and the headless commands make before they touch the
// accounting database: opening it (both wordings of a failure, and a failure
// that ends the application and has already spoken), and the script number.
#include "BancoTeste.h"

#include "app/GeracaoTerminal.h"
#include "app/PendenciasTerminal.h"
#include "app/VerificacoesIniciais.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(QuemAbre)

namespace {

const QString TextoScript = QStringLiteral(
    "Script desatualizado!!!\rEntre no Módulo Principal > Menu Atualização > Atualizar e efetue o download da "
    "Tabela de Definições (TABDEF)!!!\r\rO sistema será finalizado...");

} // namespace

class TstVerificacoesIniciais : public QObject {
    Q_OBJECT

private slots:
    void conexao_data()
    {
        QTest::addColumn<QString>("falha");    // "", "ano" (no database), "biblioteca" (client missing)
        QTest::addColumn<QuemAbre>("quem");
        QTest::addColumn<QString>("inicio");   // start of the one message shown; empty = none
        QTest::addColumn<QString>("titulo");
        QTest::newRow("abre") << "" << QuemAbre::Comando << "" << "";
        QTest::newRow("sem banco, desktop")
            << "ano" << QuemAbre::Modulo
            << "Erro ao Conectar com a Base de Dados!\rO Módulo será Finalizado!!\r\rBanco de dados não encontrado: "
            << "Erro";
        QTest::newRow("sem banco, comando")
            << "ano" << QuemAbre::Comando << "Erro ao Conectar com a Base de Dados!\rBanco de dados não encontrado: "
            << "Erro";
        // A folder without ZORB.INI (a wrong --config) is named as such.
        QTest::newRow("sem ZORB.INI")
            << "ini" << QuemAbre::Comando << "Erro ao Conectar com a Base de Dados!\rArquivo ZORB.INI não encontrado na pasta "
            << "Erro";
        // An empty ZORB.INI names no database folder: said as such, not as
        // a database missing from wherever the program was started.
        QTest::newRow("ZORB.INI vazio")
            << "ini vazio" << QuemAbre::Comando
            << "Erro ao Conectar com a Base de Dados!\rO ZORB.INI da pasta " << "Erro";
        // The connection step has told the user and ends the application:
        // nothing is said twice.
        for (const QuemAbre quem : {QuemAbre::Modulo, QuemAbre::Comando})
            QTest::addRow("sem cliente Firebird, %s", quem == QuemAbre::Modulo ? "desktop" : "comando")
                << "biblioteca" << quem << "Um arquivo DLL necessário para o correto funcionamento do sistema"
                << "Erro na Base de Dados";
    }
    void conexao()
    {
        QFETCH(QString, falha);
        QFETCH(QuemAbre, quem);
        QFETCH(QString, inicio);
        QFETCH(QString, titulo);
        BancoTeste b;
        QVERIFY2(b.ok(), qPrintable(b.erro()));
        if (falha == QLatin1String("ano"))
            b.configura(QStringLiteral("Ano"), QStringLiteral("1999"));
        Ambiente amb = b.ambiente();
        if (falha == QLatin1String("ini"))
            QVERIFY(QFile::remove(QDir(amb.pastaPrograma).filePath(QStringLiteral("ZORB.INI"))));
        if (falha == QLatin1String("ini vazio")) {
            QFile ini(QDir(amb.pastaPrograma).filePath(QStringLiteral("ZORB.INI")));
            QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        if (falha == QLatin1String("biblioteca"))
            amb.bibliotecaCliente = QStringLiteral("libnaoexiste_fbclient.so.9");

        MensagensRoteiro msg;
        TDM dm(amb, msg);
        QCOMPARE(ConectaBase(dm, msg, quem), inicio.isEmpty());
        QCOMPARE(dm.Conexao.conectada(), inicio.isEmpty());
        if (inicio.isEmpty()) {
            QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
            return;
        }
        QCOMPARE(msg.mostradas.size(), 1);
        QVERIFY2(msg.mostradas.first().texto.startsWith(inicio), qPrintable(msg.mostradas.first().texto));
        QCOMPARE(msg.mostradas.first().titulo, titulo);
        QCOMPARE(msg.mostradas.first().icone, Icone::Erro);
    }

    void script_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("3654") << "UPDATE VERSAO SET NROSCRIPT = 3654" << true;
        QTest::newRow("mais novo") << "UPDATE VERSAO SET NROSCRIPT = 4100" << true;
        QTest::newRow("3653") << "UPDATE VERSAO SET NROSCRIPT = 3653" << false;
        QTest::newRow("nulo") << "UPDATE VERSAO SET NROSCRIPT = NULL" << false;
        QTest::newRow("negativo") << "UPDATE VERSAO SET NROSCRIPT = -5000" << false;
        QTest::newRow("sem linha") << "DELETE FROM VERSAO" << false;
    }
    void script()
    {
        QFETCH(QString, sql);
        QFETCH(bool, aceito);
        BancoTeste b;
        QVERIFY2(b.ok(), qPrintable(b.erro()));
        b.executa(sql);

        MensagensRoteiro msg;
        TDM dm(b.ambiente(), msg);
        QVERIFY(ConectaBase(dm, msg));
        QCOMPARE(VerificaScript(dm, msg), aceito);
        // A refused database is closed, so nothing goes on by mistake.
        QCOMPARE(dm.Conexao.conectada(), aceito);
        if (aceito) {
            QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
            return;
        }
        QCOMPARE(msg.mostradas.size(), 1);
        QCOMPARE(msg.mostradas.first().texto, TextoScript);
        QCOMPARE(msg.mostradas.first().titulo, QStringLiteral("ATENÇÃO"));
        QCOMPARE(msg.mostradas.first().icone, Icone::Aviso);
    }

    // The headless commands stop on the same checks, with status 1 and no
    // file written.
    void comandos_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("falha");   // "banco": the database does not open; "script": an old one
        QTest::newRow("generate sem banco") << "generate" << "banco";
        QTest::newRow("generate com script antigo") << "generate" << "script";
        QTest::newRow("pending sem banco") << "pending" << "banco";
    }
    void comandos()
    {
        QFETCH(QString, comando);
        QFETCH(QString, falha);
        BancoTeste b;
        QVERIFY2(b.ok(), qPrintable(b.erro()));
        b.executa(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 2)"));
        if (falha == QLatin1String("banco"))
            b.configura(QStringLiteral("Ano"), QStringLiteral("1999"));
        else
            b.executa(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = 3653"));
        QTemporaryDir saida;
        const QStringList periodo{QStringLiteral("--period"), QStringLiteral("401"), QStringLiteral("--entity"),
                                  QStringLiteral("1")};
        const int status = comando == QLatin1String("generate")
            ? ExecutaGeracaoTerminal(b.ambiente(), periodo + QStringList{QStringLiteral("--out"), saida.path()})
            : ExecutaPendenciasTerminal(b.ambiente(), periodo);
        QCOMPARE(status, 1);
        QVERIFY(QDir(saida.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstVerificacoesIniciais)
#include "tst_verificacoes_iniciais.moc"
