#include "shell/TraducaoQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace {

// Texts Qt's pt_BR files leave in English: the kind column of the file
// dialog ("Folder"). Asked after Qt's own translations, so it only fills
// their gaps.
class TraducoesEmFalta : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *contexto, const char *texto, const char *, int) const override
    {
        static const struct {
            const char *contexto, *texto, *traducao;
        } tabela[] = {
            {"QAbstractFileIconProvider", "Folder", "Pasta"},
            {"QAbstractFileIconProvider", "File Folder", "Pasta de arquivos"},
            {"QAbstractFileIconProvider", "File", "Arquivo"},
            {"QAbstractFileIconProvider", "%1 File", "Arquivo %1"},
            {"QAbstractFileIconProvider", "Drive", "Unidade"},
        };
        for (const auto &t : tabela)
            if (std::strcmp(contexto, t.contexto) == 0 && std::strcmp(texto, t.texto) == 0)
                return QString::fromUtf8(t.traducao);
        return {};
    }
};

} // namespace

bool CarregaTraducoesQt(QCoreApplication &app)
{
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    // Qt's Windows deployment puts qt_pt_BR.qm (every module merged) in the
    // "translations" folder beside the program; Debian installs the base
    // module's file, qtbase_pt_BR.qm, in Qt's own folder.
    const struct {
        QString pasta;
        QString arquivo;
    } lugares[] = {
        {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")), QStringLiteral("qt")},
        {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral("qtbase")},
        {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral("qt")},
    };
    // Installed first, asked last: Qt asks the newest translator first.
    QCoreApplication::installTranslator(new TraducoesEmFalta(&app));
    auto *traducao = new QTranslator(&app);
    for (const auto &lugar : lugares)
        if (traducao->load(ptBR, lugar.arquivo, QStringLiteral("_"), lugar.pasta))
            return QCoreApplication::installTranslator(traducao);
    delete traducao;
    return false;
}
