#pragma once
// Every text the program words for the user goes through Tr(). The texts are
// written in Russian, the program's own language; the program hands in a
// translation once it knows the user's language, and without one the Russian
// texts stand. Texts that carry values name them %1, %2, … so that a
// translation may put them where its grammar wants them.
#include <initializer_list>
#include <string>
#include <string_view>

// Gives the text of `source` in the user's language, or an empty string when
// it has none.
using Translation = std::string (*)(const char* context, const char* source);

// The translation every later Tr() asks; nullptr goes back to the Russian texts.
void SetTranslation(Translation translation);

// The text in the user's language. `context` names the place the text is
// shown (a window, a box), which tells a translator what it is about.
std::string Tr(const char* context, const char* source);

// The text with each %1, %2, … replaced by the value in that place, in one
// pass: a value that itself holds "%2" stays as it is.
std::string Filled(std::string_view text, std::initializer_list<std::string_view> values);

// A count and its noun: `forms` is "1|2|5" in the words of the language, as a
// translation gives it: three forms ("файл|файла|файлов") follow the Russian
// rule (1, 21 файл; 2–4, 22 файла; 5–20, 11–14 файлов), two ("file|files")
// the rule of one and many.
std::string CountOf(size_t n, std::string_view forms);
