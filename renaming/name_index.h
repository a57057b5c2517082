#pragma once
// Names looked up by the million: one flat table of views with a number
// beside each, and no allocation per name, so that a folder's worth of names
// is indexed in about the time it takes to read them. The names themselves
// stay where they are and must outlive the index.
#include <cstdint>
#include <string_view>
#include <vector>

class NameIndex {
public:
    explicit NameIndex(size_t expected = 0);
    // Adds the name with its value; a name already there keeps its own value.
    void Insert(std::string_view name, uint32_t value = 0);
    // The value of the name, or null when it is not there.
    uint32_t* Find(std::string_view name);
    bool Contains(std::string_view name) const;
    size_t Size() const { return size_; }

private:
    struct Slot {
        std::string_view name;  // a null data() marks a free slot
        uint32_t value = 0;
    };
    size_t SlotOf(std::string_view name) const;
    void Grow();

    std::vector<Slot> slots_;
    size_t size_ = 0;
};
