// SPDX-License-Identifier: MIT
#pragma once

// Qt's Wayland platform reads the connection to the compositor with two
// threads of its own. The end of the program waits here until neither is
// still to run; see wayland_threads.cpp for why.
void AwaitWaylandReaders();
