// SPDX-License-Identifier: MIT
//
// Qt 6.4.2's X platform (Debian 12), whose server goes while it sets up the
// connection, reads replies that never came and crashes (QXcbConnection::
// initializeScreens, QXcbScreen::setMonitor) without a word: that is Qt's
// to mend. Meanwhile the program says in a line that Qt ended so while it
// opened the window system. A write to a connection whose far end has gone
// raises SIGPIPE, which ends a process without a word, and Qt's X platform
// may write to its server after the server has gone and before its reader
// has seen it go: the program ignores the signal, so that the write fails
// and Qt says its connection broke. Both are in place on Qt 6.8.2 (Debian
// 13) as well.
//
// tst_endtoend's endsWhenItsDisplayGoesAtStart shows when both can go: its
// X rows fail where the program ends without a word of why, and are to pass
// without them on every supported Qt. tst_window_system's
// saysWhenQtEndsAbruptly and livesThroughAWriteToABrokenConnection check
// the two here, and go with them.
#include "fault_line.h"

#include <QByteArray>
#include <QtGlobal>

#ifdef Q_OS_UNIX

#include <array>
#include <cstddef>

#include <signal.h>
#include <unistd.h>

namespace {

constexpr std::array cSignals{SIGSEGV, SIGBUS};
std::array<struct sigaction, cSignals.size()> gPrevious{};
// Made before any crash can come: the signal's handler only writes it.
QByteArray gLine;

void Say(int signal)
{
    // Only what is safe in a signal's handler.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, gLine.constData(), std::size_t(gLine.size()));
    for (std::size_t i = 0; i < cSignals.size(); ++i) {
        if (cSignals[i] == signal)
            sigaction(signal, &gPrevious[i], nullptr);
    }
    // Blocked until this returns, then handled as it was.
    raise(signal);
}

} // namespace

void SayWhenQtCrashes(const QByteArray& program)
{
    gLine = program + ": cannot open the window system: Qt ended abruptly while it opened it\n";
    struct sigaction action{};
    action.sa_handler = Say;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < cSignals.size(); ++i)
        sigaction(cSignals[i], &action, &gPrevious[i]);
}

void StopSayingWhenQtCrashes()
{
    for (std::size_t i = 0; i < cSignals.size(); ++i)
        sigaction(cSignals[i], &gPrevious[i], nullptr);
}

void LetWritesToABrokenConnectionFail()
{
    struct sigaction action{};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

#else

// Elsewhere Qt opens its window system without such crashes, and a write
// to a broken connection fails without a signal.
void SayWhenQtCrashes(const QByteArray&) {}
void StopSayingWhenQtCrashes() {}
void LetWritesToABrokenConnectionFail() {}

#endif
