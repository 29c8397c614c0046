// SPDX-License-Identifier: MIT
#pragma once

#include "graphics_color.h"

#include <QRect>

#include <cstdint>
#include <utility>

// What the board draws on: rows of 32-bit pixels that the canvas does not
// own. It exists so that the same drawing code runs on the image control's
// bitmap in the window and on any buffer of that shape in a test.
//
// Pixels are stored as 0xffRRGGBB, the layout of Qt's RGB32 images; this is
// the one place where a TGraphicsColor changes its byte order.
class TCanvas {
public:
    struct TPen {
        TGraphicsColor Color = clBlack;
    };
    struct TBrush {
        TGraphicsColor Color = clWhite;
    };

    TCanvas(std::uint32_t* firstPixel, int width, int height, int pixelsPerRow)
        : fPixels(firstPixel)
        , fWidth(width)
        , fHeight(height)
        , fPixelsPerRow(pixelsPerRow)
    {
    }

    int Width() const { return fWidth; }
    int Height() const { return fHeight; }

    TPen Pen;
    TBrush Brush;

    // Pixels[x, y] := color. A pixel outside the surface is not written.
    void SetPixel(int x, int y, TGraphicsColor color)
    {
        if (!Contains(x, y))
            return;
        fPixels[y * fPixelsPerRow + x] = ToRGB32(color);
        // A square drawn pixel by pixel grows the area at its first pixel
        // of each row or column, and no more.
        if (!InChanged(x, y))
            fChanged |= QRect(x, y, 1, 1);
    }

    // Pixels[x, y]; clBlack outside the surface.
    TGraphicsColor Pixel(int x, int y) const
    {
        return Contains(x, y) ? FromRGB32(fPixels[y * fPixelsPerRow + x]) : clBlack;
    }

    // Covers the pixels x1 .. x2 - 1 and y1 .. y2 - 1: a one-pixel outline in
    // the pen's colour around an interior in the brush's colour.
    void Rectangle(int x1, int y1, int x2, int y2);

    // The smallest rectangle holding every pixel written since the last call.
    QRect TakeChanged() { return std::exchange(fChanged, QRect()); }

    static constexpr std::uint32_t ToRGB32(TGraphicsColor color)
    {
        return 0xFF000000u | std::uint32_t(Red(color)) << 16 | std::uint32_t(Green(color)) << 8 | Blue(color);
    }
    static constexpr TGraphicsColor FromRGB32(std::uint32_t pixel)
    {
        return RGBToColor(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
    }

private:
    bool Contains(int x, int y) const { return x >= 0 && x < fWidth && y >= 0 && y < fHeight; }
    // QRect::contains, inline: Qt's is not, and this runs for every pixel
    // written.
    bool InChanged(int x, int y) const
    {
        return x >= fChanged.left() && x <= fChanged.right() && y >= fChanged.top() && y <= fChanged.bottom();
    }

    std::uint32_t* fPixels;
    int fWidth;
    int fHeight;
    int fPixelsPerRow;
    QRect fChanged;
};
