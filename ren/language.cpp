/*
 * Picks Russian or English from the environment, switches the text lookup to match and keeps the
 * choice in one variable, which the toolkit set-up reads later.
 */
#include "ren/language.h"

#include "engine/messages_language.h"
#include "platform/toolkit_language.h"
#include "platform/translation.h"
#include "renaming/wording.h"

#include <cstdlib>

namespace {

Language shown = Language::Russian;

std::string FromTranslation(const char* context, const char* source)
{
    return Translated(context, source).toStdString();
}

}  // namespace

Language LanguageFor(const std::string& messagesLanguage)
{
    // The match is exact: "ru" gives Russian but "ru_RU" would give English, so callers pass the
    // bare language code.
    return messagesLanguage.empty() || messagesLanguage == "ru" ? Language::Russian : Language::English;
}

bool UseLanguage(Language language)
{
    // Going back to Russian comes first, so the early return below leaves no lookup set and shown
    // at Russian.
    LoadTranslation({});
    SetTranslation(nullptr);
    shown = Language::Russian;
    // The English texts are built into the program; without them (a broken
    // build) it can only speak Russian.
    if (language == Language::English && !LoadTranslation(QStringLiteral(":/i18n/moraven_en.qm")))
        return false;
    if (language == Language::English)
        SetTranslation(FromTranslation);
    shown = language;
    return true;
}

void UseEnvironmentLanguage()
{
    UseLanguage(LanguageFor(MessagesLanguage([](const char* name) { return std::getenv(name); })));
}

Language ShownLanguage()
{
    return shown;
}

void InstallLanguageInToolkit()
{
    // Uses the choice as it stands at this call, so UseLanguage has to come before.
    InstallToolkitLanguage(shown == Language::Russian ? "ru" : "");
    InstallTranslation();
}
