#include "ServidorTeste.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace servidorteste {

namespace {

// Adds permission bits to a file or folder, keeping the others (a plain
// QFile::setPermissions would drop the sticky bit of /tmp).
bool libera(const QString &caminho, mode_t extra, QString *erro)
{
    const QByteArray nativo = QFile::encodeName(caminho);
    struct stat st {};
    if (::stat(nativo.constData(), &st) != 0) {
        *erro = QStringLiteral("não foi possível ler as permissões de %1").arg(caminho);
        return false;
    }
    // Bits already present skip chmod, which would fail on a parent owned by another user. The
    // mask drops the file type but keeps the sticky and set-id bits: 0700 with extra 0011 becomes
    // 0711.
    if ((st.st_mode & extra) == extra || ::chmod(nativo.constData(), (st.st_mode & 07777) | extra) == 0)
        return true;
    *erro = QStringLiteral("não foi possível mudar as permissões de %1").arg(caminho);
    return false;
}

bool ehBanco(const QFileInfo &fi)
{
    return fi.isFile() && !fi.isSymLink() && fi.suffix().compare(QLatin1String("FDB"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool configurado() { return !host().isEmpty(); }

QString host() { return qEnvironmentVariable("TCMPA_SERVIDOR_TESTE").trimmed(); }

bool liberaParaServidor(const QString &pasta, QString *erro)
{
    // Every parent must let the server walk through (a temporary folder is
    // private to its owner).
    QDir d(QFileInfo(pasta).absoluteFilePath());
    do {
        if (!libera(d.absolutePath(), S_IXGRP | S_IXOTH, erro))
            return false;
    } while (d.cdUp() && !d.isRoot());
    if (!libera(pasta, S_IRWXG | S_IRWXO, erro))
        return false;
    // The folders and the databases only: nothing else is the server's
    // business, and ZORB.INI holds the passwords.
    QDirIterator it(pasta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString c = it.next();
        const mode_t rw = S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
        const QFileInfo fi = it.fileInfo();
        if (fi.isDir() && !fi.isSymLink()) {
            if (!libera(c, rw | S_IXGRP | S_IXOTH, erro))
                return false;
        } else if (ehBanco(fi) && !libera(c, rw, erro)) {
            return false;
        }
    }
    return true;
}

bool escreveIniServidor(const QString &pastaConfig, const QString &raizZorb, int ano, QString *erro,
                        const QString &servidor)
{
    const auto env = [](const char *nome) { return qEnvironmentVariable(nome); };
    QString raiz = QDir::cleanPath(raizZorb) + QLatin1Char('/');
    QByteArray ini = "[ZORB]\r\n";
    const auto linha = [&ini](const char *chave, const QString &valor) {
        ini += chave;
        ini += '=';
        ini += valor.toUtf8();
        ini += "\r\n";
    };
    linha("Servidor", servidor.isEmpty() ? host() : servidor);
    linha("SO_Servidor", QStringLiteral("LINUX"));
    linha("Caminho_Base_Dados", raiz);
    linha("Diretorio_Servidor", raiz);
    linha("Ano", QString::number(ano));
    linha("Usuario_Banco", env("TCMPA_SERVIDOR_TESTE_USUARIO_BANCO"));
    linha("Senha_Banco", env("TCMPA_SERVIDOR_TESTE_SENHA_BANCO"));
    linha("Usuario_TCE", env("TCMPA_SERVIDOR_TESTE_USUARIO_TCE"));
    linha("Senha_TCE", env("TCMPA_SERVIDOR_TESTE_SENHA_TCE"));
    // It holds the passwords: readable by its owner only, from its creation
    // on (the temporary file of QSaveFile is made with the owner's bits, and
    // the mode is set before a byte is written).
    QSaveFile f(QDir(pastaConfig).filePath(QStringLiteral("ZORB.INI")));
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || f.write(ini) != ini.size() || !f.commit()) {
        *erro = QStringLiteral("não foi possível gravar ZORB.INI em %1: %2").arg(pastaConfig, f.errorString());
        return false;
    }
    return true;
}

QString localizacao(const QString &arquivo)
{
    return host() + QLatin1Char(':') + QFileInfo(arquivo).absoluteFilePath();
}

} // namespace servidorteste
