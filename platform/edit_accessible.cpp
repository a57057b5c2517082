/*
 * Answers an assistive tool's questions about a QLineEdit and carries out its edits. What is read
 * out passes through Shown(), which masks hidden text, so value, length, pieces and character
 * places agree with one another. The calls for text at, before and after an offset share Piece(),
 * which cuts the text into half-open ranges; the neighbours are found by cutting again just
 * outside the range. Nothing is cached: each answer is read afresh from the widget. Changes go
 * straight to the widget, working on its real text.
 */
#include "platform/edit_accessible.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QVariant>
#include <algorithm>

namespace {

// The first base describes the widget as a whole; the other two are reached only through
// interface_cast, so a tool finds the text calls only if that function hands them out.
class EditAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit EditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText)
    {
        // Widgets connected to these signals can be reported as controlled by this edit.
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QString text(QAccessible::Text t) const override
    {
        // The value comes from Shown() so that a hidden text is not read out; name, description
        // and the rest stay with the base class.
        if (t == QAccessible::Value)
            return Shown();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        // A read-only edit keeps its text: the request falls through to the base class instead.
        if (t == QAccessible::Value && !Edit()->isReadOnly())
            Edit()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // readOnly and editable are opposites taken from one flag. Any echo mode but Normal counts
        // as a password field, the same line Shown() draws between plain and masked.
        state.readOnly = Edit()->isReadOnly();
        state.editable = !Edit()->isReadOnly();
        state.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The casts matter: with several bases, each interface sits at its own address inside the
        // object, and a void pointer can't be adjusted afterwards.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text has no runs of its own attributes: one run covers all of it.
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Counted in UTF-16 units, as are the offsets here, so a character outside the basic plane
    // takes two.
    int characterCount() const override { return int(Shown().size()); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = Shown();
        const int start = std::clamp(startOffset, 0, int(shown.size()));
        // A negative end means the end of the text. Clamping the end to no less than start makes a
        // reversed range empty: on "abc", (2, 1) becomes (2, 2).
        const int end = endOffset < 0 ? int(shown.size()) : std::clamp(endOffset, start, int(shown.size()));
        return shown.mid(start, end - start);
    }

    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }

    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Edit()->hasSelectedText())
            return;
        *startOffset = Edit()->selectionStart();
        *endOffset = *startOffset + int(Edit()->selectedText().size());
    }
    // A line edit has a single selection, so adding one replaces what was selected.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            Edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // QLineEdit wants a start and a length, not an end: offsets 2 to 5 become start 2, length
        // 3.
        if (selectionIndex == 0)
            Edit()->setSelection(startOffset, endOffset - startOffset);
    }

    QRect characterRect(int offset) const override
    {
        const QString shown = Shown();
        if (offset < 0 || offset >= shown.size())
            return {};
        // Where the edit draws the character: its text area, scrolled so the
        // cursor shows.
        const QFontMetrics metrics(Edit()->font());
        const QRect area = Edit()->contentsRect();
        const int cursorX = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        // The cursor's place already includes the scrolling, so the character is measured from it.
        // With the cursor at x 60 after 40 pixels of text, a character that has 16 pixels before
        // it starts at 60 + 16 - 40 = 36.
        const int x = cursorX + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(Edit()->cursorPosition()));
        const QRect local(x, area.top(), metrics.horizontalAdvance(shown.at(offset)), area.height());
        return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // Moving the cursor makes the edit scroll to it. The start comes last, so it is what shows
        // when the range is too wide, and the cursor stays there.
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        const QString shown = Shown();
        Piece(shown, offset, boundary, startOffset, endOffset);
        return shown.mid(*startOffset, *endOffset - *startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        const QString shown = Shown();
        int start = 0, end = 0;
        Piece(shown, offset, boundary, &start, &end);
        if (start == 0) {
            *startOffset = *endOffset = 0;
            return {};
        }
        // The unit just before this piece belongs to the previous one. In "one two", the word at
        // offset 5 is [4, 7), so offset 3 is looked up and gives the space, [3, 4).
        Piece(shown, start - 1, boundary, startOffset, endOffset);
        return shown.mid(*startOffset, *endOffset - *startOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        const QString shown = Shown();
        int start = 0, end = 0;
        Piece(shown, offset, boundary, &start, &end);
        if (end >= shown.size()) {
            *startOffset = *endOffset = int(shown.size());
            return {};
        }
        // Ends are exclusive, so end is already the first offset of the next piece.
        Piece(shown, end, boundary, startOffset, endOffset);
        return shown.mid(*startOffset, *endOffset - *startOffset);
    }

    void deleteText(int startOffset, int endOffset) override
    {
        // Starts from the edit's own text, not Shown(): writing a masked copy back would store the
        // asterisks.
        Edit()->setText(Edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override
    {
        Edit()->setText(Edit()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        Edit()->setText(Edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    // The cast holds because the constructor accepts nothing but a QLineEdit.
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }

    // What the edit shows: its text, or nothing of a hidden one.
    QString Shown() const
    {
        switch (Edit()->echoMode()) {
        case QLineEdit::Normal:
            return Edit()->text();
        case QLineEdit::NoEcho:
            return {};
        default:
            // One asterisk per UTF-16 unit keeps offsets and length equal to those of the real
            // text.
            return QString(Edit()->text().size(), QLatin1Char('*'));
        }
    }

    // The character, word or whole line that holds the offset, as [start, end).
    // A line edit's sentence, paragraph and line are all of it; a word runs
    // between the boundaries around the offset. Each step moves on, so it ends.
    static void Piece(const QString& text, int offset, QAccessible::TextBoundaryType boundary, int* start, int* end)
    {
        const int size = int(text.size());
        // Offsets out of range are pulled in: 9 in "abc" becomes 3, where a character piece is the
        // empty [3, 3).
        offset = std::clamp(offset, 0, size);
        switch (boundary) {
        case QAccessible::CharBoundary:
            *start = std::min(offset, size);
            *end = std::min(offset + 1, size);
            return;
        case QAccessible::WordBoundary: {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
            finder.setPosition(offset);
            // A boundary belongs to the piece it opens. In "one two", offset 5 steps back to 4,
            // while offset 3 stays and yields the space between the words as a piece of its own.
            int from = finder.isAtBoundary() ? offset : int(finder.toPreviousBoundary());
            if (from == size && size > 0) {
                // At the very end: the last word.
                finder.setPosition(size);
                from = std::max(0, int(finder.toPreviousBoundary()));
            }
            finder.setPosition(from);
            // With no boundary ahead, as in an empty text, the finder returns -1 and the piece
            // runs to the end of the text.
            const int to = int(finder.toNextBoundary());
            *start = std::max(0, from);
            *end = to < 0 ? size : to;
            return;
        }
        default:
            *start = 0;
            *end = size;
            return;
        }
    }
};

}  // namespace

QAccessibleInterface* NewEditAccessible(QLineEdit* edit)
{
    // Each call makes a new object and keeps no record of it; the caller takes it over.
    return new EditAccessible(edit);
}
