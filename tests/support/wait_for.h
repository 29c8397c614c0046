// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QtTest>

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
