/*
 * Builds a disposable installation for tests and runs SQL on its databases. The constructor gets a
 * template folder for the year, from a cache on disk or by running Firebird's command-line tools,
 * then copies the databases and XML packets into a temporary folder and writes ZORB.INI. A failure
 * there is kept in m_erro instead of thrown, and the methods that run SQL or change settings raise
 * it later as Erro. SQL goes through a connection opened for a single call, after the script has
 * been cut into statements. A template is reached through an in-process map guarded by a mutex,
 * while separate processes share the cache by renaming finished folders into place.
 */
#include "BancoTeste.h"

#include "config/Erro.h"
#include "data/ConexaoBanco.h"
#include "maintenance/Preferencias.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>

QString ProgramaIsql()
{
    // The search runs once per process, on the first call. isql-fb is tried first because on some
    // systems a plain isql is a different program, the unixODBC client.
    static const QString programa = QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty()
        ? QStringLiteral("isql")
        : QStringLiteral("isql-fb");
    return programa;
}

namespace {

// Every test program remembers its choices in a settings file of its own,
// new at each run: never the user's, never a previous run's.
const bool PreferenciasDeTeste = [] {
    // Static so that the folder outlives the lambda: a local QTemporaryDir would delete itself on
    // return and leave the settings path pointing into a missing folder.
    static QTemporaryDir pasta;
    Preferencias::usaArquivo(pasta.filePath(QStringLiteral("tcmpa.ini")));
    return true;
}();

const QString kUsuario = QStringLiteral("DBOZORB8");
const QString kContabil = QStringLiteral("ZORB.FDB");
const QString kTce = QStringLiteral("TCE.FDB");
const QString kPcasp = QStringLiteral("TCE_PCASP.FDB");
// Name of an empty marker file, written only after all three databases were built; completo()
// requires it.
const QString kPronto = QStringLiteral("pronto");

// Raise this when the rows the fixture adds change, so that old caches are
// not reused.
const QByteArray kVersaoModelo = "bancoteste-3";

// TCMPA_SOURCE_DIR must be defined by the build as a string literal, since QStringLiteral accepts
// nothing else.
QString pastaFonte() { return QStringLiteral(TCMPA_SOURCE_DIR); }

QString programa(const QString &nome)
{
    // When the search finds nothing, the bare name is kept, so the failed start is reported with
    // the name of the tool.
    const QString achado = QStandardPaths::findExecutable(nome);
    return achado.isEmpty() ? nome : achado;
}

// Makes an SQL string literal by doubling inner quotes: a path like /tmp/d'or becomes
// '/tmp/d''or'. The argument is taken by value because replace() changes it in place.
QString entreAspas(QString texto) { return QLatin1Char('\'') + texto.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// Runs a Firebird command-line tool; returns its output when it failed,
// an empty text when it succeeded. isql may report a failed statement
// without a failing exit status, so its output is checked too.
QString rodaFerramenta(const QString &nome, const QStringList &argumentos, const QByteArray &entrada = {})
{
    QProcess p;
    // Errors and normal output end up in one text, which is both searched for failures and
    // returned as the message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa(nome), argumentos);
    if (!p.waitForStarted(30000))
        return QStringLiteral("não foi possível executar %1: %2").arg(nome, p.errorString());
    if (!entrada.isEmpty())
        p.write(entrada);
    // The end of input tells the tool that its script is over; without it, isql would keep waiting
    // for more until the timeout below.
    p.closeWriteChannel();
    if (!p.waitForFinished(300000)) {
        // kill() only requests the end, so the second wait lets the process really finish before
        // QProcess is destroyed.
        p.kill();
        p.waitForFinished();
        return QStringLiteral("%1 não terminou em 5 minutos").arg(nome);
    }
    const QString saida = QString::fromUtf8(p.readAll());
    // A crashed process has no meaningful exit code, so the exit status is tested as well. A
    // silent failure still needs a non-empty text, because empty means success to the callers.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return saida.isEmpty() ? QStringLiteral("%1 terminou com erro %2").arg(nome).arg(p.exitCode()) : saida;
    if (saida.contains(QLatin1String("Statement failed")) || saida.contains(QLatin1String("SQLSTATE")))
        return saida;
    return {};
}

QString leTexto(const QString &caminho, QString *erro)
{
    // *erro is written only on failure, so several reads can share one variable and be checked
    // once at the end; a later success does not erase an earlier error.
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        *erro = QStringLiteral("não foi possível ler %1: %2").arg(caminho, f.errorString());
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

// Creates one database with its schema and extra statements. Writes are
// asynchronous while the schema loads (each DDL commit would otherwise wait
// for the disk), then forced again, as in the users' databases: a run on a
// database without them warns in its log.
QString criaBanco(const QString &banco, const QString &esquema, const QString &extra)
{
    // isql starts without a database here, since the statement it reads creates the file. Each
    // later step runs only while erro is still empty, so the first failure is the one reported.
    QString erro = rodaFerramenta(ProgramaIsql(), {QStringLiteral("-q"), QStringLiteral("-bail")},
                                  QStringLiteral("CREATE DATABASE %1 USER %2 PAGE_SIZE 4096 DEFAULT CHARACTER SET WIN1252;\n")
                                      .arg(entreAspas(banco), entreAspas(kUsuario))
                                      .toUtf8());
    if (erro.isEmpty())
        erro = rodaFerramenta(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"),
                                                       QStringLiteral("-user"), kUsuario, banco});
    // The script is sent as UTF-8 and -ch UTF8 tells the engine so, which keeps accented text
    // right in a WIN1252 database. The line break before the extra statements keeps them out of a
    // comment on the schema's last line, and the COMMIT closes the transaction holding the
    // inserted rows.
    if (erro.isEmpty())
        erro = rodaFerramenta(ProgramaIsql(),
                              {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                               QStringLiteral("-user"), kUsuario, banco},
                              (esquema + QLatin1Char('\n') + extra + QStringLiteral("\nCOMMIT;\n")).toUtf8());
    if (erro.isEmpty())
        erro = rodaFerramenta(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("sync"),
                                                       QStringLiteral("-user"), kUsuario, banco});
    return erro.isEmpty() ? QString() : QStringLiteral("erro ao criar %1:\n%2").arg(banco, erro);
}

// The rows every accounting database has.
QString linhasMinimas(int ano)
{
    // COD_MUNIC 123 must stay equal to the CODMUNICIPIO that acrescentaOrgaos writes. This text
    // also enters the cache key, so editing it leads to a new template.
    return QStringLiteral(
               "INSERT INTO CADCLI (CLNT1, MEXER, COD_MUNIC, EMPRESA, ENDERE, CGC, BLOQBANCO)\n"
               "VALUES ('PREFEITURA MUNICIPAL DE SÃO JOÃO DO ARAGUAIA DO NORTE', '%1', 123, 1,\n"
               "        'AV. GETÚLIO VARGAS, 1500 - CENTRO', '05.123.456/0001-62', 'N');\n"
               "INSERT INTO VERSAO (NROSCRIPT) VALUES (3700);\n")
        .arg(ano);
}

bool completo(const QString &pasta)
{
    const QDir d(pasta);
    return d.exists(kContabil) && d.exists(kTce) && d.exists(kPcasp) && d.exists(kPronto);
}

// Outcome of getting a template: erro is empty and pasta names a complete folder, or erro says
// what failed and pasta is empty.
struct Modelo {
    QString pasta;
    QString erro;
};

// The three empty databases of a year, built once per schema and year and
// shared by every test process through a cache folder. A builder works in a
// folder of its own and renames it into place, so concurrent test processes
// never see a half-built cache.
Modelo constroiModelo(int ano)
{
    QString erro;
    const QString sql = pastaFonte() + QStringLiteral("/demo/sql/");
    const QString contabil = leTexto(sql + QStringLiteral("contabil.sql"), &erro);
    const QString tce = leTexto(sql + QStringLiteral("tce.sql"), &erro);
    const QString pcasp = leTexto(sql + QStringLiteral("tce_pcasp.sql"), &erro);
    if (!erro.isEmpty())
        return {{}, erro};

    // The key covers everything that shapes the databases: version, year, the three scripts and
    // the minimal rows. Changing one of them selects another folder, and the old one simply stays
    // behind unused.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(kVersaoModelo);
    hash.addData(QByteArray::number(ano));
    for (const QString &s : {contabil, tce, pcasp, linhasMinimas(ano)})
        hash.addData(s.toUtf8());
    const QString chave = QString::fromLatin1(hash.result().toHex().left(16));

    // The build folder is preferred; the system's temporary folder takes over when the build tree
    // cannot be created or written.
    QString base = QStringLiteral(TCMPA_BINARY_DIR) + QStringLiteral("/bancoteste-cache");
    if (!QDir().mkpath(base) || !QFileInfo(base).isWritable()) {
        base = QDir::tempPath() + QStringLiteral("/tcmpa-bancoteste-cache");
        if (!QDir().mkpath(base))
            return {{}, QStringLiteral("não foi possível criar a pasta %1").arg(base)};
    }
    const QString final = base + QLatin1Char('/') + chave;
    if (completo(final))
        return {final, {}};

    // Process id plus a random number keeps concurrent builders apart. The folder sits beside its
    // final name, so the rename stays within one file system and needs no copying.
    const QString temp = QStringLiteral("%1.tmp-%2-%3")
                             .arg(final)
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate());
    QDir(temp).removeRecursively();
    if (!QDir().mkpath(temp))
        return {{}, QStringLiteral("não foi possível criar a pasta %1").arg(temp)};

