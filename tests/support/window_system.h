// SPDX-License-Identifier: MIT
#pragma once

// The desktop that a test drives the program on from outside, as the cases
// see it: what differs between X (the Linux program, or the Windows one
// under Wine; with a window manager or without) and Wayland. Every desktop
// here shows on an X server of the test's own: the cases read its screen,
// and its synthetic input reaches the program. What differs is how the
// program is started on it, how its window is found, what can be known of
// its message boxes and of the keyboard, and how its window is closed.
//
// A case starts the program through TLaunchedProgram (launched_program.h),
// which asks the desktop for all of that, and then works with the board on
// the screen (TShownBoard, shown_board.h) and the keyboard (TKeyboard,
// keyboard.h). A desktop serves one program at a time.

#include "x_session.h"

#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>

#include <optional>

struct TLaunch;
class TShownBoard;

class TWindowSystem {
public:
    TWindowSystem() = default;
    virtual ~TWindowSystem() = default;
    TWindowSystem(const TWindowSystem&) = delete;
    TWindowSystem& operator=(const TWindowSystem&) = delete;

    // Starts the desktop; false, with the reason, if it does not start.
    virtual bool Start(QString* why) = 0;

    // The X server whose screen shows the program and whose synthetic
    // input reaches it.
    virtual const TXSession& Screen() const = 0;

    // The environment the program starts in, made from `base` (the test's
    // own, or what the case gives) as a session of this desktop starts a
    // program. `handedOver`, where the desktop hands the program a
    // connection of its own (Wayland's WAYLAND_SOCKET), is that descriptor,
    // for the caller to close once the program has started; -1 if none.
    // None, with the reason, if the desktop cannot give one.
    virtual std::optional<QProcessEnvironment>
    Environment(QProcessEnvironment base, const TLaunch& how, int* handedOver, QString* why) = 0;
    // Where the program, once started, writes what it says (standard
    // error): a file of the desktop's own, where it reads from it what the
    // program asks of it; empty where the program's output is its own.
    virtual QString OutputFile(const TLaunch& how) const = 0;

    // How many screen pixels a pixel of the window takes: as the launch asks
    // (QT_SCALE_FACTOR on X), or as the desktop's output is.
    virtual double Scale(const TLaunch& how) const = 0;
    // Looks once for the program's main window; where the top-left corner
    // of its client area is on the screen, none while it is not found,
    // with what is missing in `why`.
    virtual std::optional<QPoint> FindWindow(double scale, QString* why) = 0;
    // After the program has gone: forgets its windows, and waits until
    // they have left the screen, where the desktop takes them away later.
    virtual void Forget() = 0;

    // How many message boxes of the program (titled Expected::cTitle) are
    // open.
    virtual std::size_t OpenBoxes() = 0;
    // Where the one open box is on the screen with its frame or its
    // decoration: what it hides of the main window. `before`: the screen
    // as it was before the box opened, which tells where a box stands on a
    // desktop that does not tell its clients; `board`: where the main
    // window is. Empty if no box can be told apart.
    virtual QRect BoxArea(const TScreenArea& before, const TShownBoard& board) = 0;
    // The part of that area that shows the box's own contents, its text
    // and its icon.
    virtual QRect BoxContents(const QRect& area) const = 0;

    // Which of the program's windows the keyboard is meant for.
    enum class TWindow { Main, Box };
    // Whether the keyboard is with that window (the one box); true where
    // no one outside the program can tell.
    virtual bool HasKeyboard(TWindow window) = 0;
    // Brings the keyboard to the main window as a person does, with the
    // pointer off it.
    virtual void GiveKeyboard(const TShownBoard& board) = 0;

    // Asks the main window to close, as the close button of its frame or
    // its title bar does; false, with the reason, if it cannot.
    virtual bool Close(const TShownBoard& board, QString* why) = 0;

    // Whether a person can put the program's box where they like here, and
    // minimise the main window and bring it back; false, with the reason,
    // where not.
    virtual bool MovesAndMinimises(QString* whyNot) const = 0;
    // Moves the one open box by `offset`, as a person drags it by its frame.
    virtual void MoveBox(QPoint offset) = 0;
    // Minimises the main window, as a person does by its frame's button,
    // and brings it back, as a person does from the task bar.
    virtual void Minimise() = 0;
    virtual void Restore() = 0;
};
