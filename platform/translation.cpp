/*
 * Keeps one translator for the whole program, shared by the three functions below: loading
 * replaces it, looking up asks it directly, and installing lends it to the application.
 */
#include "platform/translation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <memory>

namespace {

std::unique_ptr<QTranslator>& Loaded()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

}  // namespace

bool LoadTranslation(const QString& path)
{
    auto& loaded = Loaded();
    if (loaded && QCoreApplication::instance())
        QCoreApplication::removeTranslator(loaded.get());
    // The old translation goes before the new one is tried, so a failed load leaves none.
    loaded.reset();
    if (path.isEmpty())
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(path))
        return false;
    loaded = std::move(translator);
    return true;
}

QString Translated(const char* context, const char* source)
{
    const auto& loaded = Loaded();
    return loaded ? loaded->translate(context, source) : QString();
}

void InstallTranslation()
{
    if (Loaded() && QCoreApplication::instance())
        QCoreApplication::installTranslator(Loaded().get());
}