    erro = criaBanco(temp + QLatin1Char('/') + kContabil, contabil, linhasMinimas(ano));
    if (erro.isEmpty())
        erro = criaBanco(temp + QLatin1Char('/') + kTce, tce, {});
    if (erro.isEmpty())
        erro = criaBanco(temp + QLatin1Char('/') + kPcasp, pcasp, {});
    if (erro.isEmpty()) {
        // Comes last, so the marker implies three finished databases. The file object closes at
        // the end of this block, before the folder is renamed.
        QFile pronto(temp + QLatin1Char('/') + kPronto);
        if (!pronto.open(QIODevice::WriteOnly))
            erro = QStringLiteral("não foi possível gravar %1").arg(pronto.fileName());
    }
    if (!erro.isEmpty()) {
        QDir(temp).removeRecursively();
        return {{}, erro};
    }
    // The rename fails when the target already exists, which is how a builder learns that it was
    // not the first.
    if (!QDir().rename(temp, final)) {
        // Another process got there first, or a stale incomplete folder is
        // in the way.
        if (!completo(final)) {
            // What is in the way lacks a database or the marker, so it is removed and the rename
            // tried once more.
            QDir(final).removeRecursively();
            if (!QDir().rename(temp, final)) {
                QDir(temp).removeRecursively();
                return {{}, QStringLiteral("não foi possível mover %1 para %2").arg(temp, final)};
            }
        } else {
            // The other process built from the same inputs, as the equal key shows, so its folder
            // is used and this one dropped.
            QDir(temp).removeRecursively();
        }
    }
    return {final, {}};
}

