#pragma once
// Comparing byte strings without regard to case. Only the ASCII letters fold:
// every other byte, UTF-8 sequences included, compares as it is, so the
// comparison never depends on the locale.
#include <cstdint>
#include <string_view>

// The ASCII letters A to Z as a to z; every other byte as it is.
constexpr char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Negative, zero or positive, one byte at a time ('f10' before 'f2').
int CompareTextNoCase(std::string_view a, std::string_view b);

inline bool SameTextNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareTextNoCase(a, b) == 0;
}

// CompareTextNoCase as an ordering, for sorting and searching names.
struct LessTextNoCase {
    bool operator()(std::string_view a, std::string_view b) const { return CompareTextNoCase(a, b) < 0; }
};

// The first eight bytes folded, as a number that orders as CompareTextNoCase
// orders those bytes; a shorter string is padded with zero bytes. Two strings
// with different keys compare as their keys do, so sorting a long list mostly
// compares numbers and reads a name only when the keys are equal.
uint64_t FoldedKey(std::string_view text);

// CompareTextNoCase for two strings whose keys are equal: the eight bytes the
// keys cover need no second look unless one string is shorter than that.
int CompareTextNoCaseAfterKey(std::string_view a, std::string_view b);
