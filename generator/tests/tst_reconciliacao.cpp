// The reconciliation of record 100 with the journal, through whole runs on
// a small database: the legs that reach no line for a reason of data are
// named by SEQUENCIA, the run ends with problems, and a clean journal (with
// legs left out by the sources' own rules) logs nothing.
#include "GeradorTeste.h"

#include "generator/DescricaoExecucao.h"
#include "generator/MotorRegistro100.h"
#include "generator/Pendencias.h"
#include "generator/Reconciliacao.h"
#include "generator/SaidaGeracao.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

const QString Titulo = QStringLiteral("Conciliação do Diário");

// Entity 1 and its signatories' absence do not matter here; allocation 10
// has a registered source of funds, allocation 20 one FONCODIGO lacks.
// Commitment 1 on allocation 10. The clean legs: its commitment (229), its
// payment (233) and a journal event no source takes (777, left out by rule).
const QString Base = QStringLiteral(
    "UPDATE CADCLI SET MEXER = '2015', EMPRESA = 1, COD_MUNIC = 123;\n"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 2, '12');\n"
    "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('00', 'RECURSOS ORDINÁRIOS');\n"
    "INSERT INTO DESDIS (FICHA, EMPRESA, BALCO, EXTRA, FONINDUSO, FONGRUPO, FONCODIGO) "
    "VALUES (10, 1, '3339030', 'N', '0', '1', '00');\n"
    "INSERT INTO DESDIS (FICHA, EMPRESA, BALCO, EXTRA, FONINDUSO, FONGRUPO, FONCODIGO) "
    "VALUES (20, 1, '3339030', 'N', '0', '1', '77');\n"
    "INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, VADEM, FICHA, PRODU) "
    "VALUES (1, 1, 'OR', '2015-01-15', 100.00, 10, 'MATERIAL');\n"
    "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, IE, BALCO, DEBIT, CREDI, FICHA_DES, PKEMP) "
    "VALUES (1, 1, '2015-01-15', '229', '1', 1, '3339030', 100.00, 0, 10, 1);\n"
    "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, IE, BALCO, DEBIT, CREDI, FICHA_DES, PKEMP) "
    "VALUES (2, 1, '2015-01-15', '229', '1', 1, '6221301', 0, 100.00, 10, 1);\n"
    "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, IE, BALCO, DEBIT, CREDI, FICHA_DES, PKEMP) "
    "VALUES (3, 1, '2015-02-10', '233', '1', 1, '2131101', 40.00, 0, 10, 1);\n"
    "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, IE, BALCO, DEBIT, CREDI, FICHA_DES, PKEMP) "
    "VALUES (4, 1, '2015-02-10', '233', '1', 1, '1111101', 0, 40.00, 10, 1);\n"
    "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, IE, BALCO, DEBIT, CREDI) "
    "VALUES (5, 1, '2015-03-01', '777', '1', 5, '1111101', 9.00, 0);\n"
    "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, IE, BALCO, DEBIT, CREDI, FICHA_DES, PKEMP) "
    "VALUES (6, 1, '2015-03-01', '229', '1', 1, '3339030', 0, 0, 10, 1);\n");

QString perna(int seq, int ug, const QString &data, const QString &evento, int ie, const QString &debito,
              const QString &credito, int ficha = 10)
{
    return QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, IE, BALCO, DEBIT, CREDI, "
                          "FICHA_DES, PKEMP) VALUES (%1, %2, %3, '%4', '1', %5, '3339030', %6, %7, %8, 1);\n")
        .arg(seq)
        .arg(ug)
        .arg(data, evento)
        .arg(ie)
        .arg(debito, credito)
        .arg(ficha);
}

} // namespace

class TstReconciliacao : public QObject {
    Q_OBJECT

private slots:
    void somaExata_data();
    void somaExata();
    void lancamentos_data();
    void lancamentos();
    void semConexoesAdiante();
    void historicoForaDaTabela();
    void verificacaoComODiario();
};

void TstReconciliacao::somaExata_data()
{
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<QString>("texto");
    QTest::newRow("nada") << QStringList{} << "0,00";
    QTest::newRow("centavos") << QStringList{"0.10", "0.20"} << "0,30";
    QTest::newRow("negativo") << QStringList{"10", "-12.5"} << "-2,50";
    QTest::newRow("maior que 64 bits")
        << QStringList{"9999999999999999.99", "9999999999999999.99", "9999999999999999.99"} << "29.999.999.999.999.999,97";
    QTest::newRow("mais casas") << QStringList{"0.125"} << "0,125";
}

void TstReconciliacao::somaExata()
{
    QFETCH(QStringList, valores);
    SomaValores s;
    for (const QString &v : valores)
        QVERIFY(s.soma(v));
    QTEST(s.texto(), "texto");
    QVERIFY(!s.soma(u"1,2,3"));
}

