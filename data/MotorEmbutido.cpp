#include "data/MotorEmbutido.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

namespace MotorEmbutido {

namespace {

QString s_raiz;

const QString Configuracao = QStringLiteral("firebird.conf");
// Read from the root folder itself, so they go as copies; everything else of
// the system's root (the engine, its plugins) is reached through links.
const QStringList Copiados = {Configuracao, QStringLiteral("databases.conf"), QStringLiteral("plugins.conf"),
                              QStringLiteral("fbtrace.conf"), QStringLiteral("firebird.msg")};
// The engine refuses a character-set library reached through a link: the
// folder goes as a copy.
const QString Intl = QStringLiteral("intl");
const QString Completa = QStringLiteral(".completa");

bool raizValida(const QString &pasta)
{
    return QFileInfo::exists(pasta + QLatin1Char('/') + Configuracao) && QFileInfo(pasta + QLatin1Char('/') + Intl).isDir();
}

// The system's firebird.conf with its own mode commented out and ours at the end.
QByteArray configuracaoSuperClassic(const QByteArray &original)
{
    static const QRegularExpression modo(QStringLiteral("^\\s*ServerMode\\s*="),
                                         QRegularExpression::CaseInsensitiveOption);
    QByteArray r;
    for (const QByteArray &linha : original.split('\n'))
        r += (modo.match(QString::fromUtf8(linha)).hasMatch() ? QByteArray("#") : QByteArray()) + linha + '\n';
    return r + "\n# Written by tcmpa: each connection with a cache of its own.\nServerMode = SuperClassic\n";
}

QByteArray le(const QString &arquivo, bool *ok)
{
    QFile f(arquivo);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

bool grava(const QString &arquivo, const QByteArray &conteudo)
{
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size() && f.flush();
}

// The files copied from a root, by name: what the private root holds of it.
struct Copia {
    QMap<QString, QByteArray> arquivos;   // name in the root (intl files as "intl/x") -> content
    QStringList ligados;                  // entries reached through links
};

bool copiaDe(const QString &sistema, Copia &c, QString *motivo)
{
    const QDir raiz(sistema);
    for (const QFileInfo &e : raiz.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (e.fileName() == Intl || Copiados.contains(e.fileName()))
            continue;
        c.ligados << e.fileName();
    }
    const auto copia = [&](const QString &origem, const QString &nome) {
        bool ok = false;
        QByteArray conteudo = le(origem, &ok);
        if (!ok) {
            *motivo = QStringLiteral("não foi possível ler %1").arg(origem);
            return false;
        }
        c.arquivos.insert(nome, nome == Configuracao ? configuracaoSuperClassic(conteudo) : conteudo);
        return true;
    };
    for (const QString &nome : Copiados)
        if (raiz.exists(nome) && !copia(raiz.filePath(nome), nome))
            return false;
    const QDir intl(raiz.filePath(Intl));
    for (const QFileInfo &e : intl.entryInfoList(QDir::Files))
        if (!copia(e.absoluteFilePath(), Intl + QLatin1Char('/') + e.fileName()))
            return false;
    return true;
}

// One folder per content: a change of the system's files makes a new one.
QString nomeDa(const QString &sistema, const Copia &c)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QFile::encodeName(sistema));
    for (auto i = c.arquivos.cbegin(); i != c.arquivos.cend(); ++i) {
        h.addData(QFile::encodeName(i.key()));
        h.addData(i.value());
    }
    for (const QString &l : c.ligados)
        h.addData(QFile::encodeName(l));
    return QStringLiteral("firebird-superclassic-") + QString::fromLatin1(h.result().toHex().left(16));
}

// Built beside its place and renamed into it, so that a process never sees
// half a root; when another process got there first, its copy is used.
bool constroi(const QString &sistema, const Copia &c, const QString &destino, QString *motivo)
{
    const QString temporaria = destino + QStringLiteral(".tmp-") + QUuid::createUuid().toString(QUuid::Id128);
    QDir d;
    bool ok = d.mkpath(temporaria + QLatin1Char('/') + Intl);
    for (auto i = c.arquivos.cbegin(); ok && i != c.arquivos.cend(); ++i)
        ok = grava(temporaria + QLatin1Char('/') + i.key(), i.value());
    for (const QString &l : c.ligados) {
        if (!ok)
            break;
        ok = QFile::link(QFileInfo(sistema + QLatin1Char('/') + l).canonicalFilePath(), temporaria + QLatin1Char('/') + l);
    }
    ok = ok && grava(temporaria + QLatin1Char('/') + Completa, QByteArray());
    if (ok && QDir().rename(temporaria, destino))
        return true;
    QDir(temporaria).removeRecursively();
    if (QFileInfo::exists(destino + QLatin1Char('/') + Completa))
        return true;
    *motivo = QStringLiteral("não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(destino));
    return false;
}

} // namespace

QString raizDoSistema()
{
    QStringList candidatas;
    for (const QString &multi : QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*-linux-gnu*")}, QDir::Dirs))
        candidatas << QStringLiteral("/usr/lib/%1/firebird/3.0").arg(multi);
    candidatas << QStringLiteral("/usr/lib/firebird/3.0") << QStringLiteral("/usr/lib64/firebird")
               << QStringLiteral("/opt/firebird");
    for (const QString &c : candidatas)
        if (raizValida(c))
            return c;
    return {};
}

QString raiz() { return s_raiz; }

QString constroiRaiz(const QString &sistema, const QString &cache, QString *motivo)
{
    QString naoFeito;
    Copia c;
    QString destino;
    if (copiaDe(sistema, c, &naoFeito)) {
        destino = cache + QStringLiteral("/tcmpa/") + nomeDa(sistema, c);
        if (!QFileInfo::exists(destino + QLatin1Char('/') + Completa) && !constroi(sistema, c, destino, &naoFeito))
            destino.clear();
    }
    if (destino.isEmpty() && motivo)
        *motivo = naoFeito;
    return destino;
}

void prepara(QString *motivo)
{
    QString naoFeito;
    const auto falha = [&](const QString &m) {
        if (motivo)
            *motivo = m;
    };
    if (!s_raiz.isEmpty())
        return;
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return falha(QStringLiteral("a variável FIREBIRD já indica a pasta do Firebird"));
    const QString sistema = raizDoSistema();
    if (sistema.isEmpty())
        return falha(QStringLiteral("nenhuma instalação do Firebird com o motor embutido foi encontrada"));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return falha(QStringLiteral("o usuário não tem pasta de cache"));
    const QString destino = constroiRaiz(sistema, cache, &naoFeito);
    if (destino.isEmpty())
        return falha(naoFeito);
    qputenv("FIREBIRD", QFile::encodeName(destino));
    s_raiz = destino;
}

} // namespace MotorEmbutido
