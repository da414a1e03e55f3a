// The period file and the stored sequence move together: the file replaces
// the previous one only as the sequence commits, and a commit the database
// refuses leaves both as they were, says so, and keeps no lock behind.
#include "GeradorTeste.h"

#include "config/Erro.h"
#include "generator/ArquivoSaida.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <memory>

namespace {

const QString P401 = QStringLiteral("401 - 1º QUADRIMESTRE");
const QString Prefeitura = QStringLiteral("0001 - PREFEITURA");
const QByteArray Anterior = "000 ARQUIVO DA GERACAO ANTERIOR\r\n";

// A commit that fails for the transactions that wrote period 401's row: the
// row's trigger marks the transaction, the commit trigger refuses it.
const QString FalhaNoCommit = QStringLiteral(
    "CREATE EXCEPTION E_FALHA_COMMIT 'falha simulada no commit';\n"
    "CREATE TRIGGER TCMPA_PARAM_MARCA FOR TCMPA_PARAM AFTER INSERT OR UPDATE AS BEGIN "
    "IF (NEW.QUAD = '401') THEN RDB$SET_CONTEXT('USER_TRANSACTION', 'FALHA_COMMIT', '1'); END;\n"
    "CREATE TRIGGER FALHA_NO_COMMIT ON TRANSACTION COMMIT AS BEGIN "
    "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'FALHA_COMMIT') = '1') THEN EXCEPTION E_FALHA_COMMIT; END;\n");

} // namespace

class TstFalhaCommit : public QObject {
    Q_OBJECT

private slots:
    void doisPassos_data();
    void doisPassos();
    void commitRecusado_data();
    void commitRecusado();

private:
    QVariant sequencia(GeradorTeste &t) const
    {
        return t.banco.valor(QStringLiteral("SELECT SEQUENCIA FROM TCMPA_PARAM WHERE QUAD = '401' AND UG = '1'"));
    }
    int linhas(GeradorTeste &t) const
    {
        return t.banco.valor(QStringLiteral("SELECT COUNT(*) FROM TCMPA_PARAM WHERE QUAD = '401'")).toInt();
    }
};

// The file's two steps: installed, then confirmed or restored (or dropped
// unconfirmed, which restores).
void TstFalhaCommit::doisPassos_data()
{
    QTest::addColumn<bool>("haviaAnterior");
    QTest::addColumn<QString>("fim");
    for (bool anterior : {true, false}) {
        const char *com = anterior ? "com anterior, " : "sem anterior, ";
        QTest::newRow(qPrintable(QString::fromLatin1(com) + "confirmado")) << anterior << "confirma";
        QTest::newRow(qPrintable(QString::fromLatin1(com) + "restaurado")) << anterior << "restaura";
        QTest::newRow(qPrintable(QString::fromLatin1(com) + "destruido")) << anterior << "destroi";
    }
}

void TstFalhaCommit::doisPassos()
{
    QFETCH(bool, haviaAnterior);
    QFETCH(QString, fim);
    QTemporaryDir pasta;
    const QString destino = pasta.filePath(QStringLiteral("LOA.TXT"));
    if (haviaAnterior)
        escreveBytes(destino, Anterior);

    auto arquivo = std::make_unique<ArquivoSaida>(destino);
    arquivo->abre();
    arquivo->escreveLinha(u"NOVO");
    arquivo->instala();
    QCOMPARE(leBytes(destino), QByteArray("NOVO\r\n"));   // in place before the commit

    if (fim == QLatin1String("confirma"))
        arquivo->confirma();
    else if (fim == QLatin1String("restaura"))
        QVERIFY(arquivo->restaura());
    arquivo.reset();

    if (fim == QLatin1String("confirma")) {
        QCOMPARE(leBytes(destino), QByteArray("NOVO\r\n"));
        QCOMPARE(arquivosDa(pasta.path()), QStringList{QStringLiteral("LOA.TXT")});
    } else if (haviaAnterior) {
        QCOMPARE(leBytes(destino), Anterior);
        QCOMPARE(arquivosDa(pasta.path()), QStringList{QStringLiteral("LOA.TXT")});
    } else {
        QVERIFY(arquivosDa(pasta.path()).isEmpty());
    }
}

// The commit of the sequence is refused: file and sequence stay the old ones
// (or stay absent), the message says so, and the next run, with the fault
// gone, writes both without waiting for a lock left behind.
void TstFalhaCommit::commitRecusado_data()
{
    QTest::addColumn<bool>("haviaAnterior");
    QTest::newRow("arquivo e sequencia anteriores") << true;
    QTest::newRow("primeira geracao do periodo") << false;
}

void TstFalhaCommit::commitRecusado()
{
    QFETCH(bool, haviaAnterior);
    GeradorTeste t(2015, QStringLiteral("UPDATE CADCLI SET MEXER = '2015', EMPRESA = 1, COD_MUNIC = 123;\n"
                                        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 2);\n")
                             + FalhaNoCommit);
    QVERIFY2(t.ok(), qPrintable(t.erro()));
    const QString arquivo = t.saida.filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
    if (haviaAnterior) {
        t.banco.executa(QStringLiteral("ALTER TRIGGER FALHA_NO_COMMIT INACTIVE;\n"
                                       "INSERT INTO TCMPA_PARAM (QUAD, UG, SEQUENCIA) VALUES ('401', '1', 77);\n"
                                       "ALTER TRIGGER FALHA_NO_COMMIT ACTIVE;\n"));
        escreveBytes(arquivo, Anterior);
    }

    QCOMPARE(t.g.Confirmar(t.opcoes(P401, Prefeitura)), ExecucaoGeracao::Resultado::Falhou);
    QCOMPARE(t.msgs.mostradas.size(), 1);
    const QString texto = t.msgs.mostradas[0].texto;
    QVERIFY2(texto.startsWith(QStringLiteral("Erro na Geração dos Arquivos!\r\rDescrição do Erro: ")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("falha simulada no commit")), qPrintable(texto));
    QVERIFY2(texto.endsWith(QStringLiteral("Nada foi alterado: o arquivo anterior (se havia um) e a sequência gravada "
                                           "do período continuam como estavam.")),
             qPrintable(texto));
    if (haviaAnterior) {
        QCOMPARE(leBytes(arquivo), Anterior);
        QCOMPARE(arquivosDa(t.saida.path()), QStringList{QStringLiteral("1QUADRIMESTRE.TXT")});
        QCOMPARE(sequencia(t).toInt(), 77);
    } else {
        QVERIFY(arquivosDa(t.saida.path()).isEmpty());
        QCOMPARE(linhas(t), 0);
    }

    t.banco.executa(QStringLiteral("DROP TRIGGER FALHA_NO_COMMIT;\n"));
    t.msgs.mostradas.clear();
    const auto r = t.g.Confirmar(t.opcoes(P401, Prefeitura));
    QVERIFY2(r == ExecucaoGeracao::Resultado::Sucesso || r == ExecucaoGeracao::Resultado::ComErros,
             qPrintable(t.msgs.textos().join(QLatin1Char('|'))));
    QVERIFY(leBytes(arquivo).startsWith("000"));
    QVERIFY(leBytes(arquivo) != Anterior);
    QCOMPARE(arquivosDa(t.saida.path()), QStringList{QStringLiteral("1QUADRIMESTRE.TXT")});
    QCOMPARE(linhas(t), 1);
    QCOMPARE(sequencia(t).toInt(), t.g.saida().sequenciaContabil());
    QVERIFY(t.g.saida().sequenciaContabil() != 77);
}

QTEST_GUILESS_MAIN(TstFalhaCommit)
#include "tst_falha_commit.moc"
