#include "platform/toolkit_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

bool InstallToolkitLanguage(const char* language)
{
    // One at a time: a language installed later replaces the one before; one
    // that is not there leaves it.
    static std::unique_ptr<QTranslator> installed;
    std::unique_ptr<QTranslator> translator;
    if (*language) {
        translator = std::make_unique<QTranslator>();
        if (!translator->load(QStringLiteral("qtbase_") + QLatin1String(language),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            return false;
    }
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    installed = std::move(translator);
    return !installed || QCoreApplication::installTranslator(installed.get());
}
