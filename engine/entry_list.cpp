#include "engine/entry_list.h"

#include <algorithm>

std::vector<std::string> EntryList::Items() const
{
    std::vector<std::string> items;
    items.reserve(refs_.size());
    for (uint32_t ref : refs_)
        items.emplace_back(names_.Get(ref));
    return items;
}

void EntryList::SetItem(int index, std::string_view text)
{
    uint32_t& ref = refs_.at(size_t(index));
    const uint32_t old = ref;
    ref = names_.Add(text);
    names_.Release(old);
    if (updating_ > 0)
        replacedWhileUpdating_ = true;
    if (watcher_)
        watcher_->EntryReplaced(index, updating_ > 0);
}

void EntryList::EndUpdate()
{
    if (--updating_ > 0 || !replacedWhileUpdating_)
        return;
    replacedWhileUpdating_ = false;
    Moved();
}

int EntryList::InsertPosition(std::string_view text) const
{
    if (!sorted_)
        return Count();
    // After any equal entries, so entries that compare equal keep their order.
    auto it = std::upper_bound(refs_.begin(), refs_.end(), text,
                               [this](std::string_view a, uint32_t b) { return CompareNames(a, names_.Get(b)) < 0; });
    return int(it - refs_.begin());
}

int EntryList::Add(std::string_view text)
{
    const int index = InsertPosition(text);
    refs_.insert(refs_.begin() + index, names_.Add(text));
    selected_.insert(selected_.begin() + index, false);
    if (focus_ >= index)
        ++focus_;
    if (anchor_ >= index)
        ++anchor_;
    Moved();
    return index;
}

template <class EachText>
void EntryList::AppendAll(size_t count, EachText eachText)
{
    if (count == 0)
        return;
    const size_t oldCount = refs_.size();
    if (!sorted_) {
        refs_.reserve(oldCount + count);
        eachText([this](std::string_view text) { refs_.push_back(names_.Add(text)); });
        selected_.resize(refs_.size(), false);
    } else {
        const auto less = [this](uint32_t a, uint32_t b) { return NameLess(a, b); };
        // What is added usually comes from another sorted list, already in
        // this order; only a batch out of order pays for a sort.
        std::vector<uint32_t> added;
        added.reserve(count);
        bool inOrder = true;
        eachText([&](std::string_view text) {
            added.push_back(names_.Add(text));
            if (inOrder && added.size() > 1 && less(added.back(), added[added.size() - 2]))
                inOrder = false;
        });
        if (!inOrder)
            std::stable_sort(added.begin(), added.end(), less);
        if (oldCount == 0) {
            refs_ = std::move(added);
            selected_.assign(refs_.size(), false);
        } else {
            Merge(added);
        }
    }
    Moved();
}

void EntryList::Merge(const std::vector<uint32_t>& added)
{
    const auto less = [this](uint32_t a, uint32_t b) { return NameLess(a, b); };
    const size_t oldCount = refs_.size();
    // Only references move: an old entry moves down by the new ones placed
    // before it, and the selection, focus and anchor follow it.
    std::vector<uint32_t> merged;
    std::vector<bool> mergedSelected;
    merged.reserve(oldCount + added.size());
    mergedSelected.reserve(oldCount + added.size());
    int newFocus = focus_, newAnchor = anchor_;
    size_t i = 0, j = 0;
    while (i < oldCount || j < added.size()) {
        // An equal old entry goes first, as a binary insertion after equals would put it.
        if (j == added.size() || (i < oldCount && !less(added[j], refs_[i]))) {
            if (int(i) == focus_)
                newFocus = int(merged.size());
            if (int(i) == anchor_)
                newAnchor = int(merged.size());
            merged.push_back(refs_[i]);
            mergedSelected.push_back(selected_[i]);
            ++i;
        } else {
            merged.push_back(added[j++]);
            mergedSelected.push_back(false);
        }
    }
    refs_ = std::move(merged);
    selected_ = std::move(mergedSelected);
    focus_ = newFocus;
    anchor_ = newAnchor;
}

void EntryList::AddItems(const std::vector<std::string>& texts)
{
    AppendAll(texts.size(), [&](auto add) {
        for (const std::string& text : texts)
            add(text);
    });
}

