// SPDX-License-Identifier: MIT
#include "shown_board.h"

#include "board_on_screen.h"
#include "board_words.h"
#include "expected.h"
#include "wait_for.h"

#include <QRect>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>

// Turns points of the window into screen pixels and judges the board by the colours grabbed there.
// Origin and scale stay fixed, and no picture is kept: each question grabs the screen anew, so two
// answers may come from different moments. Whole scales allow a comparison of every pixel, while
// fractional ones rely on the middles of LEDs, which lie clear of blurred edges. Clicks use the
// same mapping, which rounds to the nearest pixel.
QPoint TShownBoard::OnScreen(QPointF inWindow) const
{
    return fOrigin + (inWindow * fScale).toPoint();
}

QRect TShownBoard::Area() const
{
    const QPointF corner(Expected::cBoardOrigin);
    const QPointF size(Expected::cBoardSize, Expected::cBoardSize);
    // QRect includes its bottom right point, so one is taken off: a board from 20 up to 220 on the
    // screen covers pixels 20 to 219.
    if (WholeScale())
        return QRect(OnScreen(corner), OnScreen(corner + size) - QPoint(1, 1));
    return QRect(OnScreen(corner) - QPoint(1, 1), OnScreen(corner + size) + QPoint(1, 1));
}

QRect TShownBoard::LEDMiddle(QPoint corner) const
{
    // The screen pixel that holds the centre of the LED's middle pixel.
    const QPointF centre = (QPointF(Expected::cBoardOrigin + Expected::LEDMiddle(corner)) + QPointF(0.5, 0.5)) * fScale;
    // Rounded down, as a pixel spans from its number up to the next: pixel 10 at scale 1.5 has its
    // centre at 15.75, inside screen pixel 15, where rounding would pick 16.
    return QRect(fOrigin + QPoint(int(std::floor(centre.x())), int(std::floor(centre.y()))), QSize(1, 1));
}

std::uint32_t TShownBoard::LEDColour(QPoint corner) const
{
    return fScreen->Grab(LEDMiddle(corner)).At(0, 0);
}

TShownBoard::TRingColours TShownBoard::RingColours() const
{
    TRingColours colours{};
    // One grab for each LED, so while the ring runs the colours need not belong to a single
    // moment.
    for (std::size_t place = 0; place < colours.size(); ++place)
        colours[place] = LEDColour(Expected::StartLED(Expected::RingLED(place)).Corner);
    return colours;
}

QStringList TShownBoard::RingLEDsStillAs(const TRingColours& before) const
{
    const TRingColours now = RingColours();
    QStringList still;
    for (std::size_t place = 0; place < now.size(); ++place)
        if (now[place] == before[place])
            still << Board::LEDName(Expected::RingLED(place));
    return still;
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
    // The leading :: picks the free function; the bare name would find this method.
    return ::Settled(*fScreen, Area(), still);
}

QString TShownBoard::DifferenceFromStart() const
{
    if (WholeScale())
        return Board::DifferenceFromStart(Grab(), int(fScale));
    // The top LED and the centre, as a screen reader sees them too.
    for (const Expected::TShownLED& which : {Expected::cShownLEDs.front(), Expected::cShownLEDs.back()}) {
        const Expected::TLED& led = Expected::StartLED(which.LED);
        // An exact match is asked for even at fractional scales, since one pixel inside the LED is
        // compared and no edge.
        if (const std::uint32_t shown = LEDColour(led.Corner); shown != led.Colour)
            return QStringLiteral("the middle of %1, at (%2, %3) of the board, is %4, not %5")
                .arg(Board::LEDName(which.LED))
                .arg(Expected::LEDMiddle(led.Corner).x())
                .arg(Expected::LEDMiddle(led.Corner).y())
                .arg(Board::Hex(shown), Board::Hex(led.Colour));
    }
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

QString TShownBoard::Recolour() const
{
    // Grabbed before the click, so that the first tick's change counts too.
    const TScreenArea start = Grab();
    Click(Expected::cByTimer);
    std::set<int> changed;
    // Each look compares with the start afresh, so all ring LEDs must differ in the same grab; one
    // that is back at its first colour does not count.
    const bool allChanged = QTest::qWaitFor(
        [&] { return (changed = Board::ChangedRingLEDs(start, Grab())).size() == Expected::cRingLEDs; }, cWaitLimit);
    // The same button stops the timer, and does so after a timeout too, so the ring is not left
    // running.
    Click(Expected::cByTimer);
    if (allChanged)
        return {};
    QStringList unchanged;
    for (const int led : Expected::RingLEDs())
        if (changed.count(led) == 0)
            unchanged << Board::LEDName(led);
    return QStringLiteral("the ring ran for %1 s and these never changed: %2")
        .arg(cWaitLimit / 1000)
        .arg(unchanged.join(QStringLiteral(", ")));
}

bool TShownBoard::FocusShows(const Expected::TButton& button) const
{
    const TScreenArea pixels = fScreen->Grab(
        QRect(OnScreen(button.Geometry.topLeft()), button.Geometry.size() * fScale));
    // One pixel with blue more than 60 above red is enough: 0x3080D0 gives 208 - 48 = 160 and
    // counts, while a grey gives 0.
    return std::any_of(pixels.Pixels.begin(), pixels.Pixels.end(),
                       [](std::uint32_t colour) { return int(colour & 0xFF) - int(colour >> 16) > 60; });
}
