// SPDX-License-Identifier: MIT
#pragma once

// The board as it should look, pixel by pixel, built from the facts of
// expected.h: the one picture of a board that every test compares with,
// the start board among them.

#include "board_words.h"
#include "expected.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A board as it should look: white, with LEDs drawn over it in order. An
// LED whose square does not lie wholly on the board is a mistake of the
// test, and the first difference names it.
class TExpectedBoard {
public:
    static constexpr int cSize = Expected::cBoardSize;

    TExpectedBoard()
        : fPixels(std::size_t(cSize) * cSize, Expected::cWhite)
    {
    }

    // Draws an LED of that colour whose square has that corner.
    void LED(QPoint corner, std::uint32_t colour)
    {
        const QRect square = Expected::LEDSquare(corner);
        if (!QRect(0, 0, cSize, cSize).contains(square)) {
            if (fMistake.isEmpty())
                fMistake = QStringLiteral("the expected board's LED at (%1, %2) reaches past the board")
                               .arg(corner.x())
                               .arg(corner.y());
            return;
        }
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                if (Expected::InLED(corner, QPoint(x, y)))
                    fPixels[std::size_t(y) * cSize + std::size_t(x)] = colour;
    }
    void LED(const Expected::TLED& led) { LED(led.Corner, led.Colour); }

    std::uint32_t At(int x, int y) const { return fPixels[std::size_t(y) * cSize + std::size_t(x)]; }
    const QString& Mistake() const { return fMistake; }

private:
    // On the heap: at 400 KiB, a board or two would fill a thread's stack
    // where it is 1 MiB, as under MSVC.
    std::vector<std::uint32_t> fPixels;
    QString fMistake;
};

// The board that the LEDs make, each drawn over the last, on `start`.
template <std::size_t N>
TExpectedBoard BoardOf(const std::array<Expected::TLED, N>& leds, const TExpectedBoard& start = {})
{
    TExpectedBoard board = start;
    for (const Expected::TLED& led : leds)
        board.LED(led);
    return board;
}

// The board at start: Expected::cStartBoard drawn in order, made once.
inline const TExpectedBoard& StartBoard()
{
    static const TExpectedBoard board = BoardOf(Expected::cStartBoard);
    return board;
}

// Where a board differs from the expected one: its first wrong pixel, and
// the LED it belongs to; or nothing. `pixelAt(x, y)` is the colour (0xRRGGBB)
// the board has there.
template <class TPixelAt>
QString FirstDifference(const TExpectedBoard& expected, TPixelAt pixelAt, const QString& what)
{
    if (!expected.Mistake().isEmpty())
        return expected.Mistake();
    for (int y = 0; y < TExpectedBoard::cSize; ++y)
        for (int x = 0; x < TExpectedBoard::cSize; ++x)
            if (pixelAt(x, y) != expected.At(x, y))
                return QStringLiteral("%1 (%2, %3) is %4, not %5%6")
                    .arg(what)
                    .arg(x)
                    .arg(y)
                    .arg(Board::Hex(pixelAt(x, y)), Board::Hex(expected.At(x, y)), Board::NearLED(QPoint(x, y)));
    return {};
}
