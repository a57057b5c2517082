#pragma once
// "Предпросмотр": every job-list entry beside the name a run would give it
// now, under a summary of what the run would meet: gaps in the numbers, a
// scrambled order, names wider than the pattern or already in the folder,
// numbers out of range.
class QDialog;

// Opens the preview over the main window; it closes before a run it starts.
// Nothing opens while a run goes on, since the run changes the entries under it.
QDialog* OpenPreview();
