// SPDX-License-Identifier: MIT
#pragma once

// What KTW305 must show and say, written down once for the tests and the
// benchmarks. They check the program against these values and never
// against the program's own tables, so that a change to the window fails
// them. Nothing here comes from the program; colours are 0xRRGGBB.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace Expected {

constexpr std::uint32_t cWhite = 0xFFFFFF;
constexpr std::uint32_t cBlack = 0x000000;
constexpr std::uint32_t cRed = 0xFF0000;
constexpr std::uint32_t cGreen = 0x008000;

// The drawing area, and where it lies in the window's client area.
constexpr int cBoardSize = 320;
constexpr QPoint cBoardOrigin(16, 16);

// Every LED stands in a square of cLEDSize x cLEDSize pixels, placed by
// its top-left corner, and covers all of it. Its middle pixel, where a
// test reads the colour it shows, follows from the corner.
constexpr int cLEDSize = 9;
constexpr QRect LEDSquare(QPoint corner)
{
    return QRect(corner, QSize(cLEDSize, cLEDSize));
}
constexpr QPoint LEDMiddle(QPoint corner)
{
    return corner + QPoint(cLEDSize / 2, cLEDSize / 2);
}
// Whether an LED covers the pixel at `offset` from the corner of its square.
constexpr bool LEDCovers(QPoint offset)
{
    return offset.x() >= 0 && offset.y() >= 0 && offset.x() < cLEDSize && offset.y() < cLEDSize;
}
// Whether the LED whose square has that corner covers `pixel`.
constexpr bool InLED(QPoint corner, QPoint pixel)
{
    return LEDCovers(pixel - corner);
}

// How many pixels an LED covers.
constexpr int LEDPixels()
{
    int pixels = 0;
    for (int y = 0; y < cLEDSize; ++y)
        for (int x = 0; x < cLEDSize; ++x)
            pixels += LEDCovers(QPoint(x, y)) ? 1 : 0;
    return pixels;
}

struct TLED {
    QPoint Corner;
    std::uint32_t Colour;
};

// The board at start, by LED number: the ring LEDs (even) clockwise from
// the top, green at the top and black on the rest; the centre LEDs (odd)
// all red at (150, 150). The ring is not quite round.
// clang-format off
constexpr std::array<TLED, 16> cStartBoard = {{
    {{150, 15}, cGreen}, {{150, 150}, cRed},
    {{245, 50}, cBlack}, {{150, 150}, cRed},
    {{290, 150}, cBlack}, {{150, 150}, cRed},
    {{245, 255}, cBlack}, {{150, 150}, cRed},
    {{150, 285}, cBlack}, {{150, 150}, cRed},
    {{60, 255}, cBlack}, {{150, 150}, cRed},
    {{15, 150}, cBlack}, {{150, 150}, cRed},
    {{60, 50}, cBlack}, {{150, 150}, cRed},
}};
// clang-format on

// How many LEDs the board has, numbered 0 .. cLEDs - 1.
constexpr std::size_t cLEDs = cStartBoard.size();

// An LED of the board at start.
constexpr const TLED& StartLED(int led)
{
    return cStartBoard[std::size_t(led)];
}

// The ring: how many LEDs it has, and which they are, by their place
// clockwise from the top (place 0, the green one): every other LED of the
// board. The timer recolours them in that order, one a tick, and then
// begins again at the top. The other LEDs are the centre's.
constexpr std::size_t cRingLEDs = cLEDs / 2;
constexpr int RingLED(std::size_t place)
{
    return int(2 * place);
}

// The ring's LEDs, from the top clockwise.
constexpr std::array<int, cRingLEDs> RingLEDs()
{
    std::array<int, cRingLEDs> ring{};
    for (std::size_t place = 0; place < cRingLEDs; ++place)
        ring[place] = RingLED(place);
    return ring;
}
// The place of an LED in the ring; -1 for one of the centre.
constexpr int RingPlace(int led)
{
    const std::array<int, cRingLEDs> ring = RingLEDs();
    const auto found = std::find(ring.begin(), ring.end(), led);
    return found == ring.end() ? -1 : int(found - ring.begin());
}
constexpr bool IsRingLED(int led)
{
    return RingPlace(led) >= 0;
}
// The ring LED after `led`, clockwise.
constexpr int NextRingLED(int led)
{
    return RingLED((std::size_t(RingPlace(led)) + 1) % cRingLEDs);
}

