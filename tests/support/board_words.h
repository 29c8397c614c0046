// SPDX-License-Identifier: MIT
#pragma once

// What the tests say of the board when it is not as expected: a colour as
// "#RRGGBB", an LED by its place, and the LED whose square a pixel lies
// in, or near; and what a screen reader says of a start board's colour.

#include "expected.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Board {

// A colour as a screen reader says it, and as a failure names it: "#FF0000".
inline QString Hex(std::uint32_t colour)
{
    return QColor(QRgb(colour)).name().toUpper();
}

// A colour of the start board as a screen reader describes it: "#FF0000
// red"; the bare "#RRGGBB" for a colour that Expected::cColourNames lacks.
inline QString Described(std::uint32_t colour)
{
    const auto& names = Expected::cColourNames;
    const auto name = std::find_if(names.begin(), names.end(),
                                   [colour](const Expected::TColourName& known) { return known.Colour == colour; });
    if (name == names.end())
        return Hex(colour);
    return Hex(colour) + QLatin1Char(' ') + QLatin1String(name->Name);
}

// An LED by its place, as a failure names it: "the upper right LED (LED
// 2)"; "LED 3" for one that cannot be seen.
inline QString LEDName(int led)
{
    const auto& leds = Expected::cShownLEDs;
    const auto shown = std::find_if(leds.begin(), leds.end(),
                                    [led](const Expected::TShownLED& each) { return each.LED == led; });
    if (shown == leds.end())
        return QStringLiteral("LED %1").arg(led);
    return QStringLiteral("the %1 LED (LED %2)").arg(QLatin1String(shown->Place)).arg(led);
}

// LEDs by their places, as a failure lists them: "the top LED (LED 0), LED 3".
template <class TLEDs>
QString LEDNames(const TLEDs& leds)
{
    QStringList names;
    for (const int led : leds)
        names << LEDName(led);
    return names.join(QStringLiteral(", "));
}

// ", in the square of the top LED (LED 0)", or ", next to the square of
// ...", for a pixel of the board; empty if no LED is near. Where squares
// overlap, the one drawn last.
inline QString NearLED(QPoint pixel)
{
    int in = -1;
    int next = -1;
    for (int led = 0; led < int(Expected::cLEDs); ++led) {
        const QRect square = Expected::LEDSquare(Expected::StartLED(led).Corner);
        const int margin = Expected::cLEDSize;
        if (square.contains(pixel))
            in = led;
        else if (square.adjusted(-margin, -margin, margin, margin).contains(pixel))
            next = led;
    }
    if (in >= 0)
        return QStringLiteral(", in the square of %1").arg(LEDName(in));
    if (next >= 0)
        return QStringLiteral(", next to the square of %1").arg(LEDName(next));
    return {};
}

} // namespace Board
