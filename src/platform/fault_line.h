// SPDX-License-Identifier: MIT
#pragma once

// Qt 6.4's X platform, whose server goes while it sets up the connection,
// reads replies that never came and crashes (QXcbConnection::
// initializeScreens, QXcbScreen::setMonitor) without a word: that is Qt's
// to mend. Meanwhile the program says in a line that Qt ended so while it
// opened the window system, and the process then ends by the same signal
// as it would have: the signal's handling is put back as it was first.

// From here on, a crash or a broken connection says so; to be called as
// the window system is opened.
void SayWhenQtCrashes();

// The signals' handling as it was before.
void StopSayingWhenQtCrashes();

// A write to a connection whose far end has gone raises SIGPIPE, which ends
// a process without a word, and Qt's X platform may write to its server
// after the server has gone and before its reader has seen it go. For the
// whole run the program ignores the signal: the write fails instead, and Qt
// says that its connection broke and ends the program.
void LetWritesToABrokenConnectionFail();
