#pragma once
// A window that belongs to another one, such as the picker or a box, is kept
// out of the task bar and the pager: its owner stands for it there.
class QWidget;

// Marks the window before it first shows; a window manager reads the mark
// when it maps the window. Does nothing off X.
void KeepOffTaskBar(QWidget* window);
