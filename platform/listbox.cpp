/*
 * Shows an EntryList as rows of equal height and turns mouse and key input into focus and
 * selection changes. The entries, their selection, focus and anchor live in the list: input
 * handlers change them there, and the list calls back through EntriesMoved, EntriesReset,
 * EntryReplaced and SelectionChanged, which repaint and send the accessibility notices. Focus
 * moves go through SetItemIndex, which repaints and notifies by itself. The scroll bar's value is
 * the index of the top row, and row positions are worked out from it.
 */
#include "platform/listbox.h"

#include "platform/accessibility.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

// itemHeight must be above zero, since row counts and hit tests divide by it.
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
    // The bar counts rows, not pixels, so a single step is one entry.
    verticalScrollBar()->setSingleStep(1);
    entries_->Watch(this);
}

// Counts whole rows: 100 pixels at 16 a row give 6. At least 1, so that a viewport lower than one
// row can't be scrolled past the last entry.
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
    // The highest top index puts the last entry on the last whole row: 25 entries with 10 rows
    // give 0 to 15.
    bar->setRange(0, std::max(0, Count() - rows));
}

QRect TCustomListBox::ItemRect(int index) const
{
    return QRect(0, (index - TopIndex()) * itemHeight_, viewport()->width(), itemHeight_);
}

int TCustomListBox::ItemAtPoint(const QPoint& pos) const
{
    // Division truncates towards zero, so without this test a point 5 pixels above the viewport
    // would hit the top row.
    if (pos.y() < 0)
        return -1;
    const int index = TopIndex() + pos.y() / itemHeight_;
    return index < Count() ? index : -1;
}

void TCustomListBox::UpdateRow(int index)
{
    const int top = TopIndex();
    // The upper bound is inclusive because a row may be partly in view below the last whole one.
    if (index >= top && index <= top + VisibleRows())
        viewport()->update(ItemRect(index));
}

TCustomListBox::~TCustomListBox()
{
    // The entries may outlive the list box, so they must stop calling it.
    entries_->Watch(nullptr);
}

// Lets go of the old entries before watching the new ones, then resets, because the scroll range
// and position belonged to the old list.
void TCustomListBox::Show(EntryList* entries)
{
    entries_->Watch(nullptr);
    entries_ = entries ? entries : &own_;
    entries_->Watch(this);
    EntriesReset();
}

void TCustomListBox::EntriesMoved()
{
    UpdateScrollRange();
    viewport()->update();
    NotifyEntriesChanged(this);
}

void TCustomListBox::EntriesReset()
{
    UpdateScrollRange();
    SetTopIndex(0);
    viewport()->update();
    NotifyEntriesChanged(this);
}

void TCustomListBox::EntryReplaced(int index, bool batched)
{
    UpdateRow(index);
    if (!batched)
        NotifyEntryTextChanged(this, index);
}

void TCustomListBox::SelectionChanged(int index)
{
    // A negative index names no single row, so the whole viewport is repainted.
    if (index < 0)
        viewport()->update();
    else
        UpdateRow(index);
    NotifySelectionChanged(this, index);
}

// An index out of range becomes -1, no focus. With single selection the newly focused entry also
// becomes the selected one; with multiple selection the caller decides what is selected.
void TCustomListBox::SetItemIndex(int index)
{
    if (index < -1 || index >= Count())
        index = -1;
    // Read before SetFocus replaces it, so that the row losing the frame can be repainted.
    const int old = ItemIndex();
    entries_->SetFocus(index);
    if (old >= 0)
        UpdateRow(old);
    if (index >= 0) {
        if (!MultiSelect()) {
            ClearSelection();
            SetSelected(index, true);
        }
        EnsureVisible(index);
        UpdateRow(index);
    }
    NotifyCurrentChanged(this, index);
}

