// SPDX-License-Identifier: MIT
#include "board_on_screen.h"
#include "board_words.h"
#include "expected.h"
#include "expected_board.h"
#include "x_session.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>

namespace Board {

// Compares grabs of the screen with the start board and finds the board, or a message box's icon,
// in them. FindBoard locates the board's corner by matching the top LED, and the comparing
// functions work on grabs that begin at that corner. RingLEDAt tries each ring square in turn,
// which lets RingProblem and ChangedRingLEDs tell ring pixels from the rest. Functions that return
// text return an empty string when they find nothing.
int RingLEDAt(int x, int y)
{
    static constexpr std::array<int, Expected::cRingLEDs> ring = Expected::RingLEDs();
    const auto covering = std::find_if(ring.begin(), ring.end(), [&](int led) {
        return Expected::InLED(Expected::StartLED(led).Corner, QPoint(x, y));
    });
    return covering == ring.end() ? -1 : *covering;
}

QString DifferenceFromStart(const TScreenArea& board, int scale)
{
    // Integer division maps each block onto one board pixel: at scale 2, columns 300 and 301 both
    // compare with column 150. The grab sets the extent, so it may be at most 320 * scale each
    // way, and an empty one yields no difference.
    for (int y = 0; y < board.Height; ++y)
        for (int x = 0; x < board.Width; ++x)
            if (board.At(x, y) != StartBoard().At(x / scale, y / scale))
                return QStringLiteral("(%1, %2) of the screen's board is %3, not %4%5")
                    .arg(x)
                    .arg(y)
                    .arg(Hex(board.At(x, y)), Hex(StartBoard().At(x / scale, y / scale)),
                         NearLED(QPoint(x / scale, y / scale)));
    return {};
}

QString RingProblem(const TScreenArea& board)
{
    for (const int led : Expected::RingLEDs()) {
        const QPoint corner = Expected::StartLED(led).Corner;
        const QPoint middle = Expected::LEDMiddle(corner);
        const std::uint32_t colour = board.At(middle.x(), middle.y());
        // White has components at 255, so a ring LED missing from the white board fails here. The
        // red test has no mask and relies on a top byte of zero.
        if ((colour & 0xFF) == 0xFF || (colour >> 8 & 0xFF) == 0xFF || (colour >> 16) == 0xFF)
            return QStringLiteral("%1 is %2, a component at 255").arg(LEDName(led), Hex(colour));
        const QRect square = Expected::LEDSquare(corner);
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                if (Expected::InLED(corner, QPoint(x, y)) && board.At(x, y) != colour)
                    return QStringLiteral("%1 is not one colour: (%2, %3) is %4, its middle %5")
                        .arg(LEDName(led))
                        .arg(x)
                        .arg(y)
                        .arg(Hex(board.At(x, y)), Hex(colour));
    }
    // The centre LEDs count as off the ring and must match too. Coordinates are not divided, so
    // the grab must be unscaled and cover the full board.
    for (int y = 0; y < Expected::cBoardSize; ++y)
        for (int x = 0; x < Expected::cBoardSize; ++x)
            if (RingLEDAt(x, y) < 0 && board.At(x, y) != StartBoard().At(x, y))
                return QStringLiteral("(%1, %2) off the ring is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(Hex(board.At(x, y)), Hex(StartBoard().At(x, y)));
    return {};
}

std::set<int> ChangedRingLEDs(const TScreenArea& before, const TScreenArea& after)
{
    // One differing pixel is enough to report an LED, and the set holds it once however many of
    // its pixels differ.
    std::set<int> changed;
    for (int y = 0; y < Expected::cBoardSize; ++y)
        for (int x = 0; x < Expected::cBoardSize; ++x)
            if (const int led = RingLEDAt(x, y); led >= 0 && before.At(x, y) != after.At(x, y))
                changed.insert(led);
    return changed;
}

bool SameOutside(const TScreenArea& a, const TScreenArea& b, const QRect& hidden)
{
    int compared = 0;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x)
            if (!hidden.contains(x, y)) {
                if (a.At(x, y) != b.At(x, y))
                    return false;
                ++compared;
            }
    // Without the count, an empty grab, or one that `hidden` covers entirely, would pass with
    // nothing compared.
    return compared > 0;
}

namespace {

// The first pixel of an LED's square, row by row, that the LED covers.
QPoint FirstCovered()
{
    for (int y = 0; y < Expected::cLEDSize; ++y)
        for (int x = 0; x < Expected::cLEDSize; ++x)
            if (Expected::LEDCovers(QPoint(x, y)))
                return QPoint(x, y);
    return {};
}

// Whether every pixel that `led` covers, `scale` times its size with its
// square's corner at `corner` of the screen, has its colour.
bool ShowsLED(const TScreenArea& screen, QPoint corner, int scale, const Expected::TLED& led)
{
    const int size = Expected::cLEDSize * scale;
    if (corner.x() < 0 || corner.y() < 0 || corner.x() + size > screen.Width || corner.y() + size > screen.Height)
        return false;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            if (Expected::LEDCovers(QPoint(c / scale, r / scale))
                && screen.At(corner.x() + c, corner.y() + r) != led.Colour)
                return false;
    return true;
}

} // namespace

std::optional<QPoint> FindBoard(const TScreenArea& screen, int scale)
{
    // The top LED's first pixel, row by row, has white to its left and above.
    const Expected::TLED& top = Expected::StartLED(Expected::RingLED(0));
    const QPoint first = FirstCovered() * scale;
    // Both loops start at 1 because the test below reads the pixels to the left and above.
    for (int y = 1; y < screen.Height; ++y) {
        for (int x = 1; x < screen.Width; ++x) {
            if (screen.At(x, y) != top.Colour || screen.At(x - 1, y) != Expected::cWhite
                || screen.At(x, y - 1) != Expected::cWhite)
                continue;
            // Steps back from the matched pixel to the LED's square, then to the board: at scale
            // 2, a match at (340, 80) gives (340 - 300, 80 - 30) = (40, 50).
            const QPoint square = QPoint(x, y) - first;
            const QPoint corner = square - top.Corner * scale;
            if (ShowsLED(screen, square, scale, top) && corner.x() >= 0 && corner.y() >= 0)
                return corner;
        }
    }
    return std::nullopt;
}

QString IconIn(const TScreenArea& box)
{
    for (int y = 0; y < box.Height * 2 / 3; ++y) {
        for (int x = 0; x < box.Width / 4; ++x) {
            const std::uint32_t colour = box.At(x, y);
            const int red = int(colour >> 16), green = int(colour >> 8 & 0xFF), blue = int(colour & 0xFF);
            // A grey has equal components and so a spread of 0 at any brightness, while pure red
            // has 255. A spread of exactly 48 still passes as grey.
            if (std::max({red, green, blue}) - std::min({red, green, blue}) > 48)
                return QStringLiteral("%1 at (%2, %3) of the box").arg(Hex(colour)).arg(x).arg(y);
        }
    }
    return {};
}

bool CriticalIconIn(const TScreenArea& box)
{
    int red = 0;
    // Scans the same region as IconIn but counts strong red alone: 0xFF0000 counts, while 0xFFA500
    // fails on its green of 0xA5.
    for (int y = 0; y < box.Height * 2 / 3; ++y)
        for (int x = 0; x < box.Width / 4; ++x)
            if (const std::uint32_t colour = box.At(x, y);
                (colour >> 16) >= 0xB0 && (colour >> 8 & 0xFF) < 0x60 && (colour & 0xFF) < 0x60)
                ++red;
    return red >= 20;
}

} // namespace Board