void TstReconciliacao::lancamentos_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("listados");   // what each listed leg's row begins with
    QTest::addColumn<QString>("total");          // one of the rows of totals per event

    const QString dentro = QStringLiteral("'2015-03-02'");
    QTest::newRow("diário limpo") << QString() << QStringList{} << QString();
    QTest::newRow("valor nulo")
        << perna(11, 1, dentro, "229", 1, "NULL", "NULL")
        << QStringList{"Lançamento SEQUENCIA 11 (entidade 1, evento 3001, débito, valor nulo"}
        << "Evento 3001: diário D 100,00 / C 100,00; arquivo D 100,00 / C 100,00; listados 1 (D 0,00 / C 0,00).";
    // Liquidations and payments share the event 5999.
    QTest::newRow("data nula")
        << perna(12, 1, "NULL", "231", 1, "25.00", "0")
        << QStringList{"Lançamento SEQUENCIA 12 (entidade 1, evento 5999, débito, valor 25,00"}
        << "Evento 5999: diário D 65,00 / C 40,00; arquivo D 40,00 / C 40,00; listados 1 (D 25,00 / C 0,00).";
    // The payment's debit leg reaches its line; its credit leg, and both legs
    // of another entry of that entity, are lost.
    QTest::newRow("entidade fora de TABEMPRESA")
        << perna(13, 9, dentro, "233", 1, "70.00", "0") + perna(14, 9, dentro, "233", 1, "0", "70.00")
               + perna(15, 9, dentro, "001", 0, "5.00", "0")
        << QStringList{"Lançamento SEQUENCIA 14 (entidade 9, evento 5999, crédito, valor 70,00",
                       "Lançamento SEQUENCIA 15 (entidade 9, evento 9999, débito, valor 5,00"}
        << "Evento 5999: diário D 110,00 / C 110,00; arquivo D 110,00 / C 40,00; listados 1 (D 0,00 / C 70,00).";
    // The leg reaches its line, which names an allocation record 020 leaves out.
    QTest::newRow("ficha sem FONCODIGO")
        << perna(16, 1, dentro, "229", 1, "30.00", "0", 20)
        << QStringList{"Lançamento SEQUENCIA 16 (entidade 1, evento 3001, débito, valor 30,00; fonte "
                       "\"100 - Empenho/Anulação\") chegou ao arquivo, mas a ficha 20"}
        << "Evento 3001: diário D 130,00 / C 100,00; arquivo D 130,00 / C 100,00; listados 1 (D 30,00 / C 0,00).";
}

void TstReconciliacao::lancamentos()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, listados);
    QFETCH(QString, total);
    GeradorTeste t(2015, Base + sql);
    QVERIFY2(t.ok(), qPrintable(t.erro()));
    QVERIFY2(t.banco.acrescentaOrgaos({12}).isEmpty(), "TCMPA_ORGAO.XML");
    const ExecucaoGeracao::Resultado r = t.g.Confirmar(t.opcoes(QStringLiteral("401"), QStringLiteral("0000")));

    QStringList pernas, totais;
    for (const EntradaLog &e : t.g.CdsLog()) {
        if (e.ARQUIVO != Titulo)
            continue;
        (e.DESCRICAO.startsWith(QStringLiteral("Lançamento")) ? pernas : totais) << e.DESCRICAO;
        QVERIFY(!e.RESOLVER.isEmpty());
    }
    QCOMPARE(pernas.size(), listados.size());
    for (int i = 0; i < listados.size(); ++i)
        QVERIFY2(pernas[i].startsWith(listados[i]), qPrintable(pernas[i]));
    if (listados.isEmpty()) {
        QVERIFY2(totais.isEmpty(), qPrintable(totais.join(QLatin1Char('\n'))));
        return;
    }
    QCOMPARE(r, ExecucaoGeracao::Resultado::ComErros);
    // No difference beyond the legs listed; the totals per event and the
    // legs left out by rule (event 777 and the leg of zero) follow them.
    for (const QString &l : totais)
        QVERIFY2(!l.contains(QStringLiteral("sem lançamento identificado")), qPrintable(l));
    QVERIFY2(totais.contains(total), qPrintable(totais.join(QLatin1Char('\n'))));
    QVERIFY2(totais.constLast().startsWith(QStringLiteral("Excluídos por regra das fontes: 2 lançamentos")),
             qPrintable(totais.constLast()));
}

