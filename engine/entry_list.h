#pragma once
// An ordered list of byte-string entries, each with its own selected state,
// built for lists of a million entries: replacing an entry costs the same at
// any size, a sorted insertion is a binary search, the names sit back to back
// in one arena with a 4-byte reference per entry, and selection is one bit per
// entry. It also keeps the focused entry and the anchor of a range selection,
// which follow their entries as others are added or removed.
//
// It is the data a list box shows, and can live apart from it: the job list's
// entries belong to the job, and the list box on the main window is their view.
// A view hears every change through its Watcher.
//
// Entries are kept as the exact bytes they were given (file names need not be
// valid UTF-8).
#include "engine/name_arena.h"
#include "engine/natural_order.h"
#include "engine/text_case.h"

#include <string>
#include <string_view>
#include <vector>

// How a sorted list orders its names: without regard to case one byte at a
// time ('f10' before 'f2'), or with digit runs taken as numbers ('f2' first).
enum class NameOrder { NoCase, Natural };

class EntryList {
public:
    // What the view showing the list hears.
    class Watcher {
    public:
        virtual ~Watcher() = default;
        // Entries were added, removed or reordered.
        virtual void EntriesMoved() = 0;
        // Every entry was replaced: the view starts again from the top.
        virtual void EntriesReset() = 0;
        // One entry's text was replaced where it stands; batched while the
        // list is between BeginUpdate and EndUpdate, whose end then tells one
        // EntriesMoved for all of them.
        virtual void EntryReplaced(int index, bool batched) = 0;
        // An entry's selected state changed; -1 when many changed at once.
        virtual void SelectionChanged(int index) = 0;
    };

    EntryList() = default;
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;

    // One view at a time; nullptr for none.
    void Watch(Watcher* watcher) { watcher_ = watcher; }

    int Count() const { return int(refs_.size()); }
    std::string Item(int index) const { return std::string(ItemView(index)); }
    // The entry's bytes where the list keeps them, valid until the entry changes.
    std::string_view ItemView(int index) const { return names_.Get(refs_.at(size_t(index))); }
    std::vector<std::string> Items() const;
    // Replaces an entry where it stands, even in a sorted list.
    void SetItem(int index, std::string_view text);
    // Between the two, entries replaced are told to the view as batched; the
    // end tells one change of the whole list when any was replaced. Calls nest.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    // Appends, or inserts at the sorted place while the list is sorted; returns the index.
    int Add(std::string_view text);
    // Appends many at once, with the same result as adding them one by one
    // (in a sorted list each after the entries equal to it), at the cost of
    // at most one sort and one merge rather than a shift per entry.
    void AddItems(const std::vector<std::string>& texts);
    // AddItems with the selected entries of another list, in that list's order.
    void AddSelectedOf(const EntryList& source);
    void Delete(int index);
    void Clear();
    // Replaces every entry at once (sorted when the list is), losing the selection.
    void Assign(const std::vector<std::string>& items);
    // Replaces every entry with the arena's strings in the order given, which
    // must already be the list's order when it is sorted; the selection is lost.
    void AssignInOrder(NameArena names, std::vector<uint32_t> refs);
    // The references of an arena nothing was released from, in the list's
    // sorted order, equal names in the order they were added.
    std::vector<uint32_t> SortedInOrder(const NameArena& names) const;

    bool Selected(int index) const { return selected_.at(size_t(index)); }
    void SetSelected(int index, bool selected);
    int SelCount() const { return selCount_; }
    void ClearSelection();
    // What selecting every entry one by one would leave: all of them, or in a
    // single-selection list the last.
    void SelectAll();
    // Deletes every selected entry in one pass, with the result of deleting
    // them one at a time from the first: the others keep their order, the focus
    // and anchor move up past the deleted entries, and nothing stays selected.
    void DeleteSelected();
    // Off means one selected entry at a time.
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool on) { multiSelect_ = on; }

    // A real change of the setting rebuilds the list: the entries are added back
    // in their present order (sorted when on), the focused entry is kept, and
    // the selection is lost.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    // The order a sorted list keeps; a real change re-sorts a sorted list as
    // SetSorted does, the selection lost, and an unsorted one keeps its order.
    NameOrder Order() const { return nameOrder_; }
    void SetOrder(NameOrder order);

    // The focused entry and the anchor of a range selection; -1 for none.
    // Both follow their entries as others come and go.
    int Focus() const { return focus_; }
    void SetFocus(int index) { focus_ = index; }
    int Anchor() const { return anchor_; }
    void SetAnchor(int index) { anchor_ = index; }

private:
    int InsertPosition(std::string_view text) const;
    int CompareNames(std::string_view a, std::string_view b) const
    {
        return nameOrder_ == NameOrder::Natural ? CompareNatural(a, b) : CompareTextNoCase(a, b);
    }
    bool NameLess(uint32_t a, uint32_t b) const { return CompareNames(names_.Get(a), names_.Get(b)) < 0; }
    void Rebuild();
    // Adds the count texts that eachText(add) hands to add, one call each.
    template <class EachText>
    void AppendAll(size_t count, EachText eachText);
    // Merges references already in list order into the sorted entries.
    void Merge(const std::vector<uint32_t>& added);
    void Moved()
    {
        if (watcher_)
            watcher_->EntriesMoved();
    }
    void SelectionChanged(int index)
    {
        if (watcher_)
            watcher_->SelectionChanged(index);
    }

    NameArena names_;
    std::vector<uint32_t> refs_;
    std::vector<bool> selected_;
    int selCount_ = 0;
    int focus_ = -1;
    int anchor_ = -1;
    bool sorted_ = false;
    NameOrder nameOrder_ = NameOrder::NoCase;
    bool multiSelect_ = true;
    int updating_ = 0;
    bool replacedWhileUpdating_ = false;
    Watcher* watcher_ = nullptr;
};

// BeginUpdate for as long as it lives.
class EntryListUpdate {
public:
    explicit EntryListUpdate(EntryList& list) : list_(list) { list_.BeginUpdate(); }
    ~EntryListUpdate() { list_.EndUpdate(); }
    EntryListUpdate(const EntryListUpdate&) = delete;
    EntryListUpdate& operator=(const EntryListUpdate&) = delete;

private:
    EntryList& list_;
};
