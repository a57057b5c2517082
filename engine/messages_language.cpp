/*
 * Walks four environment variables in order of precedence; the first that yields a locale decides,
 * even when it names no language.
 */
#include "engine/messages_language.h"

#include <cstring>

std::string MessagesLanguage(const EnvironmentReader& environment)
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment(name);
        if (!value || !*value)
            continue;
        // A value such as ":de" has an empty first entry, so the next variable is asked.
        std::string locale(value, std::strcspn(value, ":"));
        if (locale.empty())
            continue;
        const std::string language = locale.substr(0, locale.find_first_of("_.@"));
        if (language == "C" || language == "POSIX")
            return {};
        return language;
    }
    return {};
}
