// SPDX-License-Identifier: MIT
#include "fault_line.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX

#include <array>
#include <cstddef>

#include <signal.h>
#include <unistd.h>

namespace {

constexpr std::array cSignals{SIGSEGV, SIGBUS};
std::array<struct sigaction, cSignals.size()> gPrevious{};

void Say(int signal)
{
    static constexpr char cLine[] = "KTW305: cannot open the window system: Qt ended abruptly while it opened it\n";
    // Only what is safe in a signal's handler.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, cLine, sizeof cLine - 1);
    for (std::size_t i = 0; i < cSignals.size(); ++i) {
        if (cSignals[i] == signal)
            sigaction(signal, &gPrevious[i], nullptr);
    }
    // Blocked until this returns, then handled as it was.
    raise(signal);
}

} // namespace

void SayWhenQtCrashes()
{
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
void SayWhenQtCrashes() {}
void StopSayingWhenQtCrashes() {}
void LetWritesToABrokenConnectionFail() {}

#endif
