#include "platform/listbox.h"

#include "platform/accessibility.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

TCustomListBox::TCustomListBox(QWidget* parent, const char* name, int itemHeight)
    : QAbstractScrollArea(parent), itemHeight_(itemHeight)
{
    setObjectName(QString::fromLatin1(name));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(1);
}

int TCustomListBox::VisibleRows() const
{
    return std::max(1, viewport()->height() / itemHeight_);
}

int TCustomListBox::TopIndex() const
{
    return verticalScrollBar()->value();
}

void TCustomListBox::SetTopIndex(int index)
{
    verticalScrollBar()->setValue(index);
}

void TCustomListBox::UpdateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    const int rows = VisibleRows();
    bar->setPageStep(rows);
    bar->setRange(0, std::max(0, Count() - rows));
}

QRect TCustomListBox::ItemRect(int index) const
{
    return QRect(0, (index - TopIndex()) * itemHeight_, viewport()->width(), itemHeight_);
}

int TCustomListBox::ItemAtPoint(const QPoint& pos) const
{
    if (pos.y() < 0)
        return -1;
    const int index = TopIndex() + pos.y() / itemHeight_;
    return index < Count() ? index : -1;
}

void TCustomListBox::UpdateRow(int index)
{
    const int top = TopIndex();
    if (index >= top && index <= top + VisibleRows())
        viewport()->update(ItemRect(index));
}

std::vector<std::string> TCustomListBox::Items() const
{
    std::vector<std::string> items;
    items.reserve(refs_.size());
    for (uint32_t ref : refs_)
        items.emplace_back(names_.Get(ref));
    return items;
}

void TCustomListBox::SetItem(int index, std::string_view text)
{
    uint32_t& ref = refs_.at(size_t(index));
    const uint32_t old = ref;
    ref = names_.Add(text);
    names_.Release(old);
    UpdateRow(index);
    if (updating_ > 0)
        replacedWhileUpdating_ = true;
    else
        NotifyEntryTextChanged(this, index);
}

void TCustomListBox::EndUpdate()
{
    if (--updating_ > 0 || !replacedWhileUpdating_)
        return;
    replacedWhileUpdating_ = false;
    NotifyEntriesChanged(this);
}

int TCustomListBox::InsertPosition(std::string_view text) const
{
    if (!sorted_)
        return Count();
    // After any equal entries, so entries that compare equal keep their order.
    auto it = std::upper_bound(refs_.begin(), refs_.end(), text,
                               [this](std::string_view a, uint32_t b) { return CompareNames(a, names_.Get(b)) < 0; });
    return int(it - refs_.begin());
}

int TCustomListBox::Add(std::string_view text)
{
    const int index = InsertPosition(text);
    refs_.insert(refs_.begin() + index, names_.Add(text));
    selected_.insert(selected_.begin() + index, false);
    if (itemIndex_ >= index)
        ++itemIndex_;
    if (anchor_ >= index)
        ++anchor_;
    UpdateScrollRange();
    if (index <= TopIndex() + VisibleRows())
        viewport()->update();
    NotifyEntriesChanged(this);
    return index;
}

template <class EachText>
void TCustomListBox::AppendAll(size_t count, EachText eachText)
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
    UpdateScrollRange();
    viewport()->update();
    NotifyEntriesChanged(this);
}

