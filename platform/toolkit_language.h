#pragma once
// The language of the toolkit's own texts: the buttons of message boxes and the
// edits' context menu.

// Loads Qt's translation for the language ("ru") when it is installed, in
// place of one installed before; a language that is not installed changes
// nothing. The texts are English with none, and "" goes back to English.
// Returns whether the language is in place.
bool InstallToolkitLanguage(const char* language);
