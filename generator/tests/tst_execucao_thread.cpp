// A run on its worker thread: it reads one moment of the database (rows
// committed by someone else while it runs do not reach the file), and a
// cancel stops it within a second even while a statement is waiting, with
// the previous file kept.

#include "GeradorTeste.h"
#include "config/Erro.h"
#include "data/ComandoBanco.h"
#include "data/ConexaoBanco.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtTest>

namespace {

const QString P401 = QStringLiteral("401 - 1º QUADRIMESTRE");
const QString Prefeitura = QStringLiteral("0001 - PREFEITURA");

// One journal entry of the first quadrimester, a debit and a credit.
QString lancamento(int sequencia, const QString &valor)
{
    return QStringLiteral(
               "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, CONTA, DEBIT, CREDI, IE, DISCRI) "
               "VALUES (%1, 1, '10.02.2015', '001', '1', '111', %2, 0, 0, 'LANCAMENTO %1');\n"
               "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, CONTA, DEBIT, CREDI, IE, DISCRI) "
               "VALUES (%1, 1, '10.02.2015', '001', '1', '222', 0, %2, 0, 'LANCAMENTO %1');\n")
        .arg(sequencia)
        .arg(valor);
}

int registros100(const QString &arquivo)
{
    int n = 0;
    for (const QString &l : leLinhas(arquivo))
        n += l.startsWith(QLatin1String("100"));
    return n;
}

} // namespace

class TstExecucaoThread : public QObject {
    Q_OBJECT

    std::unique_ptr<GeradorTeste> t;

private slots:
    void init()
    {
        t = std::make_unique<GeradorTeste>(
            2015, QStringLiteral("UPDATE CADCLI SET MEXER = '2015', EMPRESA = 1, COD_MUNIC = 123;\n"
                                 "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 2);\n")
                      + lancamento(1, QStringLiteral("10.00")));
        QVERIFY2(t->ok(), qPrintable(t->erro()));
    }
    void cleanup() { t.reset(); }

    // Rows committed by a second connection after the run has started (here
    // when block 020 opens, before the journal is read) are not in the file;
    // the next run sees them.
    void leUmSoMomentoDoBanco()
    {
        const QString arquivo = t->saida.filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
        Qt::HANDLE threadDaExecucao = nullptr;
        t->g.saida().aoAbrirBloco = [&](const SaidaGeracao &, const QString &titulo) {
            threadDaExecucao = QThread::currentThreadId();
            if (titulo.startsWith(QLatin1String("020")))
                t->banco.executa(lancamento(2, QStringLiteral("20.00")) + lancamento(3, QStringLiteral("30.00")));
        };
        QVERIFY(t->g.Confirmar(t->opcoes(P401, Prefeitura)) != ExecucaoGeracao::Resultado::Falhou);
        QVERIFY2(threadDaExecucao && threadDaExecucao != QThread::currentThreadId(), "a geração rodou na thread da janela");
        QCOMPARE(t->banco.valor(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")).toInt(), 6);
        const int antes = registros100(arquivo);
        QVERIFY(antes > 0);

        t->g.saida().aoAbrirBloco = nullptr;
        QVERIFY(t->g.Confirmar(t->opcoes(P401, Prefeitura)) != ExecucaoGeracao::Resultado::Falhou);
        const int depois = registros100(arquivo);
        QCOMPARE(depois, 3 * antes);
    }

    // The run waits on a row of TCMPA_PARAM that another connection holds;
    // "Cancelar" ends it within a second, the previous file stays and no
    // temporary file is left.
    void cancelaNoMeioDeUmComando()
    {
        QVERIFY(t->g.Confirmar(t->opcoes(P401, Prefeitura)) != ExecucaoGeracao::Resultado::Falhou);
        const QString arquivo = t->saida.filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
        QFile anterior(arquivo);
        QVERIFY(anterior.open(QIODevice::WriteOnly | QIODevice::Truncate));
        anterior.write("ANTERIOR\r\n");
        anterior.close();

        ConexaoBanco outra(QStringLiteral("tst_outra"));
        outra.banco = t->banco.bancoContabil();
        outra.usuario = QStringLiteral("DBOZORB8");
        outra.abre();
        outra.iniciaTransacao();
        QCOMPARE(outra.executa(QStringLiteral("UPDATE TCMPA_PARAM SET SEQUENCIA = SEQUENCIA WHERE QUAD = '401'")), 1);

        t->msgs.mostradas.clear();
        QElapsedTimer relogio;
        qint64 pedido = -1;
        QTimer::singleShot(1500, [&] {
            QVERIFY(t->g.emExecucao());
            pedido = relogio.elapsed();
            t->g.Cancela();
        });
        relogio.start();
        QCOMPARE(t->g.Confirmar(t->opcoes(P401, Prefeitura)), ExecucaoGeracao::Resultado::Falhou);
        const qint64 fim = relogio.elapsed();
        outra.fecha();

        QVERIFY(pedido >= 0);
        QVERIFY2(fim - pedido < 1000, qPrintable(QStringLiteral("terminou %1 ms depois do pedido").arg(fim - pedido)));
        QCOMPARE(t->msgs.mostradas.size(), 1);
        QVERIFY2(t->msgs.mostradas[0].texto.contains(QStringLiteral("Descrição do Erro: Geração cancelada pelo usuário.")),
                 qPrintable(t->msgs.mostradas[0].texto));
        QCOMPARE(leBytes(arquivo), QByteArray("ANTERIOR\r\n"));
        QCOMPARE(QDir(t->saida.path()).entryList(QDir::Files), QStringList{QStringLiteral("1QUADRIMESTRE.TXT")});
    }
};

QTEST_GUILESS_MAIN(TstExecucaoThread)
#include "tst_execucao_thread.moc"
