#pragma once
// Comparing byte strings without regard to case. Only the ASCII letters fold:
// every other byte, UTF-8 sequences included, compares as it is, so the
// comparison never depends on the locale.
#include <string_view>

// Negative, zero or positive, one byte at a time ('f10' before 'f2').
int CompareTextNoCase(std::string_view a, std::string_view b);

inline bool SameTextNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareTextNoCase(a, b) == 0;
}