void EntryList::AddSelectedOf(const EntryList& source)
{
    // Straight from the source's arena, with no list of the chosen entries
    // in between. The file list lays its names out in list order, so this
    // reads them in sequence; for any other source, fetch a few ahead.
    const size_t ahead = 16;
    const size_t count = source.refs_.size();
    AppendAll(size_t(source.SelCount()), [&](auto add) {
        for (size_t i = 0; i < count; ++i) {
            if (i + ahead < count)
                source.names_.Prefetch(source.refs_[i + ahead]);
            if (source.selected_[i])
                add(source.names_.Get(source.refs_[i]));
        }
    });
}

void EntryList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    if (selected_[size_t(index)])
        --selCount_;
    names_.Release(refs_[size_t(index)]);
    refs_.erase(refs_.begin() + index);
    selected_.erase(selected_.begin() + index);
    if (focus_ > index || focus_ >= Count())
        --focus_;
    if (anchor_ > index || anchor_ >= Count())
        --anchor_;
    Moved();
}

void EntryList::Clear()
{
    AssignInOrder(NameArena(), {});
}

void EntryList::Assign(const std::vector<std::string>& items)
{
    NameArena names;
    for (const std::string& item : items)
        names.Add(item);
    std::vector<uint32_t> refs;
    if (sorted_) {
        refs = SortedInOrder(names);
    } else {
        refs.reserve(items.size());
        names.ForEach([&](uint32_t ref, std::string_view) { refs.push_back(ref); });
    }
    AssignInOrder(std::move(names), std::move(refs));
}

void EntryList::AssignInOrder(NameArena names, std::vector<uint32_t> refs)
{
    // The old entries go before anything else is built from the new ones.
    names_ = std::move(names);
    refs_ = std::move(refs);
    selected_ = std::vector<bool>(refs_.size(), false);
    selCount_ = 0;
    focus_ = -1;
    anchor_ = -1;
    if (watcher_)
        watcher_->EntriesReset();
}

void EntryList::SetSelected(int index, bool selected)
{
    auto flag = selected_.at(size_t(index));
    if (bool(flag) == selected)
        return;
    if (!multiSelect_ && selected)
        ClearSelection();
    flag = selected;
    selCount_ += selected ? 1 : -1;
    SelectionChanged(index);
}

void EntryList::ClearSelection()
{
    if (selCount_ == 0)
        return;
    selected_.assign(selected_.size(), false);
    selCount_ = 0;
    SelectionChanged(-1);
}

void EntryList::SelectAll()
{
    if (Count() == 0)
        return;
    if (!multiSelect_) {
        SetSelected(Count() - 1, true);
        return;
    }
    selected_.assign(selected_.size(), true);
    selCount_ = Count();
    SelectionChanged(-1);
}

void EntryList::DeleteSelected()
{
    if (selCount_ == 0)
        return;
    // Where an index ends up once the selected entries before it are gone; an
    // index past the end falls back to the last entry, as a single Delete does.
    const int remaining = Count() - selCount_;
    const auto follow = [&](int index) {
        if (index < 0)
            return index;
        const int before = int(std::count(selected_.begin(), selected_.begin() + index, true));
        return std::min(index - before, remaining - 1);
    };
    focus_ = follow(focus_);
    anchor_ = follow(anchor_);
    size_t kept = 0;
    for (size_t i = 0; i < refs_.size(); ++i) {
        if (selected_[i]) {
            names_.Release(refs_[i]);
            continue;
        }
        refs_[kept++] = refs_[i];
    }
    refs_.resize(kept);
    selected_.assign(kept, false);
    selCount_ = 0;
    Moved();
}

std::vector<uint32_t> EntryList::SortedInOrder(const NameArena& names) const
{
    return nameOrder_ == NameOrder::Natural ? SortedNatural(names) : SortedNoCase(names);
}

void EntryList::SetSorted(bool sorted)
{
    if (sorted == sorted_)
        return;
    sorted_ = sorted;
    Rebuild();
}

void EntryList::SetOrder(NameOrder order)
{
    if (order == nameOrder_)
        return;
    nameOrder_ = order;
    if (sorted_)
        Rebuild();
}

void EntryList::Rebuild()
{
    const int focused = focus_;
    if (sorted_) {
        // Copied out in their present order, the names take the keyed sort,
        // whose ties keep that order.
        NameArena inOrder;
        for (uint32_t ref : refs_)
            inOrder.Add(names_.Get(ref));
        names_ = std::move(inOrder);
        refs_ = SortedInOrder(names_);
    }
    selected_.assign(refs_.size(), false);
    selCount_ = 0;
    focus_ = focused < Count() ? focused : -1;
    anchor_ = -1;
    Moved();
}