// The engine and the reconciliation on a data module without connections
// ahead (a user who may not read the monitoring tables): the journal's sums
// run on the run's own connection, with the same rows.
void TstReconciliacao::semConexoesAdiante()
{
    GeradorTeste t(2015, Base + perna(11, 1, QStringLiteral("'2015-03-02'"), QStringLiteral("229"), 1,
                                      QStringLiteral("NULL"), QStringLiteral("NULL")));
    QVERIFY2(t.ok(), qPrintable(t.erro()));
    QVERIFY2(t.banco.acrescentaOrgaos({12}).isEmpty(), "TCMPA_ORGAO.XML");
    const ComandoSql sqlAssinantes = SqlAssinantesPeriodo(QStringLiteral("401"));
    ConsultaLocal assinantes(t.dm, QStringLiteral("CdsAssinantes"), sqlAssinantes.texto, sqlAssinantes.valores);
    const DescricaoExecucao d(u"401", 0, 2015, t.saida.path());
    SaidaGeracao &s = t.g.saida();
    gravaArquivo(s, t.saida.filePath(QStringLiteral("R.TXT")), [&] {
        MotorRegistro100 motor(d, t.dm, s, assinantes);   // no connections ahead
        motor.executa();
        QVERIFY(!motor.tomaSomaDoDiario());
        ReconciliaDiario(d, t.dm, s, motor);
    });
    QStringList linhas;
    for (const EntradaLog &e : s.CdsLog())
        if (e.ARQUIVO == Titulo)
            linhas << e.DESCRICAO;
    QVERIFY2(linhas.value(0).startsWith(QStringLiteral("Lançamento SEQUENCIA 11 (entidade 1, evento 3001, débito, "
                                                         "valor nulo")),
             qPrintable(linhas.join(QLatin1Char('\n'))));
    QVERIFY(linhas.contains(QStringLiteral(
        "Evento 3001: diário D 100,00 / C 100,00; arquivo D 100,00 / C 100,00; listados 1 (D 0,00 / C 0,00).")));
}

// A history code stored on a commitment (by another program, or typed before
// the forms checked it) that the court's table does not hold: the run logs it
// once for the commitment, however many lines carry it, and the pending list
// (what "tcmpa pending" prints) names it.
void TstReconciliacao::historicoForaDaTabela()
{
    GeradorTeste t(2015, Base + QStringLiteral("UPDATE DESPES SET HISTO = 99999 WHERE PKEMP = 1;\n"));
    QVERIFY2(t.ok(), qPrintable(t.erro()));
    QCOMPARE(t.g.Confirmar(t.opcoes(QStringLiteral("401"), QStringLiteral("0000"))),
             ExecucaoGeracao::Resultado::ComErros);
    const QString texto = QStringLiteral("Empenho nº 1: o código do histórico 99999 não está na tabela de históricos "
                                         "do TCM (TCMPA_HISTO.XML).");
    QList<EntradaLog> linhas;
    for (const EntradaLog &e : t.g.CdsLog())
        if (e.DESCRICAO == texto)
            linhas << e;
    QCOMPARE(linhas.size(), 1);
    QCOMPARE(linhas[0].correcao, (Correcao{RegraPendencia::HistoricoEmpenho, QStringLiteral("1")}));
    QVERIFY(!linhas[0].RESOLVER.isEmpty());

    const QVector<Pendencia> lista = ListaPendencias(t.dm, ContextoPendencias::de(t.dm, QStringLiteral("401"), 0));
    QStringList textos;
    for (const Pendencia &p : lista)
        textos << TextoPendencia(p);
    QVERIFY2(textos.contains(QStringLiteral("[Classificações do Empenho] ") + texto + QStringLiteral(" (entidade 0001)")),
             qPrintable(textos.join(QLatin1Char('\n'))));
}

// "tcmpa --config DIR check FILE": the file reconciled with the database's
// journal, through the real program. A clean journal: the totals, exit 0. A
// leg with a null amount added since: listed by SEQUENCIA, exit 3.
void TstReconciliacao::verificacaoComODiario()
{
    QString programa;
    EXIGE_PROGRAMA_TCMPA(programa);
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    banco.executa(Base);
    QTemporaryDir saida;
    QByteArray relato;
    const int gerado = rodaPrograma(programa, {QStringLiteral("--config"), banco.pasta(), QStringLiteral("generate"),
                                               QStringLiteral("--period"), QStringLiteral("401"),
                                               QStringLiteral("--entity"), QStringLiteral("1"),
                                               QStringLiteral("--out"), saida.path()},
                                    &relato);
    QVERIFY2(gerado == 3, relato.constData());   // the signatories the fixture lacks
    const QString arquivo = saida.filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
    const QStringList verifica{QStringLiteral("--config"), banco.pasta(), QStringLiteral("check"), arquivo,
                               QStringLiteral("--entity"), QStringLiteral("1")};
    QCOMPARE(rodaPrograma(programa, verifica, &relato), 0);
    QVERIFY2(relato.contains("Conciliação com o diário (período 401, exercício 2015, entidade 1)"),
             relato.constData());
    QVERIFY2(relato.contains("Evento 3001: diário D 100,00 / C 100,00; arquivo D 100,00 / C 100,00; listados 0"),
             relato.constData());
    QVERIFY2(relato.contains("Todos os lançamentos do diário chegam ao arquivo."), relato.constData());

    banco.executa(perna(11, 1, QStringLiteral("'2015-03-02'"), QStringLiteral("229"), 1, QStringLiteral("NULL"),
                        QStringLiteral("NULL")));
    QCOMPARE(rodaPrograma(programa, verifica, &relato), 3);
    QVERIFY2(relato.contains("Lançamento SEQUENCIA 11 (entidade 1, evento 3001, débito, valor nulo"),
             relato.constData());
}

QTEST_GUILESS_MAIN(TstReconciliacao)
#include "tst_reconciliacao.moc"
