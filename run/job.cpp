/*
 * Decides whether a job may start and turns the first number's text into a value, by one parse
 * that the start and each entry of a run share.
 */
#include "run/job.h"

#include "engine/numbers.h"
#include "renaming/pattern.h"

std::vector<std::string_view> JobEntries::Views() const
{
    std::vector<std::string_view> views;
    views.reserve(size_t(count_));
    for (int32_t i = 0; i < count_; ++i)
        views.push_back(at_(i));
    return views;
}

JobRefusal Job::Refusal() const
{
    if (entries.Count() == 0)
        return JobRefusal::EmptyList;
    if (naming.pattern.find('#') == std::string::npos)
        return JobRefusal::NoPlaces;
    if (!IsDigitString(firstNumberText))
        return JobRefusal::FirstNotDigits;
    if (!folder || !folder->Path())
        return JobRefusal::FolderGone;
    return JobRefusal::None;
}

bool Job::FirstNumberTooLarge() const
{
    // Refusal() lets digits of any length through, so this catches the rest: "2147483648" gives
    // true, "12a" false.
    return IsDigitString(firstNumberText) && !FirstNumberOf(firstNumberText);
}

std::optional<int32_t> FirstNumberOf(const std::string& text)
{
    int32_t value = 0;
    // The digit check comes first, so "-5" gives none whatever the conversion would accept.
    return IsDigitString(text) && TryStrToInt(text, value) ? std::optional<int32_t>(value) : std::nullopt;
}

NamingOptions NamingFrom(const std::string& pattern, const std::string& firstNumberText, bool reverse,
                         bool keepExtension)
{
    return {pattern, FirstNumberOf(firstNumberText).value_or(0), reverse, keepExtension};
}
