#include "shell/TraducaoQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool CarregaTraducoesQt(QCoreApplication &app)
{
    auto *traducao = new QTranslator(&app);
    // "qt" loads the base module's file (qtbase_pt_BR.qm) through its index.
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!traducao->load(ptBR, QStringLiteral("qtbase"), QStringLiteral("_"), pasta)) {
        delete traducao;
        return false;
    }
    return QCoreApplication::installTranslator(traducao);
}
