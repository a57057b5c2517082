#pragma once
// What assistive tools (screen readers, automation over the desktop's
// accessibility bus) read of the controls that Qt cannot describe by itself:
// the list boxes as lists (the file lists as one-column tables) whose entries
// are list items that can be read and selected, and the gauge as a progress bar.
//
// The controls tell this unit when what a tool reads has changed. While no tool
// listens, each such call costs one flag test and nothing else; list items are
// made only when a tool asks for them, never one per entry.

#include <QAccessible>
#include <initializer_list>

class QString;
class QWidget;

// Makes the list boxes and the gauge describe themselves; called once the
// application object exists, before any control is asked about.
void InstallAccessibility();

// Says text to a screen reader as a notice from the window, without moving
// the focus: the end of a long job, or why a command did nothing.
void Announce(QWidget* window, const QString& text);

// While one lives, the toolkit's accessibility events of the kinds given are
// not told. Locking a dozen controls, each with its parts, would queue dozens
// of state changes that a screen reader reads long after the fact; an edit
// that selects its text as it takes the focus would be read as a selection
// before it is read by its label. What is told instead is up to the holder.
class QuietEvents {
public:
    explicit QuietEvents(std::initializer_list<QAccessible::Event> kinds);
    ~QuietEvents();
    QuietEvents(const QuietEvents&) = delete;
    QuietEvents& operator=(const QuietEvents&) = delete;

private:
    size_t count_;
};

namespace accessibility_detail {
// Whether an assistive tool listens, kept where a change can test it for the
// price of one load.
extern bool listening;
void EntriesChanged(QWidget* list);
void EntryTextChanged(QWidget* list, int index);
void SelectionChanged(QWidget* list, int index);
void CurrentChanged(QWidget* list, int index);
}  // namespace accessibility_detail

// Entries were added, removed, replaced or reordered: the items a tool holds
// stand for other entries now.
inline void NotifyEntriesChanged(QWidget* list)
{
    if (accessibility_detail::listening)
        accessibility_detail::EntriesChanged(list);
}

// One entry's text was replaced where it stands.
inline void NotifyEntryTextChanged(QWidget* list, int index)
{
    if (accessibility_detail::listening)
        accessibility_detail::EntryTextChanged(list, index);
}

// An entry's selected state changed; -1 when many changed at once.
inline void NotifySelectionChanged(QWidget* list, int index)
{
    if (accessibility_detail::listening)
        accessibility_detail::SelectionChanged(list, index);
}

// The focused entry moved to index (-1 for none).
inline void NotifyCurrentChanged(QWidget* list, int index)
{
    if (accessibility_detail::listening)
        accessibility_detail::CurrentChanged(list, index);
}

