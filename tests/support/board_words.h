// SPDX-License-Identifier: MIT
#pragma once

// What the tests say of the board when it is not as expected: a colour as
// "#RRGGBB", and the LED whose square a pixel lies in, or near.

#include "expected.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>

namespace Board {

// A colour as a screen reader says it, and as a failure names it: "#FF0000".
inline QString Hex(std::uint32_t colour)
{
    return QColor(QRgb(colour)).name().toUpper();
}

// ", in the square of LED n", or ", next to the square of LED n", for a
// pixel of the board; empty if no LED is near. Where squares overlap, the
// one drawn last.
inline QString NearLED(QPoint pixel)
{
    int in = -1;
    int next = -1;
    for (std::size_t i = 0; i < Expected::cStartBoard.size(); ++i) {
        const QRect square = Expected::LEDSquare(Expected::cStartBoard[i].Corner);
        const int margin = Expected::cLEDSize;
        if (square.contains(pixel))
            in = int(i);
        else if (square.adjusted(-margin, -margin, margin, margin).contains(pixel))
            next = int(i);
    }
    if (in >= 0)
        return QStringLiteral(", in the square of LED %1").arg(in);
    if (next >= 0)
        return QStringLiteral(", next to the square of LED %1").arg(next);
    return {};
}

} // namespace Board
