#pragma once
// A list box of byte-string entries, each with its own selected state, built
// for lists of a million entries: it paints only the rows in view, replacing
// an entry costs the same at any size, a sorted insertion is a binary search,
// the names sit back to back in one arena with a 4-byte reference per entry,
// and selection is one bit per entry.
//
// Entries are kept as the exact bytes they were given (file names need not be
// valid UTF-8) and shown decoded as UTF-8.
#include "platform/application.h"
#include "engine/name_arena.h"
#include "engine/natural_order.h"
#include "engine/text_case.h"

#include <QAbstractScrollArea>
#include <string>
#include <string_view>
#include <vector>

// How a sorted list orders its names: without regard to case one byte at a
// time ('f10' before 'f2'), or with digit runs taken as numbers ('f2' first).
enum class TNameOrder { NoCase, Natural };

class TCustomListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    TCustomListBox(QWidget* parent, const char* name, int itemHeight);

    int Count() const { return int(refs_.size()); }
    std::string Item(int index) const { return std::string(ItemView(index)); }
    // The entry's bytes where the list keeps them, valid until the entry changes.
    std::string_view ItemView(int index) const { return names_.Get(refs_.at(size_t(index))); }
    std::vector<std::string> Items() const;
    // Replaces an entry where it stands, even in a sorted list.
    void SetItem(int index, std::string_view text);
    // Between the two, entries replaced are not told to assistive tools one by
    // one; the end tells one change of the whole list when any was replaced.
    // A tool that has counted a long list holds an item for every entry, and
    // would work through an event for each long after the work is done.
    // Calls nest.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    // Appends, or inserts at the sorted place while the list is sorted; returns the index.
    int Add(std::string_view text);
    // Appends many at once, with the same result as adding them one by one
    // (in a sorted list each after the entries equal to it), at the cost of
    // at most one sort and one merge rather than a shift per entry.
    void AddItems(const std::vector<std::string>& texts);
    // AddItems with the selected entries of another list, in that list's order.
    void AddSelectedOf(const TCustomListBox& source);
    void Delete(int index);
    void Clear();
    // Replaces every entry at once (sorted when the list is), losing the selection.
    void Assign(const std::vector<std::string>& items);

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

    // A real change of the setting rebuilds the list: the entries are added back
    // in their present order (sorted when on), the focused and first visible
    // indices are kept, and the selection is lost.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    // The order a sorted list keeps; a real change re-sorts a sorted list as
    // SetSorted does, the selection lost, and an unsorted one keeps its order.
    TNameOrder NameOrder() const { return nameOrder_; }
    void SetNameOrder(TNameOrder order);

    // The focused entry, drawn with a focus frame; -1 for none.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    int TopIndex() const;
    void SetTopIndex(int index);

    int ItemHeight() const { return itemHeight_; }
    // Keeps the control's height a whole number of items.
    void SetIntegralHeight(bool on);
    // Extended multiple selection (Shift and Ctrl widen it); off means one
    // selected entry, which follows the focus.
    void SetMultiSelect(bool on) { multiSelect_ = on; }

    int ItemAtPoint(const QPoint& viewportPos) const;  // -1 below the last entry
    QRect ItemRect(int index) const;                    // in viewport coordinates

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    // A key the list does not move or select by (Delete, say), with no modifier.
    std::function<void(TObject* Sender, int key)> OnKeyDown;

protected:
    // How one row is drawn; subclasses add pictures or indentation.
    virtual void PaintItem(QPainter& painter, const QRect& rect, int index);
    virtual QString DisplayText(int index) const;
    // Replaces every entry with the arena's strings in the order given, which
    // must already be the list's order when it is sorted; the selection is lost.
    void AssignInOrder(NameArena names, std::vector<uint32_t> refs);
    // The references of an arena nothing was released from, in the list's
    // sorted order, equal names in the order they were added.
    std::vector<uint32_t> SortedInOrder(const NameArena& names) const;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int InsertPosition(std::string_view text) const;
    // The list's order on two of its entries' references.
    int CompareNames(std::string_view a, std::string_view b) const
    {
        return nameOrder_ == TNameOrder::Natural ? CompareNatural(a, b) : CompareTextNoCase(a, b);
    }
    bool NameLess(uint32_t a, uint32_t b) const { return CompareNames(names_.Get(a), names_.Get(b)) < 0; }
    // Rebuilds the list in its present order, sorted when it is.
    void Rebuild();
    // Adds the count texts that eachText(add) hands to add, one call each.
    template <class EachText>
    void AppendAll(size_t count, EachText eachText);
    // Merges references already in list order into the sorted entries.
    void Merge(const std::vector<uint32_t>& added);
    int VisibleRows() const;
    void PaintFocusFrame(QPainter& painter, const QRect& row) const;
    void UpdateScrollRange();
    void UpdateRow(int index);
    void MoveFocusTo(int index, Qt::KeyboardModifiers mods);
    void SelectRange(int from, int to);
    void EnsureVisible(int index);

    NameArena names_;
    std::vector<uint32_t> refs_;
    std::vector<bool> selected_;
    int selCount_ = 0;
    int itemHeight_;
    int itemIndex_ = -1;
    int anchor_ = -1;
    bool sorted_ = false;
    TNameOrder nameOrder_ = TNameOrder::NoCase;
    bool multiSelect_ = true;
    bool integralHeight_ = false;
    bool adjustingHeight_ = false;
    int updating_ = 0;
    bool replacedWhileUpdating_ = false;
};

// BeginUpdate for as long as it lives.
class TListUpdate {
public:
    explicit TListUpdate(TCustomListBox& list) : list_(list) { list_.BeginUpdate(); }
    ~TListUpdate() { list_.EndUpdate(); }
    TListUpdate(const TListUpdate&) = delete;
    TListUpdate& operator=(const TListUpdate&) = delete;

private:
    TCustomListBox& list_;
};

// The job list's list box.
class TListBox : public TCustomListBox {
    Q_OBJECT
public:
    TListBox(QWidget* parent, const char* name, int itemHeight) : TCustomListBox(parent, name, itemHeight) {}
};
