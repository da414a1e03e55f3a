// Nothing lost when a run ends badly: the process killed at each step of the
// end (the next run finishes or undoes it and says which), a link where the
// period file goes, and temporary files a killed run left behind.
#include "BancoTeste.h"
#include "GeradorTeste.h"

#include "config/Erro.h"
#include "generator/ArquivoSaida.h"
#include "platform/ArquivosNativos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <memory>

namespace {

const QByteArray Anterior = "000 ARQUIVO DA GERACAO ANTERIOR\r\n";
const QString Q1 = QStringLiteral("1QUADRIMESTRE.TXT");
const QString Q2 = QStringLiteral("2QUADRIMESTRE.TXT");

} // namespace

class TstInterrupcoes : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void interrompidaNoFim_data();
    void interrompidaNoFim();
    void arquivoInacessivel();
    void linkNoLugarDoArquivo_data();
    void linkNoLugarDoArquivo();
    void linkNaGeracao();
    void temporariosAbandonados();
    void temporarioDeOutroPeriodo();
    void tabelaDeVersaoAnterior();

private:
    // `tcmpa generate` of `periodo` for entity 1; TCMPA_INTERROMPE_EM =
    // `etapa` when given. Its exit code (-1: it was killed), its output in `saida`.
    int gera(const QString &periodo, const QString &etapa, QByteArray *saida);
    QVariant sequencia401() const
    {
        return banco->valor(QStringLiteral("SELECT SEQUENCIA FROM TCMPA_PARAM WHERE QUAD = '401' AND UG = '1'"));
    }
    int pendentes() const
    {
        return banco->valor(QStringLiteral("SELECT COUNT(*) FROM TCMPA_GERACAO_PENDENTE")).toInt();
    }
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<QTemporaryDir> saida;
    QString programa;
};

void TstInterrupcoes::init()
{
    banco = std::make_unique<BancoTeste>(2015);
    QVERIFY2(banco->ok(), qPrintable(banco->erro()));
    banco->executa(QStringLiteral("UPDATE CADCLI SET MEXER = '2015', EMPRESA = 1, COD_MUNIC = 123;\n"
                                  "UPDATE VERSAO SET NROSCRIPT = 3654;\n"
                                  "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 2, 7);\n"));
    QVERIFY2(banco->acrescentaOrgaos({7}).isEmpty(), "TCMPA_ORGAO.XML");
    saida = std::make_unique<QTemporaryDir>();
}

void TstInterrupcoes::cleanup()
{
    banco.reset();
    saida.reset();
}

int TstInterrupcoes::gera(const QString &periodo, const QString &etapa, QByteArray *relato)
{
    QProcess p;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    if (!etapa.isEmpty())
        amb.insert(QStringLiteral("TCMPA_INTERROMPE_EM"), etapa);
    p.setProcessEnvironment(amb);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, {QStringLiteral("--config"), banco->pasta(), QStringLiteral("generate"), QStringLiteral("--period"),
                       periodo, QStringLiteral("--entity"), QStringLiteral("1"), QStringLiteral("--out"), saida->path()});
    if (!p.waitForFinished(300000))
        return -2;
    *relato = p.readAll();
    return p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode();
}

// The process killed at each step of the end of a 401 run, with and without
// a previous file and sequence (77); then a 402 run, which reads 401's
// sequence, settles it first. File and sequence of 401 then agree: the
// previous ones (undone) or the new ones (finished), and no companion file
// or record is left.
void TstInterrupcoes::interrompidaNoFim_data()
{
    QTest::addColumn<QString>("etapa");
    QTest::addColumn<bool>("haviaAnterior");
    QTest::addColumn<QString>("aviso");      // what the next run says; empty = nothing
    QTest::addColumn<bool>("novoFica");      // the new file and sequence are those of 401
    const QString desfeita = QStringLiteral("A geração foi desfeita");
    const QString concluida = QStringLiteral("A geração foi concluída agora");
    for (bool anterior : {true, false}) {
        const QString sufixo = anterior ? QStringLiteral(", com anterior") : QStringLiteral(", primeira geração");
        QTest::addRow("antes de renomear%s", qPrintable(sufixo)) << "antes-de-renomear" << anterior << desfeita << false;
        QTest::addRow("entre renomear e gravar%s", qPrintable(sufixo))
            << "entre-renomear-e-gravar" << anterior << concluida << true;
        // The commit went through and the process died before it dropped
        // the record: the record says the sequence is stored.
        QTest::addRow("entre gravar e descartar%s", qPrintable(sufixo))
            << "entre-gravar-e-descartar" << anterior << QStringLiteral("a geração está concluída") << true;
        QTest::addRow("depois de gravar%s", qPrintable(sufixo)) << "depois-de-gravar" << anterior << QString() << true;
    }
}

