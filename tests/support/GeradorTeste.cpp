/*
 * Builds a generator over fixture databases and turns what it writes into bytes or decoded lines
 * that a test can compare. Setup stops at the first failure and keeps its text in m_erro, so a
 * test has to look at ok() before using the generator. The writing helpers open a file, run the
 * test's writer, conclude the file and only then read it back. Child programs go through one
 * runner that folds every abnormal end into -1.
 */
#include "GeradorTeste.h"

#include "config/Erro.h"

#include <QStandardPaths>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QDir>
#include <QtTest>

GeradorTeste::GeradorTeste(int ano, const QString &sql, bool abreConexao)
    : banco(ano), dm(banco.ambiente(), msgs), g(dm, obs)
{
    if (!saida.isValid()) {
        m_erro = QStringLiteral("pasta de saída: ") + saida.errorString();
        return;
    }
    if (!banco.ok()) {
        m_erro = banco.erro();
        return;
    }
    try {
        // The rows go in before the data module connects, and an Erro from either step ends up in
        // m_erro.
        if (!sql.isEmpty())
            banco.executa(sql);
        if (abreConexao)
            dm.Conexao.abre();
    } catch (const Erro &e) {
        m_erro = e.mensagem();
    }
}

OpcoesGeracao GeradorTeste::opcoes(const QString &periodo, const QString &entidade) const
{
    // The window hands the run the codes behind its entries: the period code
    // before the first blank, the entity number of the first four digits.
    OpcoesGeracao o;
    // "401 - 1º QUADRIMESTRE" gives "401", and a bare "401" passes unchanged.
    o.periodo = periodo.trimmed().section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const int numero = entidade.left(4).toInt(&ok);
    // "0001 - PREFEITURA" gives 1; an empty text or one whose first four characters are not a
    // number gives -1, which is kept apart from a real 0.
    o.entidade = ok ? numero : -1;
    o.caminho = saida.path() + QLatin1Char('/');
    return o;
}

QByteArray GeradorTeste::grava(const std::function<void()> &escreve)
{
    return gravaArquivo(g.saida(), saida.filePath(QStringLiteral("R.TXT")), escreve);
}

QStringList GeradorTeste::gravaLinhas(const std::function<void()> &escreve)
{
    return linhasPeriodo(grava(escreve));
}

QByteArray gravaArquivo(SaidaGeracao &s, const QString &arquivo, const std::function<void()> &escreve)
{
    s.AbreArquivo(arquivo);
    escreve();
    // The file is read only after it is concluded; if the writer throws, neither step runs.
    s.ConcluiArquivo();
    return leBytes(arquivo);
}

QByteArray leBytes(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escreveBytes(const QString &arquivo, const QByteArray &bytes)
{
    QFile f(arquivo);
    // A failed check returns from this function only, so the caller goes on with the test already
    // marked as failed.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QStringList arquivosDa(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList linhasPeriodo(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QByteArray corpo = bytes;
    // Dropping the final CR LF keeps the split from yielding an extra empty line: "a\r\nb\r\n"
    // becomes the parts "a\r" and "b".
    if (corpo.endsWith("\r\n"))
        corpo.chop(2);
    else
        QTest::qFail("o arquivo não termina em CR LF", __FILE__, __LINE__);
    const QList<QByteArray> partes = corpo.split('\n');
    QStringList linhas;
    QStringDecoder cp1252("windows-1252");
    QByteArray linha;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        linha += partes[i];
        // Every line but the last keeps its CR here.
        if (i < partes.size() - 1) {
            if (!linha.endsWith('\r')) {
                QTest::qFail(qPrintable(QStringLiteral("LF sem CR na linha %1").arg(linhas.size() + 1)),
                             __FILE__, __LINE__);
                // A lone LF does not end a line: it is put back and the next part is appended, so
                // "a\nb\r\n" fails the test yet returns the single line "a\nb".
                linha += '\n';
                continue;
            }
            linha.chop(1);
        }
        if (linha.contains('\r'))
            QTest::qFail(qPrintable(QStringLiteral("CR solto na linha %1").arg(linhas.size() + 1)), __FILE__,
                         __LINE__);
        linhas << cp1252.decode(linha);
        linha.clear();
    }
    return linhas;
}

QStringList leLinhas(const QString &arquivo)
{
    return linhasPeriodo(leBytes(arquivo));
}

int rodaPrograma(const QString &programa, const QStringList &argumentos, QByteArray *saida, int limiteMs,
                 const QProcessEnvironment &ambiente)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!ambiente.isEmpty())
        p.setProcessEnvironment(ambiente);
    p.start(programa, argumentos);
    const bool terminou = p.waitForFinished(limiteMs);
    *saida = p.readAll();
    // Covers both a program that could not start and one still running at the limit; whatever it
    // had printed by then is already in the output.
    if (!terminou)
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int criaDemo(const QString &pasta, QByteArray *relato)
{
    // The demo's builder is a bash script; on Windows that takes Git's bash.
    if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty()) {
        *relato = "bash não encontrado: o banco de demonstração é criado por demo/cria-demo.sh";
        return -1;
    }
    return rodaPrograma(QStringLiteral("bash"), {QStringLiteral(TCMPA_SOURCE_DIR "/demo/cria-demo.sh"), pasta}, relato,
                        300000);
}

QString ProgramaTcmpa()
{
    const QString programa = qEnvironmentVariable("TCMPA_TCMPA");
    return !programa.isEmpty() && QFile::exists(programa) ? programa : QString();
}
