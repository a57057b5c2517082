#pragma once
// A message box no larger than the screen's work area: a line too wide for it
// (a long file name) is shortened in its middle, and a text too tall for it
// shows its first lines with the whole text behind the box's details button,
// which scrolls. A screen reader still gets the whole text.
class QMessageBox;

// Call before the box is shown, with its text set.
void FitBoxToScreen(QMessageBox& box);
