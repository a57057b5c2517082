#pragma once
// A list box of byte-string entries (engine/entry_list.h), each with its own
// selected state, shown decoded as UTF-8.
#include "platform/application.h"
#include "engine/entry_list.h"

#include <QAbstractScrollArea>
#include <string>
#include <string_view>
#include <vector>

// How a sorted list orders its names (engine/entry_list.h).
using TNameOrder = NameOrder;

// A list box showing an EntryList: its own, or one that lives elsewhere (the
// job's entries) and is shown here for as long as both live. It paints only the
// rows in view and hears every change of the entries, whoever makes it.
class TCustomListBox : public QAbstractScrollArea, private EntryList::Watcher {
    Q_OBJECT
public:
    TCustomListBox(QWidget* parent, const char* name, int itemHeight);
    ~TCustomListBox() override;

    // The entries shown; the list's own until Show hands it others.
    EntryList& Entries() { return *entries_; }
    const EntryList& Entries() const { return *entries_; }
    // Shows these entries from now on; they must outlive the list box or be
    // shown no more (Show(nullptr) goes back to the list's own).
    void Show(EntryList* entries);

    int Count() const { return entries_->Count(); }
    std::string Item(int index) const { return entries_->Item(index); }
    std::string_view ItemView(int index) const { return entries_->ItemView(index); }
    std::vector<std::string> Items() const { return entries_->Items(); }
    void SetItem(int index, std::string_view text) { entries_->SetItem(index, text); }
    void BeginUpdate() { entries_->BeginUpdate(); }
    void EndUpdate() { entries_->EndUpdate(); }
    int Add(std::string_view text) { return entries_->Add(text); }
    void AddItems(const std::vector<std::string>& texts) { entries_->AddItems(texts); }
    void AddSelectedOf(const TCustomListBox& source) { entries_->AddSelectedOf(*source.entries_); }
    void Delete(int index) { entries_->Delete(index); }
    void Clear() { entries_->Clear(); }
    void Assign(const std::vector<std::string>& items) { entries_->Assign(items); }

    bool Selected(int index) const { return entries_->Selected(index); }
    void SetSelected(int index, bool selected) { entries_->SetSelected(index, selected); }
    int SelCount() const { return entries_->SelCount(); }
    void ClearSelection() { entries_->ClearSelection(); }
    void SelectAll() { entries_->SelectAll(); }
    void DeleteSelected() { entries_->DeleteSelected(); }

    bool Sorted() const { return entries_->Sorted(); }
    void SetSorted(bool sorted) { entries_->SetSorted(sorted); }
    TNameOrder NameOrder() const { return entries_->Order(); }
    void SetNameOrder(TNameOrder order) { entries_->SetOrder(order); }

    // The focused entry, drawn with a focus frame; -1 for none.
    int ItemIndex() const { return entries_->Focus(); }
    void SetItemIndex(int index);
    int TopIndex() const;
    void SetTopIndex(int index);

    int ItemHeight() const { return itemHeight_; }
    // Keeps the control's height a whole number of items.
    void SetIntegralHeight(bool on);
    // Extended multiple selection (Shift and Ctrl widen it); off means one
    // selected entry, which follows the focus.
    void SetMultiSelect(bool on) { entries_->SetMultiSelect(on); }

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

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void EntriesMoved() override;
    void EntriesReset() override;
    void EntryReplaced(int index, bool batched) override;
    void SelectionChanged(int index) override;

    bool MultiSelect() const { return entries_->MultiSelect(); }
    int VisibleRows() const;
    void PaintFocusFrame(QPainter& painter, const QRect& row) const;
    void UpdateScrollRange();
    void UpdateRow(int index);
    void MoveFocusTo(int index, Qt::KeyboardModifiers mods);
    void SelectRange(int from, int to);
    void EnsureVisible(int index);

    EntryList own_;
    EntryList* entries_ = &own_;
    int itemHeight_;
    bool integralHeight_ = false;
    bool adjustingHeight_ = false;
};

// BeginUpdate for as long as it lives.
using TListUpdate = EntryListUpdate;

// The job list's list box.
class TListBox : public TCustomListBox {
    Q_OBJECT
public:
    TListBox(QWidget* parent, const char* name, int itemHeight) : TCustomListBox(parent, name, itemHeight) {}
};
