// SPDX-License-Identifier: MIT
// How long the program takes to end on Wayland: starts a compositor,
// weston, on the X display named by DISPLAY, and RUNS times starts the
// program on it, brings the keyboard's focus to Quit with Tab, presses
// Space and times the program from the key's release to its process's
// end. A program still running 10 s after Quit has hung. Prints one line
// of JSON.
//
//   ktw305_wayland_end PROGRAM RUNS

#include "board_on_screen.h"
#include "expected.h"
#include "wait_for.h"
#include "wayland_session.h"
#include "x_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int cHang = 10000; // ms

// Where the window's point `inWindow` is on the screen, for a board found
// at `board`.
QPoint OnScreen(QPoint board, QPoint inWindow)
{
    return board + inWindow - Expected::cBoardOrigin;
}

// Whether Quit shows the keyboard's focus: the blue of its focus frame.
bool FocusOnQuit(const TXSession& x, QPoint board)
{
    const QRect quit = Expected::cQuit.Geometry;
    const TScreenArea pixels = x.Grab(QRect(OnScreen(board, quit.topLeft()), quit.size()));
    return std::any_of(pixels.Pixels.begin(), pixels.Pixels.end(),
                       [](std::uint32_t colour) { return int(colour & 0xFF) - int(colour >> 16) > 60; });
}

// One run: the time from Quit to the end in ms, cHang if it did not end,
// or nothing if the program never got as far as Quit.
std::optional<double> OneEnd(const QString& path, const TXSession& x, const TWaylandSession& wayland)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET", "QT_SCALE_FACTOR"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), wayland.RuntimeDir());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland.SocketName());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // The pointer off the window, over weston's, where the X server sends
    // the keys; and the last run's window faded out, so that its board is
    // not taken for this one's.
    x.MovePointer(wayland.Width() - 2, wayland.Height() - 2);
    if (!WaitFor([&] { return !Board::FindBoard(x.Grab(0, 0, wayland.Width(), wayland.Height())); }))
        return std::nullopt;
    program.start(path, {});
    if (!program.waitForStarted(10000))
        return std::nullopt;
    QPoint board;
    const bool shown = WaitFor([&] {
        const auto found = Board::FindBoard(x.Grab(0, 0, wayland.Width(), wayland.Height()));
        if (found)
            board = *found;
        return found
            && Board::DifferenceFromStart(x.Grab(QRect(board, QSize(Expected::cBoardSize, Expected::cBoardSize))))
                   .isEmpty();
    });
    // A Tab before the window has the keyboard is lost: pressed again,
    // round the buttons, until Quit shows the focus.
    bool onQuit = false;
    for (int tab = 0; shown && tab < 12 && !onQuit; ++tab) {
        x.Press(TXSession::TKey::Tab);
        onQuit = WaitFor([&] { return FocusOnQuit(x, board); }, 5000);
    }
    if (!onQuit) {
        std::fprintf(stderr, shown ? "Tab never brought the focus to Quit\n" : "the start board never showed\n");
        program.kill();
        program.waitForFinished(10000);
        return std::nullopt;
    }
    x.Hold(TXSession::TKey::Space);
    QElapsedTimer sinceQuit;
    x.Release(TXSession::TKey::Space);
    sinceQuit.start();
    if (!program.waitForFinished(cHang)) {
        program.kill();
        program.waitForFinished(10000);
        return cHang;
    }
    return double(sinceQuit.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: ktw305_wayland_end PROGRAM RUNS\n");
        return 2;
    }
    TXSession x;
    TWaylandSession wayland;
    QString error;
    if (!x.Attach(&error) || !wayland.Start(x, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    std::vector<double> ends;
    int hung = 0;
    for (int run = 0; run < arguments[2].toInt(); ++run) {
        const std::optional<double> end = OneEnd(arguments[1], x, wayland);
        if (!end) {
            std::fprintf(stderr, "run %d: the program never showed its board with the focus on Quit\n", run + 1);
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
