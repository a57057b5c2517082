#pragma once
// A short note shown just under a control (above it where the window has no
// room below), where the eye is after pressing it: why a press did nothing, or
// what it did. It looks like a tooltip, lies inside the control's window, and
// stays until the user does something (presses a key or a mouse button) or
// another note takes its place; it never catches a click: a press on whatever
// lies beneath it gets there.
class QString;
class QWidget;

void ShowNoteUnder(QWidget* control, const QString& text);
// The note on show, or nullptr.
QWidget* NoteOnShow();