Modelo modelo(int ano)
{
    static QMutex mutex;
    static QMap<int, Modelo> prontos;
    // Held during the whole build, so threads of one process asking for templates wait instead of
    // building the same one twice.
    QMutexLocker trava(&mutex);
    auto it = prontos.find(ano);
    // The folder is checked again on each request, because the cache may have been deleted since
    // it was remembered; insert() then replaces the old entry.
    if (it == prontos.end() || !completo(it->pasta)) {
        const Modelo m = constroiModelo(ano);
        if (!m.erro.isEmpty())
            return m;   // not kept: a later fixture tries again
        it = prontos.insert(ano, m);
    }
    return *it;
}

QString copia(const QString &origem, const QString &destino)
{
    // QFile::copy refuses to overwrite, so an existing target goes first. The result is ignored
    // because a missing target is the normal case.
    QFile::remove(destino);
    if (!QFile::copy(origem, destino))
        return QStringLiteral("não foi possível copiar %1 para %2").arg(origem, destino);
    // QFile::copy carries the source's permissions along, so a read-only source would give a file
    // that the tests could not change.
    QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::WriteGroup);
    return {};
}

// ---- statements ----

QString primeiraPalavra(const QString &comando)
{
    // Skips blanks, parentheses and other non-letters, then takes letters, digits and underscores:
    // "\n commit work" gives COMMIT. Text without a letter gives an empty word.
    int i = 0;
    while (i < comando.size() && !comando.at(i).isLetter())
        ++i;
    int j = i;
    while (j < comando.size() && (comando.at(j).isLetterOrNumber() || comando.at(j) == QLatin1Char('_')))
        ++j;
    return comando.mid(i, j - i).toUpper();
}

