/*
 * Orders two byte strings by their first differing byte after folding; when one is the beginning
 * of the other, the shorter comes first.
 */
#include "platform/text_case.h"

#include <algorithm>

namespace {

unsigned char FoldCase(char c)
{
    // Unsigned, so bytes from 0x80 up sort after ASCII rather than before it.
    return static_cast<unsigned char>(LowerAscii(c));
}

}  // namespace

int CompareTextNoCase(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = FoldCase(a[i]);
        const unsigned char cb = FoldCase(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