// What a screen reader calls the colours of the start board.
struct TColourName {
    std::uint32_t Colour;
    const char* Name;
};

constexpr std::array<TColourName, 4> cColourNames = {{
    {cWhite, "white"},
    {cBlack, "black"},
    {cRed, "red"},
    {cGreen, "dark green"},
}};

// What a screen reader reads: the board's name, and the LEDs that can be
// seen, by their places: the ring's clockwise from the top, then the
// centre's, where LED 15 is drawn last.
inline const QString cBoardName = QStringLiteral("LED board");

struct TShownLED {
    const char* Place;
    int LED; // in cStartBoard
};

constexpr std::array<TShownLED, 9> cShownLEDs = {{
    {"top", 0},
    {"upper right", 2},
    {"right", 4},
    {"lower right", 6},
    {"bottom", 8},
    {"lower left", 10},
    {"left", 12},
    {"upper left", 14},
    {"centre", 15},
}};

// The window: where it opens, its size, the least size it asks for (its
// controls reach to (370, 392), 16 pixels from the top left, and keep as
// much at the bottom right), its caption, and the title of the
// application, which message boxes bear.
constexpr QPoint cWindowPosition(20, 20);
constexpr QSize cWindowSize(550, 443);
constexpr QSize cWindowMinimumSize(387, 409);
inline const QString cCaption = QStringLiteral("KTW305, ver 18 Jul 18 from example.org");
inline const QString cTitle = QStringLiteral("KTW305");

// A point of the client area right of the board, still inside the image's
// laid-out width: it shows the window's background, not the board's white.
constexpr QPoint cBesideBoard = cBoardOrigin + QPoint(cBoardSize + 4, 84);

struct TButton {
    const char* Name;
    QRect Geometry; // in the client area
    const char* Caption;
};

// The buttons, each with the caption it starts with; on screen they read
// buByTimer, Button1, Button2, buQuit.
constexpr TButton cByTimer = {"buByTimer", QRect(16, 368, 115, 25), "Start Timer"};
constexpr TButton cButton1 = {"Button1", QRect(136, 368, 75, 25), "Button1"};
constexpr TButton cButton2 = {"Button2", QRect(216, 368, 75, 25), "Button2"};
constexpr TButton cQuit = {"buQuit", QRect(296, 368, 75, 25), "Quit"};

// The buttons in the order the layout creates them, which is their tab
// order too.
inline constexpr std::array cButtons = {cButton1, cQuit, cButton2, cByTimer};

// How many Tabs take the focus from the first button of the tab order,
// which has it at start, to this one.
constexpr int TabsTo(const TButton& button)
{
    for (std::size_t i = 0; i < cButtons.size(); ++i)
        if (std::string_view(cButtons[i].Name) == button.Name)
            return int(i);
    return -1;
}

// buByTimer's captions: what its next click does.
inline const QString cStartCaption = QString::fromLatin1(cByTimer.Caption);
inline const QString cStopCaption = QStringLiteral("Stop Timer");

// The placeholders: buttons that show their message, then draw the board
// again from its model. A button given work of its own leaves this list,
// which may end empty; the placeholder tests take a row from each entry.
struct TPlaceholder {
    TButton Button;
    const char* Message;
};

inline constexpr std::initializer_list<TPlaceholder> cPlaceholders = {
    {cButton1, "Button1 does nothing... yet. Revise code!"},
    {cButton2, "Button2 does nothing... yet. Revise code!"},
};

// The message when the drawing area does not take its size.
inline const QString cSizeMessage = QStringLiteral("Size of hardcoded drawing area was changed. See code.");

// The error box of a tick that failed: what went wrong (the error of the
// program whose every tick fails), then what the window did about it.
inline const QString cFailingTickError = QStringLiteral("The generator failed.");
inline const QString cTickFailedOutcome = QStringLiteral("The animation was stopped.");
inline const QString cFailingTickBoxText = cFailingTickError + QStringLiteral("\n\n") + cTickFailedOutcome;

// The timer's period, in milliseconds.
constexpr int cTickPeriod = 100;

} // namespace Expected
