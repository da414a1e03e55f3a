// The record-100 sources read ahead on connections of their own write what
// they write on the run's own connection: the same bytes and the same log,
// entry by entry in order, whether every source executes at once (a
// connection for each statement of the batch), one at a time ahead of its
// reading (fewer connections), or not ahead at all.
#include "GeradorTeste.h"

#include "data/CursoresAntecipados.h"
#include "data/MesmoInstante.h"
#include "generator/DescricaoExecucao.h"
#include "generator/MotorRegistro100.h"
#include "generator/Pendencias.h"
#include "generator/SaidaGeracao.h"

#include <QtTest>
#include <memory>

namespace {

// Several sources log: commitment 1 has a history code the court's table
// lacks and both a liquidation and a payment (the code is logged once, by
// the first line in the sources' order); allocation 20 has a source of funds
// FONCODIGO lacks, allocation 30 a source of funds group that is not one;
// the entity has no signatories.
const QString Dados = QStringLiteral(
    "UPDATE CADCLI SET MEXER = '2015', EMPRESA = 1, COD_MUNIC = 123;\n"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 2, '12');\n"
    "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('00', 'RECURSOS ORDINÁRIOS');\n"
    "INSERT INTO DESDIS (FICHA, EMPRESA, BALCO, EXTRA, FONINDUSO, FONGRUPO, FONCODIGO) "
    "VALUES (10, 1, '3339030', 'N', '0', '1', '00');\n"
    "INSERT INTO DESDIS (FICHA, EMPRESA, BALCO, EXTRA, FONINDUSO, FONGRUPO, FONCODIGO) "
    "VALUES (20, 1, '3339030', 'N', '0', '1', '77');\n"
    "INSERT INTO DESDIS (FICHA, EMPRESA, BALCO, EXTRA, FONINDUSO, FONGRUPO, FONCODIGO) "
    "VALUES (30, 1, '3339030', 'N', '0', '9', '00');\n"
    "INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, VADEM, FICHA, PRODU, HISTO) "
    "VALUES (1, 1, 'OR', '2015-01-15', 100.00, 10, 'MATERIAL', 99999);\n"
    "INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, VADEM, FICHA, PRODU) "
    "VALUES (2, 2, 'OR', '2015-01-20', 30.00, 20, 'SERVIÇO');\n"
    "INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, VADEM, FICHA, PRODU) "
    "VALUES (3, 3, 'OR', '2015-01-25', 20.00, 30, 'OBRA');\n");

// A debit and a credit leg of `evento` for commitment `pkemp`.
QString lancamento(int seq, const char *data, const char *evento, int pkemp, int ficha, const char *valor)
{
    QString r;
    for (const bool debito : {true, false})
        r += QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, IE, BALCO, DEBIT, CREDI, "
                            "FICHA_DES, PKEMP) VALUES (%1, 1, '%2', '%3', '1', 1, '%4', %5, %6, %7, %8);\n")
                 .arg(seq + (debito ? 0 : 1))
                 .arg(QLatin1String(data), QLatin1String(evento), debito ? QStringLiteral("3339030") : QStringLiteral("6221301"),
                      debito ? QLatin1String(valor) : QStringLiteral("0"), debito ? QStringLiteral("0") : QLatin1String(valor))
                 .arg(ficha)
                 .arg(pkemp);
    return r;
}

const QString Diario = lancamento(1, "2015-01-15", "229", 1, 10, "100.00") + lancamento(3, "2015-01-20", "229", 2, 20, "30.00")
                       + lancamento(5, "2015-01-25", "229", 3, 30, "20.00") + lancamento(7, "2015-02-10", "231", 1, 10, "40.00")
                       + lancamento(9, "2015-02-20", "233", 1, 10, "40.00") + lancamento(11, "2015-03-05", "231", 2, 20, "30.00")
                       + lancamento(13, "2015-06-10", "231", 1, 10, "10.00");

// What one run of the record-100 engine wrote and logged.
struct Gravado {
    QByteArray bytes;
    QStringList log;   // file, line, description, hint of each entry in order
};

} // namespace

