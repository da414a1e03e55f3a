#include "maintenance/Preferencias.h"

#include "config/Configuracao.h"
#include "config/Erro.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>
#include <memory>

namespace {

QString &arquivoDeTeste()
{
    static QString arquivo;
    return arquivo;
}

std::unique_ptr<QSettings> abre()
{
    if (!arquivoDeTeste().isEmpty())
        return std::make_unique<QSettings>(arquivoDeTeste(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tcmpa"),
                                       QStringLiteral("tcmpa"));
}

QString chaveGeometria(const QString &nome) { return QStringLiteral("janelas/") + nome; }

// A group per installation, named by a digest of its folder (a path cannot
// be a settings key as it is); the folder itself is kept beside, for whoever
// reads the file.
QString grupoInstalacao(const Ambiente &amb, QString *pasta = nullptr)
{
    const QString p = QDir::cleanPath(QFileInfo(LocalizaIni(amb, QStringLiteral("ZORB.INI"), false)).absoluteFilePath());
    if (pasta)
        *pasta = p;
    const QByteArray h = QCryptographicHash::hash(p.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("instalacao-") + QString::fromLatin1(h) + QLatin1Char('/');
}

// Keeps the window's geometry whenever it hides (a dialog's accept or
// reject, a close).
class GuardaGeometria : public QObject {
public:
    GuardaGeometria(QWidget *janela, const QString &nome) : QObject(janela), m_janela(janela), m_nome(nome) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_janela && (e->type() == QEvent::Close || (e->type() == QEvent::Hide && !e->spontaneous())))
            Preferencias::grava(chaveGeometria(m_nome), m_janela->saveGeometry());
        return false;
    }

private:
    QWidget *m_janela;
    QString m_nome;
};

} // namespace

namespace Preferencias {

QVariant le(const QString &chave, const QVariant &padrao) { return abre()->value(chave, padrao); }

void grava(const QString &chave, const QVariant &valor)
{
    auto s = abre();
    s->setValue(chave, valor);
    s->sync();
}

QVariant leDaInstalacao(const Ambiente &amb, const QString &chave, const QVariant &padrao)
{
    return le(grupoInstalacao(amb) + chave, padrao);
}

void gravaDaInstalacao(const Ambiente &amb, const QString &chave, const QVariant &valor)
{
    QString pasta;
    const QString grupo = grupoInstalacao(amb, &pasta);
    auto s = abre();
    s->setValue(grupo + QStringLiteral("pasta_zorb_ini"), pasta);
    s->setValue(grupo + chave, valor);
    s->sync();
}

QString pastaInicial(const Ambiente &amb, const QStringList &lembradas)
{
    QStringList candidatas = lembradas;
    try {
        candidatas << RetornaCaminho(amb, QStringLiteral("D"));
    } catch (const Erro &) {
        // No readable ZORB.INI or year: the remembered folders only.
    }
    for (const QString &p : candidatas)
        if (!p.trimmed().isEmpty() && QFileInfo(p).isDir())
            return p;
    return {};
}

void usaArquivo(const QString &arquivo) { arquivoDeTeste() = arquivo; }

void lembraGeometria(QWidget *janela, const QString &nome)
{
    const QByteArray salva = le(chaveGeometria(nome)).toByteArray();
    // Qt puts a restored window back inside the screen it was on, or on
    // the primary one when that screen is gone.
    if (!salva.isEmpty())
        janela->restoreGeometry(salva);
    janela->installEventFilter(new GuardaGeometria(janela, nome));
}

} // namespace Preferencias
