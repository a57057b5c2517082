#pragma once
// The program's own translation: a compiled Qt Linguist file, loaded once the
// program knows the user's language.
#include <QString>

// Loads the translation at `path` (a .qm, usually from the resources) in place
// of the one before; an empty path goes back to none. Whether it loaded.
// Usable before the application exists; once it does, InstallTranslation()
// lets QCoreApplication::translate() answer from it too.
bool LoadTranslation(const QString& path);

// The text of `source` in the loaded translation; empty when there is none.
QString Translated(const char* context, const char* source);

// Hands the loaded translation to the application (nothing when none is loaded).
void InstallTranslation();
