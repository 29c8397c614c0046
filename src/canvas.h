#pragma once

#include "graphics_color.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>

// A rectangle of pixels; Right and Bottom are one past the last pixel.
struct TPixelRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
};

// What the board draws on. A canvas writes into rows of 32-bit pixels that
// it does not own: the image control's bitmap on screen, or any buffer of
// that shape, so the same drawing code runs in the window and without it.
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

    TCanvas(std::uint32_t* firstPixel, int width, int height, std::ptrdiff_t pixelsPerRow)
        : fPixels(firstPixel), fWidth(width), fHeight(height), fPixelsPerRow(pixelsPerRow)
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
        MarkChanged(x, y);
    }

    // Pixels[x, y]; clBlack outside the surface.
    TGraphicsColor Pixel(int x, int y) const
    {
        return Contains(x, y) ? FromRGB32(fPixels[y * fPixelsPerRow + x]) : clBlack;
    }

    // Covers the pixels x1 .. x2 - 1 and y1 .. y2 - 1: a one-pixel outline in
    // the pen's colour around an interior in the brush's colour.
    void Rectangle(int x1, int y1, int x2, int y2);

    // Called when the first pixel is written after the canvas was unchanged;
    // the owner collects what was written with TakeChanged, once it is done.
    std::function<void()> OnChange;

    // The smallest rectangle holding every pixel written since the last call.
    TPixelRect TakeChanged()
    {
        TPixelRect changed = fChanged;
        fChanged = {};
        return changed;
    }

    static constexpr std::uint32_t ToRGB32(TGraphicsColor color)
    {
        return 0xFF000000u | std::uint32_t(Red(color)) << 16 | std::uint32_t(Green(color)) << 8
            | Blue(color);
    }
    static constexpr TGraphicsColor FromRGB32(std::uint32_t pixel)
    {
        return RGBToColor(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
    }

private:
    bool Contains(int x, int y) const
    {
        return unsigned(x) < unsigned(fWidth) && unsigned(y) < unsigned(fHeight);
    }

    void MarkChanged(int x, int y)
    {
        if (fChanged.IsEmpty()) {
            fChanged = {x, y, x + 1, y + 1};
            if (OnChange)
                OnChange();
            return;
        }
        fChanged.Left = std::min(fChanged.Left, x);
        fChanged.Top = std::min(fChanged.Top, y);
        fChanged.Right = std::max(fChanged.Right, x + 1);
        fChanged.Bottom = std::max(fChanged.Bottom, y + 1);
    }

    std::uint32_t* fPixels;
    int fWidth;
    int fHeight;
    std::ptrdiff_t fPixelsPerRow;
    TPixelRect fChanged;
};
