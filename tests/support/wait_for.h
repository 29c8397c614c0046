// SPDX-License-Identifier: MIT
#pragma once

// What the end-to-end tests wait for: a condition, the screen to stand
// still, or the ring to change.

#include "board_on_screen.h"
#include "x_session.h"

#include <QElapsedTimer>
#include <QRect>
#include <QtTest>

#include <set>
#include <utility>

// Waits, handling events, until `condition` holds; false if it never did.
template <class TCondition>
bool WaitFor(TCondition condition, int milliseconds = 30000)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > milliseconds)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// An area of the screen once it has stood still for `still` milliseconds,
// or as it is after 30 s if it never does.
inline TScreenArea Settled(const TXSession& x, const QRect& area, int still = 400)
{
    TScreenArea settled = x.Grab(area);
    QElapsedTimer stable;
    stable.start();
    QElapsedTimer total;
    total.start();
    while (stable.elapsed() < still && total.elapsed() < 30000) {
        QTest::qWait(50);
        TScreenArea now = x.Grab(area);
        if (!(now == settled)) {
            settled = std::move(now);
            stable.restart();
        }
    }
    return settled;
}

// Grabs the board with `board` until a ring LED differs from `start`, for
// at most 30 s, closely enough to tell when that happened; the LEDs that
// changed first, none if none did.
template <class TGrab>
std::set<int> FirstRingChange(const TScreenArea& start, TGrab board)
{
    QElapsedTimer waited;
    waited.start();
    std::set<int> changed;
    while ((changed = Board::ChangedRingLEDs(start, board())).empty() && waited.elapsed() < 30000)
        QTest::qWait(10);
    return changed;
}
