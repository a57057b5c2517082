#include "engine/natural_order.h"

#include "engine/text_case.h"

#include <algorithm>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

unsigned char Folded(char c)
{
    return static_cast<unsigned char>(LowerAscii(c));
}

// A digit run from its first byte: where its significant digits start and
// where it ends.
struct DigitRun {
    size_t significant, end;
};

DigitRun ScanRun(std::string_view s, size_t at)
{
    size_t significant = at;
    while (significant < s.size() && s[significant] == '0')
        ++significant;
    size_t end = significant;
    while (end < s.size() && IsDigit(s[end]))
        ++end;
    return {significant, end};
}

}  // namespace

int CompareNatural(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    // The first run of equal value whose leading zeros differ decides between
    // names that are otherwise equal.
    int zeros = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const DigitRun ra = ScanRun(a, i), rb = ScanRun(b, j);
            const size_t la = ra.end - ra.significant, lb = rb.end - rb.significant;
            if (la != lb)
                return la < lb ? -1 : 1;
            // Same count of significant digits: they order as text.
            const int digits = a.substr(ra.significant, la).compare(b.substr(rb.significant, lb));
            if (digits != 0)
                return digits < 0 ? -1 : 1;
            const size_t za = ra.significant - i, zb = rb.significant - j;
            if (zeros == 0 && za != zb)
                zeros = za < zb ? -1 : 1;
            i = ra.end;
            j = rb.end;
            continue;
        }
        const unsigned char ca = Folded(a[i]), cb = Folded(b[j]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return zeros;
}

uint64_t NaturalKey(std::string_view name, size_t skip)
{
    uint64_t key = 0;
    int filled = 0;
    const auto put = [&](unsigned byte) {
        if (filled == 8)
            return;
        key = key << 8 | (byte & 0xFF);
        ++filled;
    };
    size_t i = std::min(skip, name.size());
    while (i < name.size() && filled < 8) {
        if (!IsDigit(name[i])) {
            put(Folded(name[i++]));
            continue;
        }
        // The run's length byte lies among the digit bytes '0' to '9', so a
        // run orders against any other byte as its first digit would.
        const DigitRun run = ScanRun(name, i);
        const size_t length = run.end - run.significant;
        if (length <= 8) {
            put('0' + unsigned(length));
        } else {
            put('9');
            // A run too long for its length to fit a byte is compared in
            // full: its key ends at a length byte no shorter run has.
            const bool tooLong = length - 9 >= 0xFF;
            put(tooLong ? 0xFF : unsigned(length - 9));
            if (tooLong)
                break;
        }
        for (size_t k = run.significant; k < run.end && filled < 8; k += 2) {
            const unsigned high = unsigned(name[k] - '0');
            const unsigned low = k + 1 < run.end ? unsigned(name[k + 1] - '0') : 0;
            put(high << 4 | low);
        }
        i = run.end;
    }
    return filled == 0 ? 0 : key << (8 * (8 - filled));
}

size_t NaturalKeyStart(const NameArena& names)
{
    std::string_view first;
    size_t common = 0;
    bool any = false;
    names.ForEach([&](uint32_t, std::string_view name) {
        if (!any) {
            first = name;
            common = name.size();
            any = true;
            return;
        }
        const size_t n = std::min(common, name.size());
        size_t k = 0;
        while (k < n && Folded(first[k]) == Folded(name[k]))
            ++k;
        common = k;
    });
    // A prefix that ends within a digit run would part the run from its value.
    while (common > 0 && IsDigit(first[common - 1]))
        --common;
    return common;
}

std::vector<uint32_t> SortedNatural(const NameArena& names)
{
    // Past the common prefix the names are as they were to each other: it
    // holds whole digit runs only, equal in value and zeros.
    const size_t skip = NaturalKeyStart(names);
    return SortedByKey(
        names, [skip](std::string_view name) { return NaturalKey(name, skip); },
        [skip](std::string_view a, std::string_view b) { return CompareNatural(a.substr(skip), b.substr(skip)); });
}
