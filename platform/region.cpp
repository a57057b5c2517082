/*
 * Turns a rounded rectangle into rectangles stacked from top to bottom, which together make the
 * region. Edges given in the wrong order are swapped, an empty rectangle gives an empty region,
 * and a corner ellipse under 2 pixels either way gives a plain rectangle.
 */
#include "platform/region.h"

#include <QList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

QRegion CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0)
        return {};
    const int ew = std::min(std::abs(ellipseWidth), width);
    const int eh = std::min(std::abs(ellipseHeight), height);
    if (ew < 2 || eh < 2)
        return QRegion(left, top, width, height);

    const double rx = ew / 2.0;
    const double ry = eh / 2.0;
    // How far a row is cut in on both sides: on a 10 by 10 rectangle with a 4 by 4 ellipse, row 0
    // gives 1 and row 1 gives 0.
    auto insetOfRow = [&](int row) {
        const double centre = row + 0.5;
        double dy;
        if (centre < ry)
            dy = ry - centre;
        else if (centre > height - ry)
            dy = centre - (height - ry);
        else
            return 0;
        const double f = dy / ry;
        return int(std::lround(rx - rx * std::sqrt(std::max(0.0, 1.0 - f * f))));
    };

    // One rectangle for each run of rows with the same inset.
    QList<QRect> rects;
    int runStart = 0;
    int runInset = insetOfRow(0);
    for (int row = 1; row <= height; ++row) {
        // The row past the end gets -1, which no real row has, so the last run is closed as well.
        const int inset = row < height ? insetOfRow(row) : -1;
        if (inset == runInset)
            continue;
        if (width - 2 * runInset > 0)
            rects.append(QRect(left + runInset, top + runStart, width - 2 * runInset, row - runStart));
        runStart = row;
        runInset = inset;
    }
    QRegion region;
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}
