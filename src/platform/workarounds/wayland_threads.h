// SPDX-License-Identifier: MIT
#pragma once

// Waits, at the program's end on Wayland, until neither of Qt's two threads
// that read the connection to the compositor is still to run: why, and
// until when, wayland_threads.cpp says.
void AwaitWaylandReaders();
