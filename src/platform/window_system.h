// SPDX-License-Identifier: MIT
#pragma once

// Qt opens the window system while the application object is made, and
// when it cannot, it aborts, with a core dump and advice to reinstall. The
// program watches that step: meanwhile Qt's messages are held back; if Qt
// gives up, the program says in one line which display it could not open,
// with Qt's reason where that helps, and ends with status 1. If Qt opens
// it, the messages held back go on as they came, and Qt's own handling of
// messages is back.

// Begins the watch, with the program's arguments: to be called just before
// the application object is made, which takes argc back from it. On Unix it
// first opens standard input, output and error on /dev/null where they are
// closed, so that no connection or file that Qt opens takes their place.
int& WatchWindowSystemOpening(int& argc, char** argv);

// Ends the watch, once the application object is made.
void WindowSystemOpened();