void TCustomListBox::Merge(const std::vector<uint32_t>& added)
{
    const auto less = [this](uint32_t a, uint32_t b) { return NameLess(a, b); };
    const size_t oldCount = refs_.size();
    // Only references move: an old entry moves down by the new ones placed
    // before it, and the selection, focus and anchor follow it.
    std::vector<uint32_t> merged;
    std::vector<bool> mergedSelected;
    merged.reserve(oldCount + added.size());
    mergedSelected.reserve(oldCount + added.size());
    int newItemIndex = itemIndex_, newAnchor = anchor_;
    size_t i = 0, j = 0;
    while (i < oldCount || j < added.size()) {
        // An equal old entry goes first, as a binary insertion after equals would put it.
        if (j == added.size() || (i < oldCount && !less(added[j], refs_[i]))) {
            if (int(i) == itemIndex_)
                newItemIndex = int(merged.size());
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
    itemIndex_ = newItemIndex;
    anchor_ = newAnchor;
}

void TCustomListBox::AddItems(const std::vector<std::string>& texts)
{
    AppendAll(texts.size(), [&](auto add) {
        for (const std::string& text : texts)
            add(text);
    });
}

void TCustomListBox::AddSelectedOf(const TCustomListBox& source)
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

void TCustomListBox::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    if (selected_[size_t(index)])
        --selCount_;
    names_.Release(refs_[size_t(index)]);
    refs_.erase(refs_.begin() + index);
    selected_.erase(selected_.begin() + index);
    if (itemIndex_ > index || itemIndex_ >= Count())
        --itemIndex_;
    if (anchor_ > index || anchor_ >= Count())
        --anchor_;
    UpdateScrollRange();
    if (index <= TopIndex() + VisibleRows())
        viewport()->update();
    NotifyEntriesChanged(this);
}

void TCustomListBox::Clear()
{
    AssignInOrder(NameArena(), {});
}

void TCustomListBox::Assign(const std::vector<std::string>& items)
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

void TCustomListBox::AssignInOrder(NameArena names, std::vector<uint32_t> refs)
{
    // The old entries go before anything else is built from the new ones.
    names_ = std::move(names);
    refs_ = std::move(refs);
    selected_ = std::vector<bool>(refs_.size(), false);
    selCount_ = 0;
    itemIndex_ = -1;
    anchor_ = -1;
    UpdateScrollRange();
    SetTopIndex(0);
    viewport()->update();
    NotifyEntriesChanged(this);
}

void TCustomListBox::SetSelected(int index, bool selected)
{
    auto flag = selected_.at(size_t(index));
    if (bool(flag) == selected)
        return;
    if (!multiSelect_ && selected)
        ClearSelection();
    flag = selected;
    selCount_ += selected ? 1 : -1;
    UpdateRow(index);
    NotifySelectionChanged(this, index);
}

void TCustomListBox::ClearSelection()
{
    if (selCount_ == 0)
        return;
    selected_.assign(selected_.size(), false);
    selCount_ = 0;
    viewport()->update();
    NotifySelectionChanged(this, -1);
}

void TCustomListBox::SelectAll()
{
    if (Count() == 0)
        return;
    if (!multiSelect_) {
        SetSelected(Count() - 1, true);
        return;
    }
    selected_.assign(selected_.size(), true);
    selCount_ = Count();
    viewport()->update();
    NotifySelectionChanged(this, -1);
}

void TCustomListBox::DeleteSelected()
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
    itemIndex_ = follow(itemIndex_);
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
    UpdateScrollRange();
    viewport()->update();
    NotifyEntriesChanged(this);
}

std::vector<uint32_t> TCustomListBox::SortedInOrder(const NameArena& names) const
{
    return nameOrder_ == TNameOrder::Natural ? SortedNatural(names) : SortedNoCase(names);
}

void TCustomListBox::SetSorted(bool sorted)
{
    if (sorted == sorted_)
        return;
    sorted_ = sorted;
    Rebuild();
}

void TCustomListBox::SetNameOrder(TNameOrder order)
{
    if (order == nameOrder_)
        return;
    nameOrder_ = order;
    if (sorted_)
        Rebuild();
}

void TCustomListBox::Rebuild()
{
    const int focused = itemIndex_;
    const int top = TopIndex();
    std::vector<uint32_t> refs = std::move(refs_);
    NameArena names = std::move(names_);
    if (sorted_) {
        // Copied out in their present order, the names take the keyed sort,
        // whose ties keep that order.
        NameArena inOrder;
        for (uint32_t ref : refs)
            inOrder.Add(names.Get(ref));
        names = std::move(inOrder);
        refs = SortedInOrder(names);
    }
    AssignInOrder(std::move(names), std::move(refs));
    itemIndex_ = focused < Count() ? focused : -1;
    SetTopIndex(top);
}

void TCustomListBox::SetItemIndex(int index)
{
    if (index < -1 || index >= Count())
        index = -1;
    const int old = itemIndex_;
    itemIndex_ = index;
    if (old >= 0)
        UpdateRow(old);
    if (index >= 0) {
        if (!multiSelect_) {
            ClearSelection();
            SetSelected(index, true);
        }
        EnsureVisible(index);
        UpdateRow(index);
    }
    NotifyCurrentChanged(this, index);
}

void TCustomListBox::EnsureVisible(int index)
{
    const int top = TopIndex();
    const int rows = VisibleRows();
    if (index < top)
        SetTopIndex(index);
    else if (index >= top + rows)
        SetTopIndex(index - rows + 1);
}

void TCustomListBox::SetIntegralHeight(bool on)
{
    integralHeight_ = on;
    if (on)
        resize(width(), height());
}

void TCustomListBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (integralHeight_ && !adjustingHeight_) {
        const int frame = 2 * frameWidth();
        const int rows = std::max(0, (height() - frame) / itemHeight_);
        const int integral = rows * itemHeight_ + frame;
        if (integral != height()) {
            adjustingHeight_ = true;
            resize(width(), integral);
            adjustingHeight_ = false;
        }
    }
    UpdateScrollRange();
}

void TCustomListBox::scrollContentsBy(int, int)
{
    viewport()->update();
}

