/*
 * Open addressing with linear probing: SlotOf finds a name's slot or the free one where it
 * belongs, and Insert, Find, Contains and Grow all go through it.
 */
#include "renaming/name_index.h"

#include <functional>

namespace {

size_t TableSize(size_t expected)
{
    // At most half full: probes stay short.
    size_t size = 16;
    // Powers of two only, since SlotOf masks the hash; 9 expected names give 32 slots.
    while (size < expected * 2)
        size *= 2;
    return size;
}

}  // namespace

NameIndex::NameIndex(size_t expected) : slots_(TableSize(expected)) {}

size_t NameIndex::SlotOf(std::string_view name) const
{
    const size_t mask = slots_.size() - 1;
    size_t at = std::hash<std::string_view>()(name) & mask;
    // Ends because Insert keeps at least half the slots free.
    while (slots_[at].name.data() && slots_[at].name != name)
        at = (at + 1) & mask;
    return at;
}

void NameIndex::Insert(std::string_view name, uint32_t value)
{
    if ((size_ + 1) * 2 > slots_.size())
        Grow();
    // An empty name still needs an address to tell it from a free slot.
    if (!name.data())
        name = std::string_view("", 0);
    Slot& slot = slots_[SlotOf(name)];
    if (slot.name.data())
        return;
    slot = {name, value};
    ++size_;
}

uint32_t* NameIndex::Find(std::string_view name)
{
    Slot& slot = slots_[SlotOf(name.data() ? name : std::string_view("", 0))];
    // The pointer dangles once a later Insert grows the table.
    return slot.name.data() ? &slot.value : nullptr;
}

bool NameIndex::Contains(std::string_view name) const
{
    return slots_[SlotOf(name.data() ? name : std::string_view("", 0))].name.data() != nullptr;
}

void NameIndex::Grow()
{
    std::vector<Slot> old(slots_.size() * 2);
    // Swapped before the refill: SlotOf probes slots_, which must already be the larger, empty
    // table.
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.name.data())
            slots_[SlotOf(slot.name)] = slot;
}
