// SPDX-License-Identifier: MIT
#include "canvas.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    // The part of the rectangle on the surface, row by row: the outline's
    // top and bottom rows in the pen's colour, every other row in the
    // brush's with the outline's two ends in the pen's.
    const int left = std::max(x1, 0);
    const int right = std::min(x2, fWidth);
    const int top = std::max(y1, 0);
    const int bottom = std::min(y2, fHeight);
    if (left >= right || top >= bottom)
        return;
    const std::uint32_t pen = ToRGB32(Pen.Color);
    const std::uint32_t brush = ToRGB32(Brush.Color);
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* const row = fPixels + std::ptrdiff_t(y) * fPixelsPerRow;
        const bool outlineRow = y == y1 || y == y2 - 1;
        std::fill(row + left, row + right, outlineRow ? pen : brush);
        if (!outlineRow) {
            if (x1 == left)
                row[x1] = pen;
            if (x2 == right)
                row[x2 - 1] = pen;
        }
    }
    fChanged |= QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
