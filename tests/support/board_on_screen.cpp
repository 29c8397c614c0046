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
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>

namespace Board {

namespace {

bool InSquare(int x, int y, QPoint corner)
{
    return Expected::LEDSquare(corner).contains(x, y);
}

} // namespace

int RingLEDAt(int x, int y)
{
    // Even indices of cStartBoard are the ring and odd ones the centre, so the step of 2 skips the
    // centre LEDs. The ring squares do not overlap, so the first hit is the only one.
    for (std::size_t i = 0; i < Expected::cStartBoard.size(); i += 2)
        if (InSquare(x, y, Expected::cStartBoard[i].Corner))
            return int(i);
    return -1;
}

QString DifferenceFromStart(const TScreenArea& board, int scale)
{
    // Integer division maps each block of the grab to one board pixel: at scale 2, (300, 30) to
    // (301, 31) all compare with (150, 15). The grab must not exceed 320 * scale a side, since
    // TExpectedBoard::At checks no bounds.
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
    for (std::size_t i = 0; i < Expected::cStartBoard.size(); i += 2) {
        const QPoint corner = Expected::cStartBoard[i].Corner;
        // The corner pixel stands for the whole square; the loops below hold every other pixel to
        // it.
        const std::uint32_t colour = board.At(corner.x(), corner.y());
        // The red test has no mask, so it relies on colours being 0xRRGGBB with nothing above bit
        // 23.
        if ((colour & 0xFF) == 0xFF || (colour >> 8 & 0xFF) == 0xFF || (colour >> 16) == 0xFF)
            return QStringLiteral("ring LED %1 is %2, a component at 255").arg(i).arg(Hex(colour));
        for (int c = 0; c < Expected::cLEDSize; ++c)
            for (int r = 0; r < Expected::cLEDSize; ++r)
                if (board.At(corner.x() + c, corner.y() + r) != colour)
                    return QStringLiteral("ring LED %1 is not one colour").arg(i);
    }
    // The centre square counts as off the ring, so it must still be red here.
    for (int y = 0; y < Expected::cBoardSize; ++y)
        for (int x = 0; x < Expected::cBoardSize; ++x)
            if (RingLEDAt(x, y) < 0 && board.At(x, y) != StartBoard().At(x, y))
                return QStringLiteral("(%1, %2) off the ring is %3").arg(x).arg(y).arg(Hex(board.At(x, y)));
    return {};
}

std::set<int> ChangedRingLEDs(const TScreenArea& before, const TScreenArea& after)
{
    std::set<int> changed;
    // A changed LED can differ in up to 81 pixels; the set keeps its number once.
    for (int y = 0; y < Expected::cBoardSize; ++y)
        for (int x = 0; x < Expected::cBoardSize; ++x)
            if (const int led = RingLEDAt(x, y); led >= 0 && before.At(x, y) != after.At(x, y))
                changed.insert(led);
    return changed;
}

bool SameOutside(const TScreenArea& a, const TScreenArea& b, const QRect& hidden)
{
    // Without this count, a `hidden` that covers the whole grab would pass with nothing compared.
    int compared = 0;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x)
            if (!hidden.contains(x, y)) {
                if (a.At(x, y) != b.At(x, y))
                    return false;
                ++compared;
            }
    return compared > 0;
}

std::optional<QPoint> FindBoard(const TScreenArea& screen, int scale)
{
    const int size = Expected::cLEDSize * scale;
    const QPoint top = Expected::cStartBoard[0].Corner * scale;
    const std::uint32_t green = Expected::cStartBoard[0].Colour;
    // Starting at 1 leaves room for the neighbours read to the left and above.
    for (int y = 1; y + size <= screen.Height; ++y) {
        for (int x = 1; x + size <= screen.Width; ++x) {
            // White on both sides singles out the square's top-left pixel, as its other pixels
            // have green to the left or above.
            if (screen.At(x, y) != green || screen.At(x - 1, y) != Expected::cWhite
                || screen.At(x, y - 1) != Expected::cWhite)
                continue;
            bool square = true;
            for (int r = 0; r < size && square; ++r)
                for (int c = 0; c < size && square; ++c)
                    square = screen.At(x + c, y + r) == green;
            // At scale 1, a square found at (186, 51) puts the board at (36, 36). A negative
            // corner would mean a board starting off the grab, so the search goes on.
            const QPoint corner = QPoint(x, y) - top;
            if (square && corner.x() >= 0 && corner.y() >= 0)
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
            // Greys have nearly equal components: 0xF0F0F0 spreads 0, while 0xFF0000 spreads 255.
            if (std::max({red, green, blue}) - std::min({red, green, blue}) > 48)
                return QStringLiteral("%1 at (%2, %3) of the box").arg(Hex(colour)).arg(x).arg(y);
        }
    }
    return {};
}

bool CriticalIconIn(const TScreenArea& box)
{
    int red = 0;
    // This is the same part of the box that IconIn searches.
    for (int y = 0; y < box.Height * 2 / 3; ++y)
        for (int x = 0; x < box.Width / 4; ++x)
            if (const std::uint32_t colour = box.At(x, y);
                (colour >> 16) >= 0xB0 && (colour >> 8 & 0xFF) < 0x60 && (colour & 0xFF) < 0x60)
                ++red;
    return red >= 20;
}

} // namespace Board
