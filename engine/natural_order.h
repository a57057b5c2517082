#pragma once
// Comparing file names with their digit runs taken as numbers, so that a
// capture tool's unpadded counter sorts as it counts ('shot_2' before
// 'shot_10'). Letters fold as in text_case.h; every other byte, UTF-8 or not,
// compares as it is.
#include "engine/name_arena.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Negative, zero or positive. Digit runs compare by value, however long;
// everything else as CompareTextNoCase. Names equal by that ('f7', 'f07',
// 'F007') order by the first run whose leading zeros differ, fewer first, and
// are equal (0) only when they differ at most in case.
int CompareNatural(std::string_view a, std::string_view b);

struct LessNatural {
    bool operator()(std::string_view a, std::string_view b) const { return CompareNatural(a, b) < 0; }
};

// An 8-byte key such that two names with different keys compare as their keys
// do: the folded bytes, with each digit run written as its count of significant
// digits followed by those digits packed two to a byte. 'frame_000123' keys as
// "frame_", a length and two bytes of digits, so names of one counter mostly
// differ within their keys. The key starts skip bytes into the name, where
// skip is a common prefix of every name compared (see NaturalKeyStart).
uint64_t NaturalKey(std::string_view name, size_t skip = 0);

// How many leading bytes every name of the arena shares when folded, backed off
// to the start of a digit run that the prefix would cut: every name of a folder
// of frames starts 'screenshot_', and the keys are worth more after it.
size_t NaturalKeyStart(const NameArena& names);

// The references of an arena nothing was released from, ordered by
// CompareNatural, equal names in the order they were added.
std::vector<uint32_t> SortedNatural(const NameArena& names);
