#pragma once
// A short note shown just under a control, where the eye is after pressing
// it: why a press did nothing, or what it did. It looks like a tooltip and
// goes like one, but never catches a click: a press on whatever lies beneath
// it (another button the user reaches for) gets there.
class QString;
class QWidget;

void ShowNoteUnder(QWidget* control, const QString& text);
