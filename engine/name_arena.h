#pragma once
// Byte strings kept back to back in large blocks, each named by a 32-bit
// reference: a list of a million file names costs the bytes of the names and a
// few bytes more apiece, rather than a heap string each.
//
// Blocks are mapped from the system one at a time and handed back as soon as
// every string in them has been released, so replacing every entry of a list
// in turn (a rename run) holds about one list's worth of names at any moment.
#include <cstdint>
#include <string_view>
#include <vector>

class NameArena {
public:
    NameArena() = default;
    NameArena(NameArena&& other) noexcept;
    NameArena& operator=(NameArena&& other) noexcept;
    NameArena(const NameArena&) = delete;
    NameArena& operator=(const NameArena&) = delete;
    ~NameArena();

    // Stores a copy of the bytes. Until something is released, references
    // grow in the order the strings were added.
    uint32_t Add(std::string_view text)
    {
        // The usual name: a one-byte length and room left in the block.
        if (text.size() < 0x80 && current_ != SIZE_MAX) {
            Block& block = blocks_[current_];
            const size_t need = 1 + text.size();
            if (block.used + need <= block.size) {
                const uint32_t at = block.used;
                block.data[at] = char(text.size());
                CopyBytes(block.data + at + 1, text.data(), text.size());
                block.used = uint32_t(at + need);
                block.live += need;
                ++count_;
                return uint32_t(current_) << kOffsetBits | at;
            }
        }
        return AddElsewhere(text);
    }

    std::string_view Get(uint32_t ref) const
    {
        const unsigned char* in = Address(ref);
        if (*in < 0x80)
            return {reinterpret_cast<const char*>(in + 1), *in};
        return GetLong(in);
    }

    // Starts fetching a string that will be read shortly, so that reading
    // many strings in an order unlike the one they were added in waits on
    // memory once for several of them.
    void Prefetch(uint32_t ref) const { __builtin_prefetch(Address(ref)); }

    // The string is no longer needed; its reference must not be used again.
    void Release(uint32_t ref);
    void Clear();
    // How many strings are held.
    size_t Count() const { return count_; }

    // Every string with its reference, in the order added; only meaningful
    // while nothing has been released.
    template <class Fn>
    void ForEach(Fn&& fn) const
    {
        for (size_t b = 0; b < blocks_.size(); ++b) {
            const Block& block = blocks_[b];
            for (uint32_t at = 0; at < block.used;) {
                const uint32_t ref = uint32_t(b) << kOffsetBits | at;
                const std::string_view text = Get(ref);
                fn(ref, text);
                at += uint32_t(PrefixSize(text.size()) + text.size());
            }
        }
    }

private:
    // A file name is short: fixed-size moves that may overlap beat a general
    // copy, which the compiler may start with a slow string instruction.
    static void CopyBytes(char* to, const char* from, size_t n)
    {
        if (n >= 16 && n <= 32) {
            __builtin_memcpy(to, from, 16);
            __builtin_memcpy(to + n - 16, from + n - 16, 16);
        } else if (n >= 8 && n < 16) {
            __builtin_memcpy(to, from, 8);
            __builtin_memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            __builtin_memcpy(to, from, 4);
            __builtin_memcpy(to + n - 4, from + n - 4, 4);
        } else if (n < 4) {
            for (size_t i = 0; i < n; ++i)
                to[i] = from[i];
        } else {
            CopyLong(to, from, n);
        }
    }
    static void CopyLong(char* to, const char* from, size_t n);
    // Blocks of 256 KiB: a list holds at most one part-used block, whatever its size.
    static constexpr int kOffsetBits = 18;
    static constexpr size_t kBlockSize = size_t(1) << kOffsetBits;
    static constexpr size_t kMaxBlocks = size_t(1) << (32 - kOffsetBits);

    struct Block {
        char* data = nullptr;
        size_t size = 0;
        uint32_t used = 0;
        size_t live = 0;  // bytes of strings not yet released
    };

    static size_t PrefixSize(size_t length);
    const unsigned char* Address(uint32_t ref) const
    {
        return reinterpret_cast<const unsigned char*>(blocks_[ref >> kOffsetBits].data) + (ref & (kBlockSize - 1));
    }
    uint32_t AddElsewhere(std::string_view text);
    static std::string_view GetLong(const unsigned char* in);
    size_t NewBlock(size_t size);
    void FreeBlock(size_t index);

    std::vector<Block> blocks_;
    std::vector<uint32_t> freeBlocks_;
    size_t current_ = SIZE_MAX;  // the block strings are appended to
    size_t count_ = 0;
};

// The references of an arena nothing was released from, ordered by an 8-byte
// key of each string and, where keys are equal, by compareAfterKey (negative,
// zero or positive); equal strings stay in the order they were added. Sorting
// a long list then mostly compares numbers and reads a name only on a tie.
template <class KeyOf, class CompareAfterKey>
std::vector<uint32_t> SortedByKey(const NameArena& names, KeyOf keyOf, CompareAfterKey compareAfterKey);

// The references of an arena nothing was released from, ordered by
// CompareTextNoCase, equal strings in the order they were added.
std::vector<uint32_t> SortedNoCase(const NameArena& names);

#include <algorithm>

template <class KeyOf, class CompareAfterKey>
std::vector<uint32_t> SortedByKey(const NameArena& names, KeyOf keyOf, CompareAfterKey compareAfterKey)
{
    // Twelve bytes, not sixteen: at a million names the sort's working set is
    // the largest thing alive while a folder is listed.
#pragma pack(push, 4)
    struct KeyedRef {
        uint64_t key;
        uint32_t ref;
    };
#pragma pack(pop)
    std::vector<KeyedRef> keyed;
    keyed.reserve(names.Count());
    names.ForEach([&](uint32_t ref, std::string_view text) { keyed.push_back({keyOf(text), ref}); });
    std::sort(keyed.begin(), keyed.end(), [&](const KeyedRef& a, const KeyedRef& b) {
        if (a.key != b.key)
            return a.key < b.key;
        const int order = compareAfterKey(names.Get(a.ref), names.Get(b.ref));
        return order != 0 ? order < 0 : a.ref < b.ref;
    });
    std::vector<uint32_t> refs(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i)
        refs[i] = keyed[i].ref;
    return refs;
}
