// SPDX-License-Identifier: MIT
#include "keyboard.h"

#include "expected.h"
#include "launched_program.h"
#include "window_system.h"

#include <QtTest>

#include <cstddef>

// Sends keys through the desktop's screen and moves the focus between buttons by counting or
// watching Tabs. TabTo watches the board through FocusShown where the focus shows, and otherwise
// only counts key presses. The desktop is held by reference and must outlive this object.
TKeyboard::TKeyboard(TWindowSystem& desktop, const TLaunchedProgram& program)
    : fDesktop(desktop)
    , fBoard(program.Board())
    , fFocusShows(!program.Program().Windows)
{
}

bool TKeyboard::Press(const char* key) const
{
    return fDesktop.Screen().Press(key);
}

bool TKeyboard::Hold(const char* key) const
{
    return fDesktop.Screen().Hold(key);
}

bool TKeyboard::Release(const char* key) const
{
    return fDesktop.Screen().Release(key);
}

bool TKeyboard::WaitUntilWith(TWindowSystem::TWindow window) const
{
    return QTest::qWaitFor([&] { return fDesktop.HasKeyboard(window); }, 20000);
}

int TKeyboard::FocusShown() const
{
    // The index is the button's place in the tab order, the same numbering as TabsTo, so TabTo can
    // compare the two directly.
    for (std::size_t i = 0; i < Expected::cButtons.size(); ++i)
        if (fBoard.FocusShows(Expected::cButtons[i]))
            return int(i);
    return -1;
}

bool TKeyboard::TabTo(const Expected::TButton& from, const Expected::TButton& to, QString* why) const
{
    const int buttons = int(Expected::cButtons.size());
    const int target = Expected::TabsTo(to);
    int at = Expected::TabsTo(from);
    if (!fFocusShows) {
        // Nothing confirms these presses, so the window must already have the keyboard. From
        // Button2 (2) to Button1 (0) takes two Tabs, 2 to 3 to 0.
        for (; at != target; at = (at + 1) % buttons)
            if (!Press("Tab")) {
                *why = QStringLiteral("the keyboard has no Tab key");
                return false;
            }
        return true;
    }
    while (at != target) {
        const int next = (at + 1) % buttons;
        bool moved = false;
        // Each step gets up to six presses, with a wait of up to 5 seconds after each.
        for (int tab = 0; tab < 6 && !moved; ++tab) {
            if (!Press("Tab")) {
                *why = QStringLiteral("the keyboard has no Tab key");
                return false;
            }
            moved = QTest::qWaitFor([&] { return FocusShown() == next; }, 5000);
            // A focus still on `at`, or not shown, allows another press; on another button, a
            // further Tab would start from the wrong place.
            if (const int shown = FocusShown(); !moved && shown >= 0 && shown != at) {
                *why = QStringLiteral("Tab on %1 brought the focus to %2, not to %3")
                           .arg(QLatin1String(Expected::cButtons[std::size_t(at)].Name),
                                QLatin1String(Expected::cButtons[std::size_t(shown)].Name),
                                QLatin1String(Expected::cButtons[std::size_t(next)].Name));
                return false;
            }
        }
        if (!moved) {
            *why = QStringLiteral("Tab never brought the focus to ")
                + QLatin1String(Expected::cButtons[std::size_t(next)].Name);
            return false;
        }
        at = next;
    }
    return true;
}
