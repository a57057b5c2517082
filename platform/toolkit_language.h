#pragma once
// The language of the toolkit's own texts: the buttons of message boxes and the
// edits' context menu.

// Loads Qt's translation for the language ("ru") when it is installed; the
// texts stay in English otherwise. Returns whether it was loaded.
bool InstallToolkitLanguage(const char* language);