// Scrolls no further than needed: with 10 rows from top 0, index 12 gives top 3, showing 3 to 12.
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
    // The resize below can re-enter this handler; the flag keeps the inner call from rounding
    // again.
    if (integralHeight_ && !adjustingHeight_) {
        const int frame = 2 * frameWidth();
        // Rounds down to whole rows: height 105 less a 4-pixel frame leaves 101, which at 16 a row
        // is 6 rows and a height of 100.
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

// Painting starts from TopIndex() each time, so a scroll needs only a repaint and the distances go
// unused.
void TCustomListBox::scrollContentsBy(int, int)
{
    viewport()->update();
}

QString TCustomListBox::DisplayText(int index) const
{
    const std::string_view text = ItemView(index);
    // The length is passed because a string_view need not end in a null.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void TCustomListBox::PaintItem(QPainter& painter, const QRect& rect, int index)
{
    const bool selected = Selected(index);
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
    // Goes one row past the whole ones for a row cut off at the bottom. An empty list gives -1, so
    // the loop doesn't run.
    const int last = std::min(Count() - 1, top + VisibleRows());
    for (int i = top; i <= last; ++i) {
        const QRect r = ItemRect(i);
        PaintItem(painter, r, i);
        if (i == ItemIndex() && hasFocus())
            PaintFocusFrame(painter, r);
    }
    // A list that has the focus but no focused entry (an empty one, say) shows
    // the frame where its first entry goes, so the keyboard's place is seen.
    if (hasFocus() && ItemIndex() < 0)
        PaintFocusFrame(painter, QRect(0, 0, viewport()->width(), itemHeight_));
}

bool TCustomListBox::event(QEvent* event)
{
    // The base class draws the border here, so the recolouring has to come after it.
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

// The ring and the border beside it are drawn only while the list has the
// focus: both are painted anew the moment it comes or goes.
void TCustomListBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    update();
    viewport()->update();
}

void TCustomListBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    update();
    viewport()->update();
}

void TCustomListBox::PaintFocusFrame(QPainter& painter, const QRect& row) const
{
    // A solid ring two pixels wide in white, which stands out at least 3:1
    // from the list's black and from the blue of a selected row alike, on
    // either side of it.
    const QColor ring = Qt::white;
    painter.fillRect(QRect(row.left(), row.top(), row.width(), 2), ring);
    // QRect::bottom() is top + height - 1, so a 16-pixel row at 0 has bottom 15 and this strip
    // covers 14 and 15. The right edge works the same way.
    painter.fillRect(QRect(row.left(), row.bottom() - 1, row.width(), 2), ring);
    painter.fillRect(QRect(row.left(), row.top() + 2, 2, row.height() - 4), ring);
    painter.fillRect(QRect(row.right() - 1, row.top() + 2, 2, row.height() - 4), ring);
}

// Selects both ends and all between, in either order, and deselects nothing. A negative from, as
// when there is no anchor, selects just to.
void TCustomListBox::SelectRange(int from, int to)
{
    if (from < 0)
        from = to;
    if (from > to)
        std::swap(from, to);
    for (int i = from; i <= to; ++i)
        SetSelected(i, true);
}

// With multiple selection, a plain move selects index alone and anchors there, Shift selects from
// the anchor, and Ctrl keeps what was selected; Ctrl without Shift moves just the focus.
void TCustomListBox::MoveFocusTo(int index, Qt::KeyboardModifiers mods)
{
    if (Count() == 0)
        return;
    index = std::clamp(index, 0, Count() - 1);
    if (!MultiSelect()) {
        SetItemIndex(index);
        return;
    }
    if (mods & Qt::ShiftModifier) {
        if (!(mods & Qt::ControlModifier))
            ClearSelection();
        // The anchor stays put, so Shift moves pivot on it: from anchor 3, going to 7 and then 5
        // leaves 3 to 5 selected.
        SelectRange(entries_->Anchor(), index);
    } else if (!(mods & Qt::ControlModifier)) {
        ClearSelection();
        SetSelected(index, true);
        entries_->SetAnchor(index);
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
    // Toggled here because MoveFocusTo with Ctrl alone would leave the selection as it was.
    if (MultiSelect() && (mods & Qt::ControlModifier) && !(mods & Qt::ShiftModifier)) {
        SetSelected(index, !Selected(index));
        entries_->SetAnchor(index);
        SetItemIndex(index);
    } else {
        MoveFocusTo(index, mods);
    }
    Fire(OnClick, this);
}

void TCustomListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !MultiSelect())
        return;
    const int index = ItemAtPoint(event->position().toPoint());
    // Dragging extends from the anchor as Shift does. Below the viewport the index can be of a
    // hidden row, which SetItemIndex scrolls into view.
    if (index >= 0 && index != ItemIndex())
        MoveFocusTo(index, event->modifiers() | Qt::ShiftModifier);
}

void TCustomListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The second click may land on the next row, within the double-click
    // distance: it selects that row before the double-click acts, as a press would.
    if (ItemAtPoint(event->position().toPoint()) != ItemIndex())
        mousePressEvent(event);
    Fire(OnDblClick, this);
}

void TCustomListBox::keyPressEvent(QKeyEvent* event)
{
    const int rows = VisibleRows();
    const int focused = ItemIndex();
    const int current = std::max(focused, 0);
    int target;
    switch (event->key()) {
    // With no focus, either arrow goes to the first entry. Targets may fall outside the list;
    // MoveFocusTo clamps them.
    case Qt::Key_Up: target = focused < 0 ? 0 : current - 1; break;
    case Qt::Key_Down: target = focused < 0 ? 0 : current + 1; break;
    // Paging keeps one row of overlap: with 10 rows, Page Down takes entry 4 to 13 and Page Up
    // takes it back.
    case Qt::Key_PageUp: target = current - rows + 1; break;
    case Qt::Key_PageDown: target = current + rows - 1; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = Count() - 1; break;
    case Qt::Key_Space:
        if (MultiSelect() && focused >= 0 && (event->modifiers() & Qt::ControlModifier)) {
            SetSelected(focused, !Selected(focused));
            entries_->SetAnchor(focused);
            return;
        }
        event->ignore();
        return;
    default:
        // The keypad flag is masked out, so a key on the numeric pad still counts as unmodified.
        if (OnKeyDown && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const int key = event->key();
            Application->Dispatch([&] { OnKeyDown(this, key); });
        }
        event->ignore();
        return;
    }
    MoveFocusTo(target, event->modifiers());
    // Keyboard moves fire OnClick too, so one handler can follow both mouse and keys.
    Fire(OnClick, this);
}