void TstInterrupcoes::interrompidaNoFim()
{
    QFETCH(QString, etapa);
    QFETCH(bool, haviaAnterior);
    QFETCH(QString, aviso);
    QFETCH(bool, novoFica);
    EXIGE_PROGRAMA_TCMPA(programa);
    const QString arquivo = QDir(saida->path()).filePath(Q1);
    if (haviaAnterior) {
        banco->executa(QStringLiteral("INSERT INTO TCMPA_PARAM (QUAD, UG, SEQUENCIA) VALUES ('401', '1', 77);\n"));
        escreveBytes(arquivo, Anterior);
    }

    QByteArray relato;
    QCOMPARE(gera(QStringLiteral("401"), etapa, &relato), -1);
    // Killed at that step: the record is there until the sequence's commit.
    QCOMPARE(pendentes(), etapa == QLatin1String("depois-de-gravar") ? 0 : 1);

    const int status = gera(QStringLiteral("402"), QString(), &relato);
    QVERIFY2(status == 0 || status == 3, relato.constData());
    const QString texto = QString::fromUtf8(relato);
    if (aviso.isEmpty()) {
        QVERIFY2(!texto.contains(QStringLiteral("foi interrompida")), qPrintable(texto));
    } else {
        QVERIFY2(texto.contains(QStringLiteral("A geração do período 401 da entidade 1 (arquivo %1) foi interrompida")
                                    .arg(QDir::toNativeSeparators(arquivo))),
                 qPrintable(texto));
        QVERIFY2(texto.contains(aviso), qPrintable(texto));
    }

    QCOMPARE(pendentes(), 0);
    QStringList esperados{Q1, Q2};
    // Killed after the commit: the previous file's second name goes at the
    // next run of 401 (the pair is consistent, nothing to settle).
    if (haviaAnterior && etapa == QLatin1String("depois-de-gravar"))
        esperados.prepend(QLatin1Char('.') + Q1 + QStringLiteral(".anterior"));
    if (novoFica) {
        QVERIFY(leBytes(arquivo).startsWith("000"));
        QVERIFY(leBytes(arquivo) != Anterior);
        QCOMPARE(sequencia401().toInt(), 0);   // no record 100 in this exercise
    } else if (haviaAnterior) {
        QCOMPARE(leBytes(arquivo), Anterior);
        QCOMPARE(sequencia401().toInt(), 77);
    } else {
        esperados = QStringList{Q2};
        QVERIFY(sequencia401().isNull());
    }
    QCOMPARE(arquivosDa(saida->path()), esperados);
}

// An interrupted end whose file this workstation cannot see (another
// workstation's folder) is left for one that can, and the user is told.
void TstInterrupcoes::arquivoInacessivel()
{
    EXIGE_PROGRAMA_TCMPA(programa);
    QByteArray relato;
    QCOMPARE(gera(QStringLiteral("401"), QString(), &relato), 0);   // creates the table
    banco->executa(QStringLiteral("INSERT INTO TCMPA_GERACAO_PENDENTE (QUAD, UG, SEQUENCIA, ARQUIVO, SOMA, TAMANHO) "
                                  "VALUES ('403', '1', 5, '/outra/estacao/3QUADRIMESTRE.TXT', '0badc0de', 10);\n"));
    QCOMPARE(gera(QStringLiteral("402"), QString(), &relato), 0);
    QVERIFY2(QString::fromUtf8(relato).contains(QStringLiteral("/outra/estacao/3QUADRIMESTRE.TXT) foi interrompida no "
                                                               "fim, mas o arquivo não pode ser lido nesta estação")),
             relato.constData());
    QCOMPARE(pendentes(), 1);
}

