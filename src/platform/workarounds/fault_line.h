// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// What the program says when Qt's X platform ends it while it opens the
// window system, and how a write to a server that has gone is kept from
// ending it without a word. Why, and until when: fault_line.cpp.

// From here on, a crash says so, in a line that begins with `program`, the
// program's name; to be called as the window system is opened. The process
// then ends by the same signal as it would have: the signal's handling is
// put back as it was first.
void SayWhenQtCrashes(const QByteArray& program);

// The signals' handling as it was before.
void StopSayingWhenQtCrashes();

// For the whole run, a write to a connection whose far end has gone fails,
// instead of raising SIGPIPE, and Qt says that its connection broke and
// ends the program.
void LetWritesToABrokenConnectionFail();
