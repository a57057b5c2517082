/*
 * Checks a job list before a run, working on names and numbers without touching the disk. FindAll
 * runs the separate checks and gathers their results; they share no state, so their order does not
 * matter. Gaps and disorder come from the digits the old names carry, through FindCarriedRun.
 * Overflow and range are worked out from the first number and the list's length alone, through
 * EntriesNumbered. Clashes with existing files need the new names, the folder's index and the
 * order in which the run takes its entries. Counts are complete even where the listed places stop
 * at `shown`.
 */
#include "renaming/list_findings.h"

#include "renaming/run_order.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Folds ASCII letters only; other bytes, such as those of Cyrillic letters in UTF-8, must match
// exactly.
char Fold(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameNoCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Fold(x) == Fold(y); });
}

}  // namespace

// Scans backwards from the end of the stem, first over non-digits and then over digits, so the
// digits need not end the stem: "shot12_final.png" carries 12, at [4, 6). Digits after the last
// dot are not looked at, so "frame.0001" carries none.
std::optional<CarriedRun> FindCarriedRun(std::string_view name)
{
    const size_t dot = name.rfind('.');
    // A name that starts with its only dot has no extension to leave out.
    const size_t stemEnd = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
    size_t end = stemEnd;
    while (end > 0 && !IsDigit(name[end - 1]))
        --end;
    if (end == 0)
        return std::nullopt;
    size_t begin = end;
    while (begin > 0 && IsDigit(name[begin - 1]))
        --begin;
    uint64_t value = 0;
    for (size_t i = begin; i < end; ++i) {
        const uint64_t digit = uint64_t(name[i] - '0');
        // Tests before multiplying, since value * 10 + digit would wrap silently. A number too
        // long for 64 bits makes the name count as carrying none.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return CarriedRun{begin, end, value};
}

namespace {

// The entries whose numbers lie from `from` to `to`, in list order: numbers
// run up the list from the first number, or down it in reverse order.
Finding<size_t> EntriesNumbered(const NamingOptions& naming, size_t entries, int64_t from, int64_t to, size_t shown)
{
    Finding<size_t> found;
    if (entries == 0)
        return found;
    const int64_t low = naming.firstNumber;
    // Worked in 64 bits so that the last number may pass the 32-bit range, which FindOutOfRange
    // relies on.
    const int64_t high = low + int64_t(entries) - 1;
    from = std::max(from, low);
    to = std::min(to, high);
    if (from > to)
        return found;
    found.count = size_t(to - from + 1);
    // With five entries from 98, the numbers are 98 to 102. Asked for 100 and up, the list in
    // forward order gives indices 2 to 4; in reverse, index 0 holds 102, so the answer starts at
    // 102 - 102 = 0.
    const int64_t firstIndex = naming.reverse ? high - to : from - low;
    for (size_t k = 0; k < std::min(shown, found.count); ++k)
        found.at.push_back(size_t(firstIndex) + k);
    return found;
}

}  // namespace

std::optional<uint64_t> CarriedNumber(std::string_view name)
{
    const std::optional<CarriedRun> run = FindCarriedRun(name);
    return run ? std::optional<uint64_t>(run->value) : std::nullopt;
}

// Pools the numbers of the entire list, whatever the rest of each name says, and skips entries
// that carry none. Numbers 3, 4, 8 give one hole, 5 to 7, and add 3 to `missing`.
Holes FindHoles(const std::vector<std::string_view>& entries, size_t shown)
{
    std::vector<uint64_t> numbers;
    numbers.reserve(entries.size());
    for (std::string_view entry : entries)
        if (const std::optional<CarriedRun> run = FindCarriedRun(entry))
            numbers.push_back(run->value);
    // A list in order needs no sort.
    if (!std::is_sorted(numbers.begin(), numbers.end()))
        std::sort(numbers.begin(), numbers.end());
    Holes holes;
    for (size_t i = 1; i < numbers.size(); ++i) {
        if (numbers[i] <= numbers[i - 1] + 1)
            continue;
        const NumberRange gap{numbers[i - 1] + 1, numbers[i] - 1};
        ++holes.count;
        holes.missing += gap.last - gap.first + 1;
        if (holes.at.size() < shown)
            holes.at.push_back(gap);
    }
    return holes;
}

// Compares an entry with the nearest numbered one before it, not with the highest so far: shot_10,
// shot_2, shot_3 reports index 1 only. Entries without a number are passed over and do not break
// the comparison.
Finding<size_t> FindDisorder(const std::vector<std::string_view>& entries, bool reverse, size_t shown)
{
    Finding<size_t> found;
    std::string_view before;
    std::optional<CarriedRun> beforeRun;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string_view entry = entries[i];
        const std::optional<CarriedRun> run = FindCarriedRun(entry);
        if (!run)
            continue;
        // The text before and after the digits must match, so a change of series is no disorder.
        // Equal numbers are none either.
        if (beforeRun && (reverse ? run->value > beforeRun->value : run->value < beforeRun->value) &&
            SameNoCase(entry.substr(0, run->begin), before.substr(0, beforeRun->begin)) &&
            SameNoCase(entry.substr(run->end), before.substr(beforeRun->end))) {
            ++found.count;
            if (found.at.size() < shown)
                found.at.push_back(i);
        }
        before = entry;
        beforeRun = run;
    }
    return found;
}

