/*
 * Installs Qt's own Chinese translations for the standard widgets and sets Chinese (China) as the
 * default locale.
 */
#include "shell/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtChineseTranslations(QCoreApplication *app)
{
    auto *translator = new QTranslator(app);
    // The translator is parented to the application. It is deleted at once when the file does not
    // load, and false is returned.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void UseChineseLocale()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}