class TstFontesAdiante : public QObject {
    Q_OBJECT

    std::unique_ptr<GeradorTeste> t;

    // The engine over period `periodo`, with `conexoes` connections ahead
    // reading the run's moment (none: every source on the run's own).
    Gravado executa(const QString &periodo, int conexoes)
    {
        std::vector<std::unique_ptr<ConexaoBanco>> cx;
        QList<ConexaoBanco *> lista;
        for (int i = 0; i < conexoes; ++i) {
            cx.push_back(std::make_unique<ConexaoBanco>(QStringLiteral("tst_fontesadiante%1").arg(i)));
            cx.back()->banco = t->banco.bancoContabil();
            cx.back()->usuario = QStringLiteral("DBOZORB8");
            cx.back()->abre();
            lista << cx.back().get();
        }
        std::unique_ptr<CursoresAntecipados> adiante;
        if (conexoes > 0) {
            if (!IniciaNoMesmoInstante(t->dm.Conexao, lista))
                return {};
            adiante = std::make_unique<CursoresAntecipados>(lista);
        }
        const ComandoSql sqlAssinantes = SqlAssinantesPeriodo(periodo);
        ConsultaLocal assinantes(t->dm, QStringLiteral("CdsAssinantes"), sqlAssinantes.texto, sqlAssinantes.valores);
        const DescricaoExecucao d(periodo, 0, 2015, t->saida.path());
        ExecucaoGeracao g(t->dm, t->obs);
        SaidaGeracao &s = g.saida();
        Gravado r;
        r.bytes = gravaArquivo(s, t->saida.filePath(QStringLiteral("R.TXT")), [&] {
            MotorRegistro100(d, t->dm, s, assinantes, adiante.get()).executa();
        });
        for (const EntradaLog &e : s.CdsLog())
            r.log << QStringLiteral("%1 | %2 | %3 | %4").arg(e.ARQUIVO).arg(e.REGISTRO).arg(e.DESCRICAO, e.RESOLVER);
        adiante.reset();
        for (ConexaoBanco *c : lista)
            c->rollback();
        return r;
    }

private slots:
    void init()
    {
        t = std::make_unique<GeradorTeste>(2015, Dados + Diario);
        QVERIFY2(t->ok(), qPrintable(t->erro()));
        QVERIFY2(t->banco.acrescentaOrgaos({12}).isEmpty(), "TCMPA_ORGAO.XML");
    }
    void cleanup() { t.reset(); }

    void mesmosBytesEMesmoLog_data()
    {
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<int>("conexoes");
        // Twelve: a connection for each statement of the balance's batch
        // (nine sources, the commitments' two checks, the journal's sums).
        for (const char *p : {"401", "999"})
            for (int n : {1, 2, 12})
                QTest::newRow(QByteArray(p) + ", " + QByteArray::number(n) + " conexão(ões) adiante")
                    << QString::fromLatin1(p) << n;
    }
    void mesmosBytesEMesmoLog()
    {
        QFETCH(QString, periodo);
        QFETCH(int, conexoes);
        const Gravado sem = executa(periodo, 0);
        QVERIFY(!sem.bytes.isEmpty());
        const QString historico = QStringLiteral("o código do histórico 99999 não está na tabela");
        // The fixture makes several steps log (the quadrimester's commitment
        // checks among them), or it would prove little.
        if (periodo == QLatin1String("401"))
            QCOMPARE(sem.log.filter(historico).size(), 1);
        QVERIFY2(sem.log.filter(QStringLiteral("100 - ")).size() >= 2, qPrintable(sem.log.join(QLatin1Char('\n'))));
        const Gravado com = executa(periodo, conexoes);
        QVERIFY(!com.bytes.isEmpty());
        QCOMPARE(linhasPeriodo(com.bytes), linhasPeriodo(sem.bytes));
        QCOMPARE(com.bytes, sem.bytes);
        QCOMPARE(com.log, sem.log);
    }
};

QTEST_GUILESS_MAIN(TstFontesAdiante)
#include "tst_fontesadiante.moc"
