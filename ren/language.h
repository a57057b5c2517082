#pragma once
// The language Moraven speaks: Russian, its own, or English.
#include <string>

enum class Language { Russian, English };

// Russian for a Russian environment and for one that names no language (none
// set, C or POSIX); English for every other.
Language LanguageFor(const std::string& messagesLanguage);

// Every text made from now on, the terminal's included, comes in that
// language. Settings and names on disk do not change with it. False when the
// language's texts are missing from the build, and Russian is in use.
bool UseLanguage(Language language);

// The language the environment asks for, put to use.
void UseEnvironmentLanguage();

Language ShownLanguage();

// The toolkit's own texts (the boxes' buttons, the edits' menus) in the
// language in use; needs the application.
void InstallLanguageInToolkit();