// A link under the court's file name, put there before the file is opened
// or while its lines are written: refused with the message, the link and
// its target untouched, nothing left in the folder. A link under the
// previous file's second name is removed, never followed.
void TstInterrupcoes::linkNoLugarDoArquivo_data()
{
    QTest::addColumn<QString>("quando");
    QTest::newRow("antes de abrir") << "abre";
    QTest::newRow("durante a gravação") << "grava";
    QTest::newRow("no nome do anterior") << "anterior";
}

void TstInterrupcoes::linkNoLugarDoArquivo()
{
    QFETCH(QString, quando);
    QTemporaryDir outra;
    const QString alvo = outra.filePath(QStringLiteral("alheio.txt"));
    escreveBytes(alvo, "CONTEUDO ALHEIO\r\n");
    const QString destino = QDir(saida->path()).filePath(Q1);
    const QString link = quando == QLatin1String("anterior") ? ArquivoSaida::nomeAnterior(destino) : destino;
    if (quando == QLatin1String("anterior"))
        escreveBytes(destino, Anterior);

    QString erro;
    try {
        ArquivoSaida a(destino);
        if (quando != QLatin1String("grava"))
            QVERIFY(QFile::link(alvo, link));
        a.abre();
        a.escreveLinha(u"NOVO");
        if (quando == QLatin1String("grava"))
            QVERIFY(QFile::link(alvo, link));
        a.conclui();
    } catch (const ErroArquivo &e) {
        erro = e.mensagem();
    }
    QCOMPARE(leBytes(alvo), QByteArray("CONTEUDO ALHEIO\r\n"));
    QCOMPARE(arquivosDa(outra.path()), QStringList{QStringLiteral("alheio.txt")});
    if (quando == QLatin1String("anterior")) {
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QCOMPARE(leBytes(destino), QByteArray("NOVO\r\n"));
        QCOMPARE(arquivosDa(saida->path()), QStringList{Q1});
        return;
    }
    QVERIFY2(erro.contains(QStringLiteral("é um link simbólico")), qPrintable(erro));
    QVERIFY2(erro.contains(QStringLiteral("Nada foi alterado.")), qPrintable(erro));
    QCOMPARE(TipoDaEntrada(destino), TipoEntrada::Link);
    QCOMPARE(arquivosDa(saida->path()), QStringList{Q1});
}

// The whole run with a link at the destination: failed, the message given,
// no sequence stored, the link's target as it was.
void TstInterrupcoes::linkNaGeracao()
{
    EXIGE_PROGRAMA_TCMPA(programa);
    QTemporaryDir outra;
    const QString alvo = outra.filePath(QStringLiteral("alheio.txt"));
    escreveBytes(alvo, "CONTEUDO ALHEIO\r\n");
    QVERIFY(QFile::link(alvo, QDir(saida->path()).filePath(Q1)));
    QByteArray relato;
    QCOMPARE(gera(QStringLiteral("401"), QString(), &relato), 1);
    QVERIFY2(QString::fromUtf8(relato).contains(QStringLiteral("é um link simbólico")), relato.constData());
    QCOMPARE(leBytes(alvo), QByteArray("CONTEUDO ALHEIO\r\n"));
    QVERIFY(sequencia401().isNull());
}

