// SPDX-License-Identifier: MIT
#pragma once

// The keyboard of the desktop a program runs on, as a person uses it:
// keys pressed once the window meant to take them has the keyboard, and
// Tab round the buttons, watching the focus go from one to the next where
// the program's style shows it.

#include "expected.h"
#include "launched_program.h"
#include "window_system.h"
#include "x_session.h"

#include <QString>

class TKeyboard {
public:
    // The keyboard for the program launched on `desktop`, while it runs.
    TKeyboard(TWindowSystem& desktop, const TLaunchedProgram& program);

    // Presses the key named by its X keysym name ("Return", "KP_Enter",
    // "space", ...) and lets it go at once; or one of the two. False if the
    // keyboard has no such key.
    [[nodiscard]] bool Press(const char* key) const;
    [[nodiscard]] bool Hold(const char* key) const;
    [[nodiscard]] bool Release(const char* key) const;

    // Waits until the keyboard is with the window; false if it never is.
    bool WaitUntilWith(TWindowSystem::TWindow window) const;
    // Presses Tab until the focus has gone from `from`, the button that has
    // it, round the buttons in their tab order to `to`. Where the focus
    // shows, each Tab must bring it to the next button; a Tab that leaves
    // it where it was, or nowhere, came before the window had the keyboard
    // and is pressed again. False, with the reason, if the focus went
    // elsewhere or never came.
    bool TabTo(const Expected::TButton& from, const Expected::TButton& to, QString* why) const;

private:
    // The button that shows the focus; -1 if none does.
    int FocusShown() const;

    TWindowSystem& fDesktop;
    const TShownBoard& fBoard;
    // The Linux program's style shows the focus in a colour of its own;
    // the Windows program's a dotted frame, which is not looked for.
    bool fFocusShows;
};
