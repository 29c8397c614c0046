// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Whether the program has a display to open its window on, asked before
// the application object is made: Qt, finding none, aborts with advice to
// reinstall. Empty when a display answers, or when the window system is
// one that needs none; otherwise one line that says which display could not
// be opened, for the program to print before it ends with status 1.
//
// On Linux it asks the libraries that Qt's platforms use, as they would:
// libwayland for the Wayland display of WAYLAND_DISPLAY and XDG_RUNTIME_DIR,
// then libxcb for the X display of DISPLAY, cookie and all. A connection
// handed over in WAYLAND_SOCKET is left untouched, for Qt. QT_QPA_PLATFORM,
// when set, narrows them to the platforms it names; without it Wayland is
// asked only where the session has it.
std::string DisplayProblem();
