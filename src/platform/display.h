// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Whether the program has a display to open its window on, asked before
// the application object is made: Qt, finding none, aborts with advice to
// reinstall. Empty when a display answers, or when the window system is
// one that needs none; otherwise one line that says which display could not
// be opened, for the program to print before it ends with status 1.
//
// The displays are those of the environment: WAYLAND_DISPLAY, whose socket
// must answer, then DISPLAY, whose X server must; QT_QPA_PLATFORM, when
// set, narrows them to the platforms it names.
std::string DisplayProblem();
