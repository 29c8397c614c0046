// SPDX-License-Identifier: MIT
// How long the program takes to end on Wayland: starts a compositor,
// weston, on an X server of its own, as the Wayland test does
// (wayland_window_system.h), and RUNS times starts the program on it,
// brings the keyboard's focus to Quit with Tab, presses Space and times the
// program from the key's release to its process's end. A program still
// running 10 s after Quit has hung. Prints one line of JSON.
//
//   ktw305_wayland_end PROGRAM RUNS

#include "expected.h"
#include "keyboard.h"
#include "launched_program.h"
#include "wayland_window_system.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int cHang = 10000; // ms

// One run: the time from Quit to the end in ms, cHang if it did not end,
// or nothing, with the reason, if the program never got as far as Quit.
std::optional<double> OneEnd(const TProgramUnderTest& underTest, TWaylandWindowSystem& desktop, QString* why)
{
    TLaunchedProgram program(desktop);
    // What the program writes is kept, for the reason it never got to Quit,
    // and not written to a protocol log of the compositor's, which would
    // slow its end.
    TLaunch how;
    how.KeepOutput = true;
    const auto notAsFarAsQuit = [&]() -> std::optional<double> {
        *why += QStringLiteral("; the program wrote: ") + QString::fromLocal8Bit(program.OutputSoFar());
        return std::nullopt;
    };
    if (!program.Launch(why, underTest, how))
        return notAsFarAsQuit();
    const TKeyboard keyboard(desktop, program);
    if (!keyboard.TabTo(Expected::cButtons.front(), Expected::cQuit, why))
        return notAsFarAsQuit();
    if (!keyboard.Hold("space")) {
        *why = QStringLiteral("the keyboard has no space bar");
        return notAsFarAsQuit();
    }
    QElapsedTimer sinceQuit;
    const bool released = keyboard.Release("space");
    sinceQuit.start();
    if (!released) {
        *why = QStringLiteral("the space bar was never let go");
        return notAsFarAsQuit();
    }
    if (!program.Process().waitForFinished(cHang))
        return cHang;
    return double(sinceQuit.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: ktw305_wayland_end PROGRAM RUNS\n");
        return 2;
    }
    TProgramUnderTest program;
    program.Path = arguments[1];
    // The compositor on the X server that bench/run.py started.
    TWaylandWindowSystem desktop({.Scale = 1, .OnDisplay = true});
    QString error;
    if (!desktop.Start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    std::vector<double> ends;
    int hung = 0;
    for (int run = 0; run < arguments[2].toInt(); ++run) {
        const std::optional<double> end = OneEnd(program, desktop, &error);
        if (!end) {
            std::fprintf(stderr, "run %d: the program never had the focus on Quit: %s\n", run + 1, qPrintable(error));
            return 1;
        }
        if (*end >= cHang)
            ++hung;
        else
            ends.push_back(*end);
    }
    std::sort(ends.begin(), ends.end());
    const double median = ends.empty() ? 0 : ends[ends.size() / 2];
    const double worst = ends.empty() ? 0 : ends.back();
    std::printf("{\"runs\": %d, \"hung\": %d, \"median_ms\": %.1f, \"worst_ms\": %.1f}\n", int(ends.size()) + hung,
                hung, median, worst);
    return 0;
}