// Splits a script at the semicolons that end statements: those outside
// quotes and comments and outside BEGIN/CASE ... END blocks (so an EXECUTE
// BLOCK or a CASE expression stays whole).
QStringList separaComandos(const QString &sql)
{
    // Copies characters into atual and cuts at each semicolon met at depth zero. For example,
    // "SELECT CASE A WHEN 1 THEN 'x;y' END FROM T; COMMIT" gives two statements: the first
    // semicolon is inside quotes, and CASE raises the depth to 1 before END brings it back to 0.
    QStringList comandos;
    QString atual;
    int profundidade = 0;
    QString palavra;
    // Must run wherever a word ends, so that only whole words count: BEGIN_X does not open a
    // block. An END with no open block is ignored, which keeps the depth from going negative.
    auto fechaPalavra = [&] {
        const QString p = palavra.toUpper();
        if (p == QLatin1String("BEGIN") || p == QLatin1String("CASE"))
            ++profundidade;
        else if (p == QLatin1String("END") && profundidade > 0)
            --profundidade;
        palavra.clear();
    };
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        const QChar prox = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            fechaPalavra();
            int j = i + 1;
            while (j < sql.size()) {
                if (sql.at(j) == c) {
                    // A doubled quote is an escaped one and does not close the text: 'a''b' is
                    // copied whole. If no closing quote comes, the rest of the script is taken as
                    // quoted.
                    if (j + 1 < sql.size() && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            atual += sql.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('-') && prox == QLatin1Char('-')) {
            fechaPalavra();
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = sql.size();
            // Stops just before the line break, so the loop's ++i lands on it and it is kept as
            // the separator between words. The comment itself is dropped.
            i = j - 1;
            continue;
        }
        if (c == QLatin1Char('/') && prox == QLatin1Char('*')) {
            fechaPalavra();
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? sql.size() : j + 1;
            atual += QLatin1Char(' ');
            continue;
        }
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            palavra += c;
            atual += c;
            continue;
        }
        fechaPalavra();
        // The semicolon itself is not kept, and blank statements, as in ";;", are skipped.
        if (c == QLatin1Char(';') && profundidade == 0) {
            if (!atual.trimmed().isEmpty())
                comandos << atual.trimmed();
            atual.clear();
            continue;
        }
        atual += c;
    }
    fechaPalavra();
    // The last statement may come without a semicolon.
    if (!atual.trimmed().isEmpty())
        comandos << atual.trimmed();
    return comandos;
}

// Expects an upper-case word, as primeiraPalavra returns it. A match makes executaEm commit right
// after the statement.
bool ehDdl(const QString &palavra)
{
    static const QStringList ddl = {QStringLiteral("CREATE"), QStringLiteral("ALTER"),  QStringLiteral("DROP"),
                                    QStringLiteral("RECREATE"), QStringLiteral("COMMENT"), QStringLiteral("GRANT"),
                                    QStringLiteral("REVOKE"), QStringLiteral("DECLARE"), QStringLiteral("SET")};
    return ddl.contains(palavra);
}

// One in-process connection for the length of one call; closed again so that
// a program started as another process can open the file afterwards.
class ConexaoTeste {
public:
    // The atomic counter gives each instance its own connection name, such as bancoteste-1, even
    // across threads. An opening failure is stored, not thrown, so users must call exigeAberta()
    // before cx().
    explicit ConexaoTeste(const QString &banco) : m_cx(QStringLiteral("bancoteste-%1").arg(++s_contador))
    {
        m_cx.banco = banco;
        m_cx.usuario = kUsuario;
        try {
            m_cx.abre();
        } catch (const ErroBanco &e) {
            m_erroAbertura = QStringLiteral("não foi possível abrir %1: %2").arg(banco, e.mensagem());
        }
    }
    ConexaoBanco &cx() { return m_cx; }
    void exigeAberta() const
    {
        if (!m_erroAbertura.isEmpty())
            throw Erro(m_erroAbertura);
    }
    QString banco() const { return m_cx.banco; }

private:
    static inline std::atomic<int> s_contador{0};
    ConexaoBanco m_cx;
    QString m_erroAbertura;
};

QString falhaComando(const QString &banco, const QString &comando, const ErroBanco &e)
{
    // The three-argument arg() fills all places in one pass, so a %1 or %2 inside the SQL text is
    // left as it is.
    return QStringLiteral("Falha no banco %1\nComando: %2\nErro: %3").arg(banco, comando, e.mensagem());
}

