/*
 * Looks up user texts through one shared translation hook, fills their numbered slots and picks a
 * noun form for counts. A text fetched before SetTranslation() keeps its earlier wording.
 */
#include "renaming/wording.h"

#include <vector>

namespace {

Translation current = nullptr;

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    // Holds at least one part, even for empty text, so CountOf() can subtract one from the size.
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

}  // namespace

void SetTranslation(Translation translation)
{
    current = translation;
}

std::string Tr(const char* context, const char* source)
{
    if (current) {
        std::string text = current(context, source);
        if (!text.empty())
            return text;
    }
    return source;
}

std::string Filled(std::string_view text, std::initializer_list<std::string_view> values)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A character below '1' wraps to a huge slot and fails the range test, so "%0" or a last
        // "%" is copied as it stands.
        const size_t slot = i + 1 < text.size() ? size_t(text[i + 1] - '1') : values.size();
        if (text[i] == '%' && slot < values.size() && slot < 9) {
            out += values.begin()[slot];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string CountOf(size_t n, std::string_view forms)
{
    const std::vector<std::string_view> words = Split(forms, '|');
    size_t form;
    if (words.size() >= 3) {
        const size_t lastTwo = n % 100, last = n % 10;
        // The teens go first: 112 has last digit 2 but lastTwo 12, so it takes form 2, while 22
        // takes form 1.
        form = lastTwo >= 11 && lastTwo <= 14 ? 2 : last == 1 ? 0 : last >= 2 && last <= 4 ? 1 : 2;
    } else {
        form = n == 1 ? 0 : words.size() - 1;
    }
    return std::to_string(n) + " " + std::string(words[form]);
}
