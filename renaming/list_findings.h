#pragma once
// What a look at the job list before a run finds in it: the gaps in the
// numbers the names carry (a clip tool stops at the first missing frame),
// entries that stand before a lower number of their own series (the clip comes
// out scrambled), new names wider than the pattern or beyond the 32-bit range,
// and new names already taken in the folder. Pure functions on the entries'
// bytes, the naming options and the folder's names.
#include "renaming/name_index.h"
#include "renaming/new_name.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The number a name carries: its last run of digits before the extension
// ("shot_12.png" carries 12, "IMG_2024_0007.jpg" 7). None without digits
// there, or past what 64 bits hold.
std::optional<uint64_t> CarriedNumber(std::string_view name);
// The same number with the place of its digits in the name: [begin, end).
struct CarriedRun {
    size_t begin = 0, end = 0;
    uint64_t value = 0;
};
std::optional<CarriedRun> FindCarriedRun(std::string_view name);

struct NumberRange {
    uint64_t first = 0, last = 0;
    bool operator==(const NumberRange&) const = default;
};

// A finding's size and where it shows first; `at` holds at most the count the
// caller asked to be shown.
template <class Where>
struct Finding {
    size_t count = 0;
    std::vector<Where> at;
};

// Numbers missing between the lowest and the highest one the entries carry,
// as ranges in ascending order; `missing` counts the numbers in all of them.
struct Holes : Finding<NumberRange> {
    uint64_t missing = 0;
};
Holes FindHoles(const std::vector<std::string_view>& entries, size_t shown);

// Entries that land in the clip out of order: numbered from the first entry,
// those whose number is below that of the numbered entry before them;
// numbered from the last (reverse numbering), those whose number is above it.
// Only names that are the same apart from the number (case aside) are
// compared: 'shot_10' followed by 'shot_2'. Indices into entries.
Finding<size_t> FindDisorder(const std::vector<std::string_view>& entries, bool reverse, size_t shown);

// Entries whose number has more digits than the pattern has '#' places: the
// places keep its low digits only, so it takes the name of a lower number.
Finding<size_t> FindOverflow(const NamingOptions& naming, size_t entries, size_t shown);

// Entries whose number leaves the 32-bit range: NewName gives them no name.
Finding<size_t> FindOutOfRange(const NamingOptions& naming, size_t entries, size_t shown);

// Entries with an extension that their new name goes without: with
// "Хранить расширения" unticked, "shot_1.png" becomes "s1", which image
// viewers and a clip tool no longer take for a picture. A pattern that ends
// in the entry's extension ("s#.png") gives it back.
Finding<size_t> FindLostExtensions(const std::vector<std::string_view>& entries, const NamingOptions& naming,
                                   size_t shown);

// How the run goes through the list: copying leaves every entry's file where
// it is; from the last entry, the last is done first.
struct RunShape {
    bool copying = false;
    bool fromLast = false;
};

// Whether a name is one the run could give under these options: the pattern's
// other characters in place, digits at its places, and, with extensions kept,
// a dot after them. Only such names of the folder need to be looked up, so a
// folder of a million frames under another name costs no index at all.
bool MayBeNewName(std::string_view name, const NamingOptions& naming);

// Entries whose new name names a file of the folder at the moment the run
// reaches them: one a rename refuses, a copy replaces or refuses. A file that
// an earlier entry of a renaming run moves away is free by then. The folder
// needs to hold only the names that MayBeNewName admits.
Finding<size_t> FindExistingTargets(const std::vector<std::string_view>& entries, const NamingOptions& naming,
                                    RunShape shape, const NameIndex& folder, size_t shown);

struct ListFindings {
    size_t files = 0;
    Holes holes;
    Finding<size_t> disorder, overflow, existing, outOfRange, lostExtensions;
};
ListFindings FindAll(const std::vector<std::string_view>& entries, const NamingOptions& naming, RunShape shape,
                     const NameIndex& folder, size_t shown);
