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
    setAccessibleDescription(QString::fromLatin1(name));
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

void TCustomListBox::SetItem(int index, std::string text)
{
    items_.at(size_t(index)) = std::move(text);
    UpdateRow(index);
    NotifyEntryTextChanged(this, index);
}

int TCustomListBox::InsertPosition(const std::string& text) const
{
    if (!sorted_)
        return Count();
    // After any equal entries, so entries that compare equal keep their order.
    auto it = std::upper_bound(items_.begin(), items_.end(), text,
                               LessTextNoCase());
    return int(it - items_.begin());
}

int TCustomListBox::Add(std::string text)
{
    const int index = InsertPosition(text);
    items_.insert(items_.begin() + index, std::move(text));
    selected_.insert(selected_.begin() + index, 0);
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

void TCustomListBox::AddItems(std::vector<std::string> texts)
{
    if (texts.empty())
        return;
    const size_t oldCount = items_.size();
    if (!sorted_) {
        items_.insert(items_.end(), std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
        selected_.resize(items_.size(), 0);
    } else {
        const auto less = LessTextNoCase();
        std::stable_sort(texts.begin(), texts.end(), less);
        // Merge positions first, so the selection, focus and anchor can follow
        // their entries: an old entry moves down by the new ones placed before it.
        std::vector<std::string> merged;
        std::vector<char> mergedSelected;
        std::vector<int> newIndexOfOld(oldCount);
        merged.reserve(oldCount + texts.size());
        mergedSelected.reserve(oldCount + texts.size());
        size_t i = 0, j = 0;
        while (i < oldCount || j < texts.size()) {
            // An equal old entry goes first, as a binary insertion after equals would put it.
            if (j == texts.size() || (i < oldCount && !less(texts[j], items_[i]))) {
                newIndexOfOld[i] = int(merged.size());
                merged.push_back(std::move(items_[i]));
                mergedSelected.push_back(selected_[i]);
                ++i;
            } else {
                merged.push_back(std::move(texts[j++]));
                mergedSelected.push_back(0);
            }
        }
        items_ = std::move(merged);
        selected_ = std::move(mergedSelected);
        if (itemIndex_ >= 0)
            itemIndex_ = newIndexOfOld[size_t(itemIndex_)];
        if (anchor_ >= 0)
            anchor_ = newIndexOfOld[size_t(anchor_)];
    }
    UpdateScrollRange();
    viewport()->update();
    NotifyEntriesChanged(this);
}

void TCustomListBox::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    if (selected_[size_t(index)])
        --selCount_;
    items_.erase(items_.begin() + index);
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
    items_.clear();
    selected_.clear();
    selCount_ = 0;
    itemIndex_ = -1;
    anchor_ = -1;
    UpdateScrollRange();
    viewport()->update();
    NotifyEntriesChanged(this);
}

void TCustomListBox::Assign(std::vector<std::string> items)
{
    if (sorted_)
        std::stable_sort(items.begin(), items.end(),
                         LessTextNoCase());
    items_ = std::move(items);
    selected_.assign(items_.size(), 0);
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
    char& flag = selected_.at(size_t(index));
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
    std::fill(selected_.begin(), selected_.end(), 0);
    selCount_ = 0;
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
        const int before = int(std::count(selected_.begin(), selected_.begin() + index, 1));
        return std::min(index - before, remaining - 1);
    };
    itemIndex_ = follow(itemIndex_);
    anchor_ = follow(anchor_);
    size_t kept = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (selected_[i])
            continue;
        if (kept != i)
            items_[kept] = std::move(items_[i]);
        ++kept;
    }
    items_.resize(kept);
    selected_.assign(kept, 0);
    selCount_ = 0;
    UpdateScrollRange();
    viewport()->update();
    NotifyEntriesChanged(this);
}

void TCustomListBox::SetSorted(bool sorted)
{
    if (sorted == sorted_)
        return;
    const int focused = itemIndex_;
    const int top = TopIndex();
    sorted_ = sorted;
    std::vector<std::string> saved = std::move(items_);
    Assign(std::move(saved));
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
    return QString::fromUtf8(items_[size_t(index)]);
}

void TCustomListBox::PaintItem(QPainter& painter, const QRect& rect, int index)
{
    const bool selected = selected_[size_t(index)] != 0;
    if (selected)
        painter.fillRect(rect, palette().color(QPalette::Highlight));
    painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, DisplayText(index));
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
        if (i == itemIndex_ && hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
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
        event->ignore();
        return;
    }
    MoveFocusTo(target, event->modifiers());
    Fire(OnClick, this);
}
