#pragma once
// The language the user's environment asks messages in.
#include <functional>
#include <string>

// Reads an environment variable; nullptr when it is not set.
using EnvironmentReader = std::function<const char*(const char* name)>;

// The language of the first of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES
// and LANG that is set and not empty, without territory, codeset or modifier:
// "en_GB.UTF-8" gives "en", "ru_RU@euro" gives "ru". Empty when none is set,
// or when that one is the C or POSIX locale ("C.UTF-8" too), which names no
// language.
std::string MessagesLanguage(const EnvironmentReader& environment);