QString TCustomListBox::DisplayText(int index) const
{
    const std::string_view text = ItemView(index);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void TCustomListBox::PaintItem(QPainter& painter, const QRect& rect, int index)
{
    const bool selected = selected_[size_t(index)];
    if (selected)
        painter.fillRect(rect, palette().color(QPalette::Highlight));
    painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Clear of the focus ring, which takes the row's two outer pixels.
    painter.drawText(rect.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, DisplayText(index));
}

void TCustomListBox::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const int top = TopIndex();
    const int last = std::min(Count() - 1, top + VisibleRows());
    for (int i = top; i <= last; ++i) {
        const QRect r = ItemRect(i);
        PaintItem(painter, r, i);
        if (i == itemIndex_ && hasFocus())
            PaintFocusFrame(painter, r);
    }
    // A list that has the focus but no focused entry (an empty one, say) shows
    // the frame where its first entry goes, so the keyboard's place is seen.
    if (hasFocus() && itemIndex_ < 0)
        PaintFocusFrame(painter, QRect(0, 0, viewport()->width(), itemHeight_));
}

bool TCustomListBox::event(QEvent* event)
{
    const bool handled = QAbstractScrollArea::event(event);
    // A list with the focus rings its focused row, which runs along the
    // border: the border goes the colour of the list's ground then, so that
    // nothing grey lies beside the ring.
    if (event->type() == QEvent::Paint && hasFocus()) {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Base));
        for (int inset = 0; inset < frameWidth(); ++inset)
            painter.drawRect(rect().adjusted(inset, inset, -1 - inset, -1 - inset));
    }
    return handled;
}

void TCustomListBox::PaintFocusFrame(QPainter& painter, const QRect& row) const
{
    // A solid ring two pixels wide in white, which stands out at least 3:1
    // from the list's black and from the blue of a selected row alike, on
    // either side of it.
    const QColor ring = Qt::white;
    painter.fillRect(QRect(row.left(), row.top(), row.width(), 2), ring);
    painter.fillRect(QRect(row.left(), row.bottom() - 1, row.width(), 2), ring);
    painter.fillRect(QRect(row.left(), row.top() + 2, 2, row.height() - 4), ring);
    painter.fillRect(QRect(row.right() - 1, row.top() + 2, 2, row.height() - 4), ring);
}

void TCustomListBox::SelectRange(int from, int to)
{
    if (from < 0)
        from = to;
    if (from > to)
        std::swap(from, to);
    for (int i = from; i <= to; ++i)
        SetSelected(i, true);
}

void TCustomListBox::MoveFocusTo(int index, Qt::KeyboardModifiers mods)
{
    if (Count() == 0)
        return;
    index = std::clamp(index, 0, Count() - 1);
    if (!multiSelect_) {
        SetItemIndex(index);
        return;
    }
    if (mods & Qt::ShiftModifier) {
        if (!(mods & Qt::ControlModifier))
            ClearSelection();
        SelectRange(anchor_, index);
    } else if (!(mods & Qt::ControlModifier)) {
        ClearSelection();
        SetSelected(index, true);
        anchor_ = index;
    }
    SetItemIndex(index);
}

void TCustomListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = ItemAtPoint(event->position().toPoint());
    if (index < 0)
        return;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (multiSelect_ && (mods & Qt::ControlModifier) && !(mods & Qt::ShiftModifier)) {
        SetSelected(index, !Selected(index));
        anchor_ = index;
        SetItemIndex(index);
    } else {
        MoveFocusTo(index, mods);
    }
    Fire(OnClick, this);
}

void TCustomListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !multiSelect_)
        return;
    const int index = ItemAtPoint(event->position().toPoint());
    if (index >= 0 && index != itemIndex_)
        MoveFocusTo(index, event->modifiers() | Qt::ShiftModifier);
}

void TCustomListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The second click may land on the next row, within the double-click
    // distance: it selects that row before the double-click acts, as a press would.
    if (ItemAtPoint(event->position().toPoint()) != itemIndex_)
        mousePressEvent(event);
    Fire(OnDblClick, this);
}

void TCustomListBox::keyPressEvent(QKeyEvent* event)
{
    const int rows = VisibleRows();
    const int current = std::max(itemIndex_, 0);
    int target;
    switch (event->key()) {
    case Qt::Key_Up: target = itemIndex_ < 0 ? 0 : current - 1; break;
    case Qt::Key_Down: target = itemIndex_ < 0 ? 0 : current + 1; break;
    case Qt::Key_PageUp: target = current - rows + 1; break;
    case Qt::Key_PageDown: target = current + rows - 1; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = Count() - 1; break;
    case Qt::Key_Space:
        if (multiSelect_ && itemIndex_ >= 0 && (event->modifiers() & Qt::ControlModifier)) {
            SetSelected(itemIndex_, !Selected(itemIndex_));
            anchor_ = itemIndex_;
            return;
        }
        event->ignore();
        return;
    default:
        if (OnKeyDown && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const int key = event->key();
            Application->Dispatch([&] { OnKeyDown(this, key); });
        }
        event->ignore();
        return;
    }
    MoveFocusTo(target, event->modifiers());
    Fire(OnClick, this);
}