// Example: with "INSERT a; CREATE b; INSERT c; bad", the commit after CREATE also keeps row a,
// while row c is still uncommitted when the bad statement raises the error.
void executaEm(const QString &banco, const QString &sql)
{
    const QStringList comandos = separaComandos(sql);
    ConexaoTeste c(banco);
    c.exigeAberta();
    ConexaoBanco &cx = c.cx();
    // comando names the step in progress for the error message, so it has a value even before the
    // first statement and is set again for the final commit.
    QString comando = QStringLiteral("(início da transação)");
    try {
        cx.iniciaTransacao();
        for (const QString &cmd : comandos) {
            comando = cmd;
            const QString palavra = primeiraPalavra(cmd);
            if (palavra == QLatin1String("COMMIT") || palavra == QLatin1String("ROLLBACK")) {
                if (palavra == QLatin1String("COMMIT"))
                    cx.commit();
                else
                    cx.rollback();
                // A transaction must be open for the next statement and for the commit after the
                // loop, even when this was the last statement.
                cx.iniciaTransacao();
                continue;
            }
            cx.executa(cmd);
            if (ehDdl(palavra)) {
                cx.commit();
                cx.iniciaTransacao();
            }
        }
        comando = QStringLiteral("COMMIT");
        cx.commit();
    } catch (const ErroBanco &e) {
        throw Erro(falhaComando(banco, comando, e));
    }
}

// Turns the constructor's stored failure into an exception, so a test that never checked ok() gets
// the real cause.
void exigeFixture(const QString &erro)
{
    if (!erro.isEmpty())
        throw Erro(QStringLiteral("BancoTeste não foi construído: ") + erro);
}

} // namespace

