#pragma once
// A window's controls as a table: one data row per control, named by its field
// name, with its class, place, text and whether it is enabled; and which of
// them lies above which where they overlap.
#include <QRect>
#include <QStringList>

class QWidget;

// The table's columns; call first in a _data function.
void AddControlColumns();
// One row: the control's field name, class name, geometry within its window,
// the text it shows (a caption, an edit's text, a combo's current item).
void AddControlRow(const char* name, const char* className, QRect geometry, const char* text, bool enabled = true);
// Checks the current row against the control of that name in the window.
void CheckControlRow(const QWidget* window);

// Where two of the window's controls overlap, the one lying above is drawn
// there and takes a press there. One line for each control that lies over
// others, "Edit4 over Button2, c3, c4", sorted. Pairs with `backdrop` beneath
// are left out: a window's outline lies beneath every control.
QStringList Overlaps(const QWidget* window, const QWidget* backdrop);
