// SPDX-License-Identifier: MIT
#pragma once

// The cases that drive the program from outside the same way on every
// desktop, X and Wayland: each test of a desktop derives from this class,
// gives it the desktop, adds what only that desktop tells through the
// hooks below, and adds cases of its own. QtTest runs the cases here as
// the derived test's own.

#include "launched_program.h"
#include "window_system.h"
#include "x_session.h"

#include <QObject>
#include <QRect>

#include <memory>

class TOutsideCases : public QObject {
    Q_OBJECT

public:
    explicit TOutsideCases(std::unique_ptr<TWindowSystem> desktop);

protected:
    // What the desktop alone tells of the main window at start: its title,
    // what it belongs to, its size. QtTest's checks; the case stops where
    // one fails.
    virtual void CheckWindowAtStart() = 0;
    // What the desktop alone tells of the message box just opened, at
    // `area` on the screen: where it stands, which window it belongs to.
    virtual void CheckBoxAtOpen(const QRect& area) = 0;

    // Starts the program built here, or the one KTW305_PROGRAM names.
    bool Launch(QString* why, const TLaunch& how = {});
    // Starts the program whose every tick fails, built here, or the one
    // KTW305_FAILING_TICK_PROGRAM names: Start Timer opens its error box,
    // whatever the buttons come to do.
    bool LaunchFailingTick(QString* why);
    // Where the one message box that has just opened stands on the screen
    // (see TWindowSystem::BoxArea), once it can be told apart from
    // `windowBefore`, the main window as it was before; empty if no one box
    // opened, or it cannot be told apart.
    QRect OpenedBox(const TScreenArea& windowBefore);

    std::unique_ptr<TWindowSystem> fDesktop;
    const TProgramUnderTest fUnderTest;
    const TProgramUnderTest fFailingTick;
    TLaunchedProgram fProgram;

private slots:
    void initTestCase();
    void cleanup();

    void windowAndBoardAtStart();
    void animationShowsAColourARevolutionAfterChoosingIt();
    void eachRunChoosesColoursOfItsOwn();
    void placeholderShowsItsBoxAndRedraws_data();
    void placeholderShowsItsBoxAndRedraws();
    void errorBoxIsModalAndStopsTheRing();
    void boxStaysWhereItWasMoved();
    void keyboardAloneOpensAndClosesBoxes();
    void keyboardAloneGoesRoundTheButtonsAndStartsTheRing();
    void endsWithStatusZero_data();
    void endsWithStatusZero();
};
