#pragma once
// A short note shown just under a control, where the eye is after pressing
// it: why a press did nothing, or what it did. It looks like a tooltip but
// stays until the user does something (presses a key or a mouse button), or
// the control's window moves, hides or shows another note; it never catches a
// click: a press on whatever lies beneath it gets there.
class QString;
class QWidget;

void ShowNoteUnder(QWidget* control, const QString& text);
// The note on show, or nullptr.
QWidget* NoteOnShow();