// Each failure fills m_erro and returns at once, so later steps can rely on the earlier ones and
// ok() is true only after the last.
BancoTeste::BancoTeste(int ano) : m_ano(ano)
{
    if (!m_dir.isValid()) {
        m_erro = QStringLiteral("não foi possível criar a pasta temporária: ") + m_dir.errorString();
        return;
    }
    const Modelo m = modelo(ano);
    if (!m.erro.isEmpty()) {
        m_erro = m.erro;
        return;
    }
    const QString arq = raiz() + QStringLiteral("ARQ%1").arg(ano);
    if (!QDir().mkpath(arq) || !QDir().mkpath(tabdef())) {
        m_erro = QStringLiteral("não foi possível criar as pastas em %1").arg(raiz());
        return;
    }
    const QString xml = pastaFonte() + QStringLiteral("/demo/xml/");
    // The accounting database changes its name on the way, from the template's ZORB.FDB to one
    // with the year; the others keep theirs.
    const QList<QPair<QString, QString>> copias = {
        {m.pasta + QLatin1Char('/') + kContabil, bancoContabil()},
        {m.pasta + QLatin1Char('/') + kTce, tabdef() + kTce},
        {m.pasta + QLatin1Char('/') + kPcasp, tabdef() + kPcasp},
        {xml + QStringLiteral("TCMPA_HISTO.XML"), tabdef() + QStringLiteral("TCMPA_HISTO.XML")},
        {xml + QStringLiteral("TCMPA_ORGAO.XML"), tabdef() + QStringLiteral("TCMPA_ORGAO.XML")},
    };
    for (const auto &par : copias) {
        m_erro = copia(par.first, par.second);
        if (!m_erro.isEmpty())
            return;
    }
    QFile ini(pasta() + QStringLiteral("/ZORB.INI"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_erro = QStringLiteral("não foi possível gravar %1").arg(ini.fileName());
        return;
    }
    // The path is absolute and ends in a slash, because raiz() does.
    ini.write(QStringLiteral("[ZORB]\r\nServidor=\r\nCaminho_Base_Dados=%1\r\nAno=%2\r\n").arg(raiz()).arg(ano).toUtf8());
}

// Destroying m_dir deletes the temporary folder with everything in it, so paths taken from this
// object are of no use afterwards.
BancoTeste::~BancoTeste() = default;

bool BancoTeste::ok() const { return m_erro.isEmpty(); }
QString BancoTeste::erro() const { return m_erro; }

Ambiente BancoTeste::ambiente() const
{
    Ambiente a;
    a.pastaPrograma = pasta();
    return a;
}

QString BancoTeste::pasta() const { return m_dir.path(); }
// Unlike pasta(), this and tabdef() end in a slash, so file names are appended to them directly.
QString BancoTeste::raiz() const { return m_dir.path() + QStringLiteral("/ZORB_8/"); }
QString BancoTeste::bancoContabil() const
{
    // One arg() call fills both places: 2015 gives ARQ2015/ZORB2015.FDB.
    return raiz() + QStringLiteral("ARQ%1/ZORB%1.FDB").arg(m_ano);
}
QString BancoTeste::tabdef() const { return raiz() + QStringLiteral("TABDEF/"); }

void BancoTeste::executa(const QString &sql)
{
    exigeFixture(m_erro);
    executaEm(bancoContabil(), sql);
}

// Reports failures through the returned text, even a failed fixture, where executa and configura
// throw. Codes are not compared with those already in the file, so a repeated code adds a second
// row.
QString BancoTeste::acrescentaOrgaos(const QList<int> &codigos)
{
    if (!m_erro.isEmpty())
        return m_erro;
    QFile f(tabdef() + QStringLiteral("TCMPA_ORGAO.XML"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("não foi possível ler %1").arg(f.fileName());
    QByteArray xml = f.readAll();
    f.close();
    const qsizetype fim = xml.indexOf("</ROWDATA>");
    if (fim < 0)
        return QStringLiteral("%1 sem ROWDATA").arg(f.fileName());
    QByteArray linhas;
    for (int c : codigos)
        linhas += QStringLiteral("<ROW CODMUNICIPIO=\"123\" CODORGAO=\"%1\" DESCRICAO=\"ÓRGÃO %1\"/>").arg(c).toUtf8();
    // The new rows go right before the closing tag, after the existing ones. Codes 7 and 8 add two
    // ROW elements, in that order.
    xml.insert(fim, linhas);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(xml) != xml.size())
        return QStringLiteral("não foi possível gravar %1").arg(f.fileName());
    return {};
}

void BancoTeste::executaTce(const QString &sql)
{
    exigeFixture(m_erro);
    executaEm(tabdef() + kTce, sql);
}

void BancoTeste::executaPcasp(const QString &sql)
{
    exigeFixture(m_erro);
    executaEm(tabdef() + kPcasp, sql);
}

QList<QVariantList> BancoTeste::consulta(const QString &sql) const
{
    exigeFixture(m_erro);
    // A new connection for each query sees only committed data, which includes all that a finished
    // executa call left.
    ConexaoTeste c(bancoContabil());
    c.exigeAberta();
    try {
        return c.cx().consulta(sql);
    } catch (const ErroBanco &e) {
        throw Erro(falhaComando(c.banco(), sql, e));
    }
}

QVariant BancoTeste::valor(const QString &sql) const
{
    // The whole query runs and its rows are all fetched, though only one value is used, so a
    // narrow query is better here.
    const QList<QVariantList> linhas = consulta(sql);
    return linhas.isEmpty() || linhas.first().isEmpty() ? QVariant() : linhas.first().first();
}

void BancoTeste::configura(const QString &chave, const QString &valor)
{
    exigeFixture(m_erro);
    const QString nome = pasta() + QStringLiteral("/ZORB.INI");
    QFile f(nome);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("não foi possível ler %1").arg(nome));
    // Splitting at the line feed and dropping a final carriage return accepts both kinds of line
    // ending; the file is written back with CRLF throughout.
    QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    f.close();
    for (QString &l : linhas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // Without this, the empty piece after the last line break would count as a line, and a new key
    // would be placed after a blank line.
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();

    // Replace the key inside [ZORB], or add it at the end of that section.
    int inicio = -1, fim = linhas.size();
    for (int i = 0; i < linhas.size(); ++i) {
        const QString t = linhas.at(i).trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            if (inicio >= 0) {
                fim = i;
                break;
            }
            if (t.compare(QLatin1String("[ZORB]"), Qt::CaseInsensitive) == 0)
                inicio = i;
        }
    }
    const QString nova = chave + QLatin1Char('=') + valor;
    if (inicio < 0) {
        linhas << QStringLiteral("[ZORB]") << nova;
    } else {
        bool trocada = false;
        for (int i = inicio + 1; i < fim && !trocada; ++i) {
            const QString t = linhas.at(i);
            const int igual = t.indexOf(QLatin1Char('='));
            // igual > 0 skips lines without a key before the equals sign. Only the first match is
            // replaced, and the key takes the spelling given by the caller.
            if (igual > 0 && t.left(igual).trimmed().compare(chave, Qt::CaseInsensitive) == 0) {
                linhas[i] = nova;
                trocada = true;
            }
        }
        if (!trocada)
            linhas.insert(fim, nova);
    }
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Erro(QStringLiteral("não foi possível gravar %1").arg(nome));
    // join() puts breaks only between lines, so the last one gets its own here.
    f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}
