#pragma once
// Window regions: the shape outside which a window is neither drawn nor hit.
#include <QRegion>

// A rounded rectangle from (left, top) to (right, bottom), right and bottom
// exclusive, whose corners follow an ellipse ellipseWidth wide and
// ellipseHeight high. Row by row: a row inside a corner zone starts and ends
// where the ellipse crosses the middle of that row, rounded to the nearest pixel.
QRegion CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
