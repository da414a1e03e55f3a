#include "shell/TraducaoQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    auto *traducao = new QTranslator(&app);
    for (const auto &lugar : lugares)
        if (traducao->load(ptBR, lugar.arquivo, QStringLiteral("_"), lugar.pasta))
            return QCoreApplication::installTranslator(traducao);
    delete traducao;
    return false;
}
