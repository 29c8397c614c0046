// SPDX-License-Identifier: MIT
#pragma once

// What the end-to-end tests wait for: how long at most, the screen to
// stand still, or the ring to change; and what they need not wait for again: a
// program that never showed its start board.

#include "board_on_screen.h"
#include "expected.h"
#include "x_session.h"

#include <QElapsedTimer>
#include <QRect>
#include <QString>
#include <QtTest>

#include <set>
#include <utility>

// How long the tests wait at most, in milliseconds, for the program or the
// desktop to do what they wait for with QTest::qWaitFor: generously long,
// as on a loaded machine.
constexpr int cWaitLimit = 30000;

// How long an area of the screen must stand still to count as settled: a
// few ticks, so that a board that stands still so long is not animating.
constexpr int cStillFor = 4 * Expected::cTickPeriod;

// An area of the screen once it has stood still for `still` milliseconds,
// or as it is after cWaitLimit if it never does.
inline TScreenArea Settled(const TXSession& x, const QRect& area, int still = cStillFor)
{
    TScreenArea settled = x.Grab(area);
    QElapsedTimer stable;
    stable.start();
    QElapsedTimer total;
    total.start();
    while (stable.elapsed() < still && total.elapsed() < cWaitLimit) {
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
// at most cWaitLimit, closely enough to tell when that happened; the LEDs that
// changed first, none if none did.
template <class TGrab>
std::set<int> FirstRingChange(const TScreenArea& start, TGrab board)
{
    std::set<int> changed;
    const bool seen = QTest::qWaitFor([&] { return !(changed = Board::ChangedRingLEDs(start, board())).empty(); },
                                      cWaitLimit);
    Q_UNUSED(seen); // if none changed, `changed` is empty and says so
    return changed;
}

// The first case whose program never showed its window and start board,
// and why. Each case starts the program and waits generously for that
// board, so a program that shows a wrong one would have every case wait out
// its timeouts for it; the cases after the first fail at once instead,
// naming the first and what it found. The run stays red.
class TFirstLaunchFailure {
public:
    // Runs `launch`, a bool(QString* why), unless an earlier case's failed.
    template <class TLaunch>
    bool Launch(QString* why, TLaunch launch)
    {
        if (!fWhy.isEmpty()) {
            *why = QStringLiteral("not started: an earlier case, %1, never saw the start board: %2").arg(fCase, fWhy);
            return false;
        }
        if (launch(why))
            return true;
        fCase = QString::fromLatin1(QTest::currentTestFunction());
        if (const char* row = QTest::currentDataTag(); row && *row)
            fCase += QStringLiteral("(%1)").arg(QString::fromLatin1(row));
        fWhy = why->isEmpty() ? QStringLiteral("no reason given") : *why;
        return false;
    }

private:
    QString fCase;
    QString fWhy;
};
