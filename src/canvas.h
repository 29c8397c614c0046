#pragma once

#include "graphics_color.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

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
//
// A pixel write is on the path of every LED drawn, so it is kept to a few
// instructions. The sizes (long) and the changed rectangle (long long) are
// of types that no store of another of them, nor of a 32-bit pixel, may
// alias, so across a drawing loop the compiler keeps them in registers
// instead of reloading them after every write.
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

    int Width() const { return int(fWidth); }
    int Height() const { return int(fHeight); }

    TPen Pen;
    TBrush Brush;

    // Pixels[x, y] := color. A pixel outside the surface is not written.
    void SetPixel(int x, int y, TGraphicsColor color)
    {
        // Noted whether inside or not, so that the noting needs no branch;
        // TakeChanged cuts the rectangle to the surface.
        fChanged.Include(x, y);
        // One store either way, into the pixel or into a spare one, so that
        // the write needs no branch either.
        std::uint32_t* const target = Contains(x, y) ? &fPixels[y * fPixelsPerRow + x] : &fNowhere;
        *target = ToRGB32(color);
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
    TPixelRect TakeChanged()
    {
        const TPixelRect changed{int(std::max(fChanged.Left, 0LL)), int(std::max(fChanged.Top, 0LL)),
                                 int(std::min<long long>(fChanged.Right, fWidth)),
                                 int(std::min<long long>(fChanged.Bottom, fHeight))};
        fChanged = {};
        return changed.IsEmpty() ? TPixelRect{} : changed;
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
        return static_cast<unsigned long>(x) < static_cast<unsigned long>(fWidth)
            && static_cast<unsigned long>(y) < static_cast<unsigned long>(fHeight);
    }

    // Starts out empty, the wrong way round, so that including a pixel is
    // two minimums and two maximums with no test for the first one.
    struct TChangedArea {
        static constexpr long long cFar = std::numeric_limits<int>::max();
        long long Left = cFar;
        long long Top = cFar;
        long long Right = -cFar;
        long long Bottom = -cFar;

        void Include(long long x, long long y)
        {
            Left = std::min(Left, x);
            Top = std::min(Top, y);
            Right = std::max(Right, x + 1);
            Bottom = std::max(Bottom, y + 1);
        }
    };

    std::uint32_t* fPixels;
    long fWidth;
    long fHeight;
    long fPixelsPerRow;
    TChangedArea fChanged;
    std::uint32_t fNowhere = 0;
};
