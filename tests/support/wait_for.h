// SPDX-License-Identifier: MIT
#pragma once

// What the end-to-end tests wait for: a condition, or the screen to stand
// still.

#include "x_session.h"

#include <QElapsedTimer>
#include <QRect>
#include <QtTest>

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
    const auto grab = [&] { return x.Grab(area.left(), area.top(), area.width(), area.height()); };
    TScreenArea settled = grab();
    QElapsedTimer stable;
    stable.start();
    QElapsedTimer total;
    total.start();
    while (stable.elapsed() < still && total.elapsed() < 30000) {
        QTest::qWait(50);
        TScreenArea now = grab();
        if (!(now == settled)) {
            settled = std::move(now);
            stable.restart();
        }
    }
    return settled;
}
