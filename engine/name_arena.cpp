/*
 * Keeps strings in mapped blocks and names each by its block's index and byte offset, packed into
 * 32 bits. Adding comes here when the current block is missing or full, or when the length needs
 * more than one prefix byte. Releasing takes a string's bytes off its block's live count; at zero
 * the block is unmapped and its index reused, or, if it is the current one, refilled.
 */
#include "engine/name_arena.h"

#include "engine/text_case.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <sys/mman.h>
#include <utility>

// Each string is its length (seven bits a byte, low bits first) followed by
// its bytes; a file name's length fits in one or two bytes.

NameArena::NameArena(NameArena&& other) noexcept
    : blocks_(std::move(other.blocks_)), freeBlocks_(std::move(other.freeBlocks_)), current_(other.current_), count_(other.count_)
{
    other.count_ = 0;
    other.blocks_.clear();
    other.freeBlocks_.clear();
    // Moving leaves the source's plain members as they were: an old current_ would make its next
    // Add index an emptied blocks_.
    other.current_ = SIZE_MAX;
}

NameArena& NameArena::operator=(NameArena&& other) noexcept
{
    if (this != &other) {
        Clear();
        blocks_ = std::move(other.blocks_);
        freeBlocks_ = std::move(other.freeBlocks_);
        current_ = other.current_;
        count_ = other.count_;
        other.count_ = 0;
        other.blocks_.clear();
        other.freeBlocks_.clear();
        other.current_ = SIZE_MAX;
    }
    return *this;
}

NameArena::~NameArena()
{
    Clear();
}

void NameArena::Clear()
{
    // Slots waiting in freeBlocks_ were unmapped already and hold null data.
    for (size_t i = 0; i < blocks_.size(); ++i)
        if (blocks_[i].data)
            munmap(blocks_[i].data, blocks_[i].size);
    blocks_ = {};
    freeBlocks_ = {};
    current_ = SIZE_MAX;
    count_ = 0;
}

size_t NameArena::PrefixSize(size_t length)
{
    // Even length 0 takes one byte; 127 takes one and 128 two.
    size_t n = 1;
    while (length >>= 7)
        ++n;
    return n;
}

size_t NameArena::NewBlock(size_t size)
{
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        throw std::bad_alloc();
    size_t index;
    if (!freeBlocks_.empty()) {
        index = freeBlocks_.back();
        freeBlocks_.pop_back();
    } else {
        // An index of 16384 or more would not fit in the 14 bits above the offset.
        if (blocks_.size() == kMaxBlocks) {
            munmap(data, size);
            throw std::length_error("too many names in one list");
        }
        index = blocks_.size();
        blocks_.emplace_back();
    }
    blocks_[index] = Block{static_cast<char*>(data), size, 0, 0};
    return index;
}

void NameArena::FreeBlock(size_t index)
{
    Block& block = blocks_[index];
    munmap(block.data, block.size);
    // The slot itself stays, since erasing it would shift the indexes inside other references.
    block = Block{};
    freeBlocks_.push_back(uint32_t(index));
}

uint32_t NameArena::AddElsewhere(std::string_view text)
{
    const size_t need = PrefixSize(text.size()) + text.size();
    size_t index;
    if (need > kBlockSize) {
        // A string too long for a block gets one of its own; the strings
        // after it start a new block, so that references keep their order.
        const size_t page = 4096;
        // Rounded up to whole pages: 262145 bytes map 266240. The string starts at offset 0, so
        // its reference fits although the block is larger than kBlockSize.
        index = NewBlock((need + page - 1) / page * page);
        current_ = SIZE_MAX;
    } else {
        if (current_ == SIZE_MAX || blocks_[current_].used + need > blocks_[current_].size)
            current_ = NewBlock(kBlockSize);
        index = current_;
    }
    Block& block = blocks_[index];
    const uint32_t at = block.used;
    char* out = block.data + at;
    size_t length = text.size();
    // Runs at least once, so an empty string still writes its length byte. 300 is written as 0xAC
    // 0x02.
    do {
        const unsigned char low = length & 0x7f;
        length >>= 7;
        *out++ = char(length ? low | 0x80 : low);
    } while (length);
    CopyBytes(out, text.data(), text.size());
    block.used = uint32_t(at + need);
    block.live += need;
    ++count_;
    // Block 3 at offset 5 gives 3 * 262144 + 5 = 786437.
    return uint32_t(index) << kOffsetBits | at;
}

void NameArena::CopyLong(char* to, const char* from, size_t n)
{
    std::memcpy(to, from, n);
}

std::string_view NameArena::GetLong(const unsigned char* in)
{
    size_t length = 0;
    int shift = 0;
    unsigned char byte;
    do {
        byte = *in++;
        length |= size_t(byte & 0x7f) << shift;
        shift += 7;
    } while (byte & 0x80);
    return {reinterpret_cast<const char*>(in), length};
}

void NameArena::Release(uint32_t ref)
{
    const size_t index = ref >> kOffsetBits;
    const std::string_view text = Get(ref);
    Block& block = blocks_[index];
    block.live -= PrefixSize(text.size()) + text.size();
    --count_;
    if (block.live != 0)
        return;
    // The current block stays mapped, and the next Add writes from its start again.
    if (index == current_)
        block.used = 0;
    else
        FreeBlock(index);
}

std::vector<uint32_t> SortedNoCase(const NameArena& names)
{
    return SortedByKey(
        names, [](std::string_view text) { return FoldedKey(text); },
        [](std::string_view a, std::string_view b) { return CompareTextNoCaseAfterKey(a, b); });
}
