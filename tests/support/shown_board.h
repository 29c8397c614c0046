// SPDX-License-Identifier: MIT
#pragma once

// The program's window as the screen shows it, from where its client area
// begins and how many screen pixels a pixel of it takes: its board grabbed,
// judged (board_on_screen.h) and waited for, and the mouse on its buttons.
// Points of the window are given as in Expected, unscaled, from the top
// left of the client area.

#include "expected.h"
#include "wait_for.h"
#include "x_session.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// The scales the window is shown at, as QT_SCALE_FACTOR sets them: whole
// ratios, where a pixel of the window is whole screen pixels, and
// fractional ones, where its edges fall inside screen pixels.
inline constexpr std::array cScreenScales = {1.0, 1.1, 1.25, 1.5, 2.0, 2.25};

class TShownBoard {
public:
    TShownBoard(const TXSession& screen, QPoint origin, double scale)
        : fScreen(&screen)
        , fOrigin(origin)
        , fScale(scale)
    {
    }

    QPoint Origin() const { return fOrigin; }
    double Scale() const { return fScale; }
    // Whether each pixel of the window is a whole number of screen pixels
    // across, so that the board can be compared pixel for pixel.
    bool WholeScale() const { return fScale == int(fScale); }

    // A point of the window on the screen.
    QPoint OnScreen(QPointF inWindow) const;
    // Where the window's client area is on the screen.
    QRect WindowArea() const { return QRect(fOrigin, Expected::cWindowSize * fScale); }
    // Where the board is on the screen: exactly, at a whole scale; with a
    // pixel more on every side where its edges fall inside screen pixels.
    QRect Area() const;
    // The screen pixel that holds the middle of the LED square whose corner
    // is given, at any scale.
    QRect LEDMiddle(QPoint corner) const;
    // The colour of that pixel.
    std::uint32_t LEDColour(QPoint corner) const;
    // The colours the ring's LEDs show in their middles, from the top
    // clockwise, at any scale; and those of the ring's LEDs, by name, that
    // still show the colour they showed in `before`.
    using TRingColours = std::array<std::uint32_t, Expected::cRingLEDs>;
    TRingColours RingColours() const;
    QStringList RingLEDsStillAs(const TRingColours& before) const;
    // The colour of one pixel of the window.
    std::uint32_t Pixel(QPoint inWindow) const;

    // The board's pixels now, and once they have stood still for `still`
    // milliseconds; at scale 1, a pixel of the grab to a pixel of the board,
    // as board_on_screen.h judges them.
    TScreenArea Grab() const;
    TScreenArea Settled(int still = cStillFor) const;
    // What differs from the start board, empty if nothing: every pixel at a
    // whole scale; elsewhere, where Qt places the pixels, the middles of
    // the top LED and the centre.
    QString DifferenceFromStart() const;
    // Whether a ring LED shows another colour now than in `before`, a grab
    // of the board. At scale 1.
    bool RingChangedSince(const TScreenArea& before) const;

    // Clicks a point of the window, the centre of a button say.
    void Click(QPoint inWindow) const;
    void Click(const Expected::TButton& button) const { Click(button.Geometry.center()); }
    // Starts the animation, waits until every ring LED has changed, and
    // stops it: the board's model then holds colours the screen does not
    // show yet. Empty if so; else which ring LEDs never changed. At scale 1.
    QString Recolour() const;
    // Whether the button shows the keyboard's focus: a frame in the
    // highlight's blue, as the Linux program's style draws it.
    bool FocusShows(const Expected::TButton& button) const;

private:
    const TXSession* fScreen;
    QPoint fOrigin;
    double fScale;
};
