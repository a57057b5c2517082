#pragma once
// A window's controls as a table: one data row per control, named by its field
// name, with its class, place, text and whether it is enabled.
#include <QRect>

class QWidget;

// The table's columns; call first in a _data function.
void AddControlColumns();
// One row: the control's field name, class name, geometry within its window,
// the text it shows (a caption, an edit's text, a combo's current item).
void AddControlRow(const char* name, const char* className, QRect geometry, const char* text, bool enabled = true);
// Checks the current row against the control of that name in the window.
void CheckControlRow(const QWidget* window);