// Temporary files of the period file that a killed run left are removed by
// the next run of that file; one that a living run holds open stays. The
// record-100 spill file never has a name in the temporary folder.
void TstInterrupcoes::temporariosAbandonados()
{
    const QString destino = QDir(saida->path()).filePath(Q1);
    const QString prefixo = ArquivoSaida::prefixoTemporario(destino);
    escreveBytes(QDir(saida->path()).filePath(prefixo + QStringLiteral("morto")), "LINHAS DE UMA GERACAO MORTA");
    QString motivo;
    ArquivoNativo vivo = ArquivoNativo::novoNaPasta(saida->path(), prefixo, &motivo);
    QVERIFY2(vivo.valido(), qPrintable(motivo));

    ArquivoSaida a(destino);
    a.abre();
    a.escreveLinha(u"NOVO");
    a.conclui();
    QCOMPARE(arquivosDa(saida->path()), (QStringList{QFileInfo(vivo.caminho()).fileName(), Q1}));

    QTemporaryDir temporarios;
    QString motivoAnonimo;
    ArquivoNativo anonimo = ArquivoNativo::anonimo(temporarios.path(), &motivoAnonimo);
    QVERIFY2(anonimo.valido(), qPrintable(motivoAnonimo));
    QVERIFY(anonimo.grava("LINHAS", 6));
    char lido[6];
    QVERIFY(anonimo.leEm(0, lido, 6));
    QCOMPARE(QByteArray(lido, 6), QByteArray("LINHAS"));
    QVERIFY(arquivosDa(temporarios.path()).isEmpty());
}

// A run of one period killed while it writes its lines leaves its temporary
// file (accounting data) in the output folder; the next run into that
// folder, of another period, removes it.
void TstInterrupcoes::temporarioDeOutroPeriodo()
{
    EXIGE_PROGRAMA_TCMPA(programa);
    const QString balanco = QStringLiteral("BALANCOGERAL.TXT");
    QByteArray relato;
    QCOMPARE(gera(QStringLiteral("999"), QStringLiteral("durante-a-gravacao"), &relato), -1);
    const QStringList deixados = arquivosDa(saida->path());
    QCOMPARE(deixados.size(), 1);
    QVERIFY2(deixados[0].startsWith(ArquivoSaida::prefixoTemporario(balanco)), qPrintable(deixados[0]));
    QCOMPARE(pendentes(), 0);

    const int status = gera(QStringLiteral("401"), QString(), &relato);
    QVERIFY2(status == 0 || status == 3, relato.constData());
    QCOMPARE(arquivosDa(saida->path()), QStringList{Q1});
}

// The record table as an earlier version made it (no mark), holding an end
// interrupted before the rename: the next run brings the table up to date
// and settles the end.
void TstInterrupcoes::tabelaDeVersaoAnterior()
{
    EXIGE_PROGRAMA_TCMPA(programa);
    const QString arquivo = QDir(saida->path()).filePath(Q1);
    escreveBytes(arquivo, Anterior);
    banco->executa(QStringLiteral(
        "CREATE TABLE TCMPA_GERACAO_PENDENTE (QUAD VARCHAR(3) NOT NULL, UG VARCHAR(10) NOT NULL, SEQUENCIA INTEGER NOT "
        "NULL, ARQUIVO VARCHAR(4000) CHARACTER SET UTF8 NOT NULL, SOMA VARCHAR(8) NOT NULL, TAMANHO BIGINT NOT NULL, "
        "CONSTRAINT PK_TCMPA_GERACAO_PENDENTE PRIMARY KEY (QUAD, UG));\n"
        "COMMIT;\n"
        "INSERT INTO TCMPA_PARAM (QUAD, UG, SEQUENCIA) VALUES ('401', '1', 77);\n"
        "INSERT INTO TCMPA_GERACAO_PENDENTE VALUES ('401', '1', 90, '%1', '0badc0de', 10);\n")
                       .arg(QString(arquivo).replace(QLatin1Char('\''), QStringLiteral("''"))));
    QByteArray relato;
    const int status = gera(QStringLiteral("402"), QString(), &relato);
    QVERIFY2(status == 0 || status == 3, relato.constData());
    QVERIFY2(QString::fromUtf8(relato).contains(QStringLiteral("A geração foi desfeita")), relato.constData());
    QCOMPARE(pendentes(), 0);
    QCOMPARE(leBytes(arquivo), Anterior);
    QCOMPARE(sequencia401().toInt(), 77);
}

QTEST_GUILESS_MAIN(TstInterrupcoes)
#include "tst_interrupcoes.moc"
