// SPDX-License-Identifier: MIT
#pragma once

// The program as a case starts it from outside, on a desktop
// (window_system.h): which program, how it is started, its window and its
// start board on the screen, and its end.
//
//   TLaunchedProgram program(desktop);
//   QVERIFY2(program.Launch(&why, cProgram), qPrintable(why));
//   program.Board().Click(...);
//   ...
//   program.End(); // in cleanup(): ends it if it runs, and forgets it

#include "shown_board.h"
#include "wait_for.h"
#include "window_system.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A program to run: the one built beside the test, or the one that the
// environment names instead, started by itself or through a launcher.
struct TProgramUnderTest {
    QString Path = {};
    QString Launcher = {}; // empty: the program is started itself
    bool Windows = false;

    // The program that `variable` names, else `builtHere`; through the
    // launcher that KTW305_LAUNCHER names (wine), if any.
    static TProgramUnderTest Named(const char* variable, const QString& builtHere);
    // Where it was looked for, for a message.
    QString Said() const;
};

// How a case starts the program.
struct TLaunch {
    // QT_SCALE_FACTOR, on X: how many screen pixels a pixel of the window
    // takes. On Wayland the compositor's output scales the window.
    double Scale = 1;
    // What the program writes is kept, for OutputSoFar(), instead of being
    // passed on; it is then no protocol log of the desktop's.
    bool KeepOutput = false;
    // On Wayland: the connection handed over in WAYLAND_SOCKET, as a
    // session's compositor may start a program, instead of the display's
    // name.
    bool HandedOver = false;
    // The environment started from instead of the test's own.
    std::optional<QProcessEnvironment> Environment = {};
    // Then, over what the desktop sets: variables set ("NAME=value") or
    // removed ("NAME").
    QStringList Changes = {};
    // The shell's redirections to start the program with, through
    // /bin/sh: "<&-" closes standard input.
    QString Redirections = {};
};

// `base` with `changes` made to it: variables set ("NAME=value") or
// removed ("NAME"), in order.
QProcessEnvironment ChangedEnvironment(QProcessEnvironment base, const QStringList& changes);

class TLaunchedProgram {
public:
    explicit TLaunchedProgram(TWindowSystem& desktop)
        : fDesktop(desktop)
    {
    }
    ~TLaunchedProgram() { End(); }
    TLaunchedProgram(const TLaunchedProgram&) = delete;
    TLaunchedProgram& operator=(const TLaunchedProgram&) = delete;

    // Starts the program and waits until its window shows the start board;
    // false, with the reason, if it does not. At once false where the
    // program of an earlier case never showed its start board (see
    // TFirstLaunchFailure).
    bool Launch(QString* why, const TProgramUnderTest& program, const TLaunch& how = {});
    // Ends the program if it runs, and forgets it and its windows.
    void End();

    // The program's process, while it is launched.
    QProcess& Process() { return *fProcess; }
    // Waits until it has ended by itself; whether it did, with status 0.
    bool EndedWithStatusZero(QString* why, int milliseconds = 20000);
    // What it has written so far, where the launch kept it.
    QByteArray OutputSoFar();
    // Makes the end that a reader thread of Qt's Wayland platform can
    // hang at come at every end, not at one in some twenty-five: the
    // program's threads on one processor, its readers (see
    // src/platform/workarounds/wayland_threads.cpp) at the least priority,
    // so that a reader woken in the event loop's last turn runs only once
    // the main thread waits. Nothing where the program has no such readers.
    void RunWaylandReadersLast();
    // Its board on the screen, once it shows.
    const TShownBoard& Board() const { return *fBoard; }
    const TProgramUnderTest& Program() const { return fProgram; }

private:
    bool StartAndWaitForTheBoard(QString* why, const TProgramUnderTest& program, const TLaunch& how);

    TWindowSystem& fDesktop;
    TFirstLaunchFailure fLaunchFailure;
    TProgramUnderTest fProgram;
    std::unique_ptr<QProcess> fProcess;
    std::optional<TShownBoard> fBoard;
};
