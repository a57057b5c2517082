#pragma once
// "Собрать ролик": the small box that asks where the clip goes, at what rate
// and of what kind, and whether holes in the numbers hold the frame before
// them; then builds it, with its progress on the main window's gauge.
#include "renaming/clip_encode.h"

class QDialog;

// Opens the box beneath the main window for these frames, or tells why there
// are none. Nothing opens while an operation holds the inputs.
QDialog* OpenClipBox(const NumberedFramesReading& frames);