Finding<size_t> FindOverflow(const NamingOptions& naming, size_t entries, size_t shown)
{
    const auto places = std::count(naming.pattern.begin(), naming.pattern.end(), '#');
    // Ten places hold every 32-bit number.
    if (places == 0 || places >= 10)
        return {};
    // The first number too wide for the places: two places give 100. Numbers past the 32-bit range
    // are left to FindOutOfRange, so no entry is reported by both.
    int64_t limit = 1;
    for (int64_t i = 0; i < places; ++i)
        limit *= 10;
    return EntriesNumbered(naming, entries, limit, std::numeric_limits<int32_t>::max(), shown);
}

Finding<size_t> FindOutOfRange(const NamingOptions& naming, size_t entries, size_t shown)
{
    return EntriesNumbered(naming, entries, int64_t(std::numeric_limits<int32_t>::max()) + 1,
                           std::numeric_limits<int64_t>::max(), shown);
}

Finding<size_t> FindLostExtensions(const std::vector<std::string_view>& entries, const NamingOptions& naming,
                                   size_t shown)
{
    Finding<size_t> found;
    if (naming.keepExtension)
        return found;
    // A pattern such as "shot####.png" writes the extension itself: a file
    // that has that one keeps it, whatever the case of its letters.
    const std::string_view pattern = naming.pattern;
    const size_t patternDot = pattern.rfind('.');
    // A '#' after the pattern's last dot means that part is a number, as in "shot.####", so the
    // pattern then writes no extension.
    const std::string_view written = patternDot == std::string_view::npos ||
                                             pattern.find('#', patternDot) != std::string_view::npos
                                         ? std::string_view()
                                         : pattern.substr(patternDot);
    for (size_t i = 0; i < entries.size(); ++i) {
        // ".png" alone is a hidden file's name, not an extension.
        const size_t dot = entries[i].rfind('.');
        // A dot at the very end has no extension after it, and a slash after the dot means the dot
        // belongs to a folder's name.
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == entries[i].size() ||
            entries[i].find_first_of("/\\", dot) != std::string_view::npos)
            continue;
        if (!written.empty() && SameNoCase(entries[i].substr(dot), written))
            continue;
        // The count rises for every such entry, while only the first `shown` indices are kept.
        if (found.count++ < shown)
            found.at.push_back(i);
    }
    return found;
}

bool MayBeNewName(std::string_view name, const NamingOptions& naming)
{
    const std::string& pattern = naming.pattern;
    // A negative number widens its places with a sign; such names are not
    // worth telling apart.
    if (naming.firstNumber < 0)
        return true;
    // Each '#' stands for one digit, so lengths must agree: "s##" admits "s07" without extensions
    // and "s07.png" with them, but not "s7.png".
    if (naming.keepExtension ? name.size() <= pattern.size() || name[pattern.size()] != '.'
                             : name.size() != pattern.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == '#' ? !IsDigit(name[i]) : name[i] != pattern[i])
            return false;
    return true;
}

// Works in two passes: first the entries whose new name is in the folder, then, for a renaming
// run, whether that name's file has moved away by the entry's turn. With s1 becoming s2 and s2
// becoming s3, s1 is a finding when the run starts at the first entry, but not when it starts at
// the last, as s2 has gone by then.
Finding<size_t> FindExistingTargets(const std::vector<std::string_view>& entries, const NamingOptions& naming,
                                    RunShape shape, const NameIndex& folder, size_t shown)
{
    Finding<size_t> found;
    if (entries.empty())
        return found;
    const int32_t lastIndex = int32_t(entries.size() - 1);
    struct Taken {
        size_t index;
        std::string target;
    };
    std::vector<Taken> taken;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::optional<std::string> target = NewName(naming, int32_t(i), lastIndex, entries[i]);
        if (target && folder.Contains(*target))
            taken.push_back({i, std::move(*target)});
    }
    // A taken name is free by its turn when the run has already renamed the
    // entry of that name away; only those entries need their turns looked up.
    NameIndex turnOf(shape.copying ? 0 : taken.size());
    const RunOrder order(int32_t(entries.size()) - 1, shape.fromLast);
    const auto turn = [&](size_t index) { return order.Position(int32_t(index)); };
    if (!shape.copying && !taken.empty()) {
        // The maximum stands for a name that no entry of the list moves away; it is below no turn,
        // so such a target stays taken.
        for (const Taken& t : taken)
            turnOf.Insert(t.target, std::numeric_limits<uint32_t>::max());
        for (size_t i = 0; i < entries.size(); ++i)
            if (uint32_t* first = turnOf.Find(entries[i]))
                *first = std::min(*first, turn(i));
    }
    for (const Taken& t : taken) {
        // When copying, turnOf holds no names, so no target is excused and all the taken ones are
        // counted.
        const uint32_t* first = turnOf.Find(t.target);
        if (first && *first < turn(t.index))
            continue;
        ++found.count;
        if (found.at.size() < shown)
            found.at.push_back(t.index);
    }
    return found;
}

ListFindings FindAll(const std::vector<std::string_view>& entries, const NamingOptions& naming, RunShape shape,
                     const NameIndex& folder, size_t shown)
{
    ListFindings findings;
    findings.files = entries.size();
    findings.holes = FindHoles(entries, shown);
    findings.disorder = FindDisorder(entries, naming.reverse, shown);
    findings.overflow = FindOverflow(naming, entries.size(), shown);
    findings.existing = FindExistingTargets(entries, naming, shape, folder, shown);
    findings.outOfRange = FindOutOfRange(naming, entries.size(), shown);
    findings.lostExtensions = FindLostExtensions(entries, naming, shown);
    return findings;
}
