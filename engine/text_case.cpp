/*
 * Orders byte strings by their folded bytes, either directly or by a number made from the first
 * eight.
 */
#include "engine/text_case.h"

#include <algorithm>
#include <cstring>

namespace {

unsigned char FoldCase(char c)
{
    // Unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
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

uint64_t FoldedKey(std::string_view text)
{
    unsigned char bytes[8] = {};
    if (!text.empty())
        std::memcpy(bytes, text.data(), std::min<size_t>(text.size(), 8));
    uint64_t key = 0;
    // The first byte ends up highest, so numbers order as the bytes do: "Ab" gives
    // 0x6162000000000000.
    for (unsigned char b : bytes)
        key = key << 8 | static_cast<unsigned char>(LowerAscii(char(b)));
    return key;
}

int CompareTextNoCaseAfterKey(std::string_view a, std::string_view b)
{
    // Padding can hide a difference in length: "a" and "a" with a NUL after it share a key.
    if (a.size() < 8 || b.size() < 8)
        return CompareTextNoCase(a, b);
    return CompareTextNoCase(a.substr(8), b.substr(8));
}
