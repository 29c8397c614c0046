// SPDX-License-Identifier: MIT
#pragma once

// The board as the screen shows it, judged against the facts of
// expected.h: a grab of the board, a pixel of the board to a pixel of the
// grab, or `scale` x `scale` pixels of it where the screen is scaled.

#include "board_words.h"
#include "expected.h"
#include "x_session.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <set>

namespace Board {

// The ring LED that covers (x, y) of the board; -1 if none does.
int RingLEDAt(int x, int y);

// The first pixel of the board that is not the start board, or not a
// `scale` x `scale` block of one colour; empty if none.
QString DifferenceFromStart(const TScreenArea& board, int scale = 1);
// Every ring LED one colour with no component at 255, and everything
// else of the board as at start; empty if so.
QString RingProblem(const TScreenArea& board);
// The ring LEDs that differ between two grabs of the board.
std::set<int> ChangedRingLEDs(const TScreenArea& before, const TScreenArea& after);
// Whether two grabs of the board agree everywhere outside `hidden` (board
// coordinates), and agree somewhere at all.
bool SameOutside(const TScreenArea& a, const TScreenArea& b, const QRect& hidden);
// Where the board's top-left corner is in a grab of the screen, found by
// the green top LED, `scale` times its size; none if the
// grab shows no such LED.
std::optional<QPoint> FindBoard(const TScreenArea& screen, int scale = 1);
// What shows an icon in a message box, whose client area is given; empty
// if none does. An icon stands in colour at the box's left, beside the
// text; without one, the left part holds nothing but the grey background
// and the start of the text, in black or grey.
QString IconIn(const TScreenArea& box);
// Whether that icon is a critical one: red, a disc or a cross, as every
// style draws it, over more than a few pixels.
bool CriticalIconIn(const TScreenArea& box);

} // namespace Board
