#pragma once
// A message box no larger than the screen's work area. Its text wraps at the
// places a line may break, at most 600 pixels wide (less on a narrow screen);
// only a piece that cannot be broken and is alone wider than that (a long file
// or folder name) is shortened, in its middle, so that its start and its end
// (a name's extension) still show. A text too tall for the work area shows its
// first lines, with the whole text behind the box's details button, which
// scrolls. A screen reader still gets the whole text.
class QMessageBox;

// Call before the box is shown, with its text set; the text is taken as plain text.
void FitBoxToScreen(QMessageBox& box);
