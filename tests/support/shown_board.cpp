// SPDX-License-Identifier: MIT
#include "shown_board.h"

#include "board_on_screen.h"
#include "board_words.h"
#include "expected.h"
#include "wait_for.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdint>

// Turns points of the unscaled window into screen pixels, and grabs, compares or clicks there. A
// point is scaled, rounded and added to the window's origin: at scale 1.5 with the origin at (100,
// 50), (10, 20) becomes (115, 80). Each query takes a fresh grab, so two calls may see different
// moments of the animation.
QPoint TShownBoard::OnScreen(QPointF inWindow) const
{
    return fOrigin + (inWindow * fScale).toPoint();
}

QRect TShownBoard::Area() const
{
    const QPointF corner(Expected::cBoardOrigin);
    const QPointF size(Expected::cBoardSize, Expected::cBoardSize);
    // QRect's second corner is inclusive, so one is taken off: a board from 10 to 110 covers
    // pixels 10 to 109.
    if (WholeScale())
        return QRect(OnScreen(corner), OnScreen(corner + size) - QPoint(1, 1));
    return QRect(OnScreen(corner) - QPoint(1, 1), OnScreen(corner + size) + QPoint(1, 1));
}

QRect TShownBoard::LEDMiddle(QPoint corner) const
{
    // The screen pixel that holds the centre of the LED's middle pixel.
    const QPointF centre = (QPointF(Expected::cBoardOrigin + Expected::LEDMiddle(corner)) + QPointF(0.5, 0.5)) * fScale;
    // Floor picks the pixel that contains the centre. At scale 1, the centre 7.5 lies in pixel 7,
    // where rounding would give 8.
    return QRect(fOrigin + QPoint(int(std::floor(centre.x())), int(std::floor(centre.y()))), QSize(1, 1));
}

std::uint32_t TShownBoard::LEDColour(QPoint corner) const
{
    return fScreen->Grab(LEDMiddle(corner)).At(0, 0);
}

std::uint32_t TShownBoard::Pixel(QPoint inWindow) const
{
    return fScreen->Grab(QRect(OnScreen(inWindow), QSize(1, 1))).At(0, 0);
}

TScreenArea TShownBoard::Grab() const
{
    return fScreen->Grab(Area());
}

TScreenArea TShownBoard::Settled(int still) const
{
    // The leading colons reach the free function, which this method's own name would otherwise
    // hide.
    return ::Settled(*fScreen, Area(), still);
}

QString TShownBoard::DifferenceFromStart() const
{
    if (WholeScale())
        return Board::DifferenceFromStart(Grab(), int(fScale));
    const Expected::TLED& top = Expected::cStartBoard[0];
    const Expected::TLED& centre = Expected::cStartBoard[1];
    for (const Expected::TLED& led : {top, centre})
        if (const std::uint32_t shown = LEDColour(led.Corner); shown != led.Colour)
            return QStringLiteral("the middle of the LED at (%1, %2) is %3, not %4")
                .arg(led.Corner.x())
                .arg(led.Corner.y())
                .arg(Board::Hex(shown), Board::Hex(led.Colour));
    return {};
}

bool TShownBoard::RingChangedSince(const TScreenArea& before) const
{
    return !Board::ChangedRingLEDs(before, Grab()).empty();
}

void TShownBoard::Click(QPoint inWindow) const
{
    const QPoint onScreen = OnScreen(inWindow);
    fScreen->Click(onScreen.x(), onScreen.y());
}

bool TShownBoard::Recolour() const
{
    const TScreenArea start = Grab();
    Click(Expected::cByTimer);
    const bool changed = WaitFor([&] { return Board::ChangedRingLEDs(start, Grab()).size() == Expected::cRingLEDs; });
    // Clicked even when the wait failed, so that the animation is not left running.
    Click(Expected::cByTimer);
    return changed;
}

bool TShownBoard::FocusShows(const Expected::TButton& button) const
{
    const TScreenArea pixels = fScreen->Grab(
        QRect(OnScreen(button.Geometry.topLeft()), button.Geometry.size() * fScale));
    // One pixel whose blue exceeds its red by more than 60 is enough: 0x3080C0 gives 192 - 48 =
    // 144 and counts, while a grey gives 0.
    return std::any_of(pixels.Pixels.begin(), pixels.Pixels.end(),
                       [](std::uint32_t colour) { return int(colour & 0xFF) - int(colour >> 16) > 60; });
}
