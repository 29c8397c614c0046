// SPDX-License-Identifier: MIT
#include "outside_cases.h"

#include "board_on_screen.h"
#include "board_words.h"
#include "expected.h"
#include "keyboard.h"
#include "launched_program.h"
#include "wait_for.h"
#include "window_system.h"
#include "x_session.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QtTest>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <set>
#include <utility>

namespace {

using Expected::cByTimer;
using Expected::cQuit;
using Expected::cRingLEDs;
using Expected::cTickPeriod;

// The first colour shows at the eighth tick after Start Timer: the ticks
// draw the ring's LEDs in turn, each in the colour it has, and the one
// chosen for LED 0 at the first tick is drawn when the turn comes round to
// it, a revolution later.
constexpr int cTicksToFirstColour = int(cRingLEDs);

// The least time from Start Timer's click to the first colour that is no
// fault, in milliseconds; a loaded machine only adds to it. The Linux
// program's timer never fires early: half a tick short of the eighth tells
// it from the seventh. Under Wine ticks have come early, the first colour
// once after 607 ms instead of 800: the time of five ticks leaves room for
// that and still tells the eighth tick from the first few.
int FirstColourNotBefore(const TProgramUnderTest& program)
{
    return program.Windows ? 5 * cTickPeriod : cTicksToFirstColour * cTickPeriod - cTickPeriod / 2;
}

// Ten ticks' time: long enough for a running ring to show a change.
constexpr int cTenTicks = 10 * cTickPeriod;

} // namespace

Q_DECLARE_METATYPE(Expected::TButton)

TOutsideCases::TOutsideCases(std::unique_ptr<TWindowSystem> desktop)
    : fDesktop(std::move(desktop))
    , fUnderTest(TProgramUnderTest::Named("KTW305_PROGRAM", QStringLiteral(KTW305_PROGRAM)))
    , fFailingTick(TProgramUnderTest::Named("KTW305_FAILING_TICK_PROGRAM", QStringLiteral(KTW305_FAILING_TICK_PROGRAM)))
    , fProgram(*fDesktop)
{
}

bool TOutsideCases::Launch(QString* why, const TLaunch& how)
{
    return fProgram.Launch(why, fUnderTest, how);
}

bool TOutsideCases::LaunchFailingTick(QString* why)
{
    return fProgram.Launch(why, fFailingTick);
}

QRect TOutsideCases::OpenedBox(const TScreenArea& windowBefore)
{
    if (!QTest::qWaitFor([&] { return fDesktop->OpenBoxes() == 1; }, 20000))
        return {};
    QRect box;
    if (!QTest::qWaitFor([&] { return !(box = fDesktop->BoxArea(windowBefore, fProgram.Board())).isEmpty(); }, 20000))
        return {};
    return box;
}

void TOutsideCases::initTestCase()
{
    QVERIFY2(QFileInfo(fUnderTest.Path).isFile(),
             qPrintable(QStringLiteral("no program at %1: build the target KTW305, or name one in KTW305_PROGRAM")
                            .arg(fUnderTest.Path)));
    QVERIFY2(QFileInfo(fFailingTick.Path).isFile(),
             qPrintable(QStringLiteral("no program at %1: build the target KTW305FailingTick, or name one in "
                                       "KTW305_FAILING_TICK_PROGRAM")
                            .arg(fFailingTick.Path)));
    QString why;
    QVERIFY2(fDesktop->Start(&why), qPrintable(why));
}

void TOutsideCases::cleanup()
{
    fProgram.End();
}

void TOutsideCases::windowAndBoardAtStart()
{
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    CheckWindowAtStart();
    if (QTest::currentTestFailed())
        return;
    const QString difference = fProgram.Board().DifferenceFromStart();
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY2(fProgram.Board().Pixel(Expected::cBesideBoard) != Expected::cWhite,
             "beside the board the window shows the board's white, not its own background");
}

void TOutsideCases::animationShowsAColourARevolutionAfterChoosingIt()
{
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    const TShownBoard& board = fProgram.Board();
    const TScreenArea start = board.Grab();
    QElapsedTimer sinceClick;
    board.Click(cByTimer);
    sinceClick.start();

    // The ticks of the first revolution draw the ring's black LEDs in black
    // again; the one back at the top draws the top LED in the colour that
    // the first tick chose.
    const std::set<int> firstChanged = FirstRingChange(start, [&] { return board.Grab(); });
    const qint64 firstChangeAfter = sinceClick.elapsed();
    QVERIFY2(!firstChanged.empty(), "the ring never changed");
    const int notBefore = FirstColourNotBefore(fProgram.Program());
    QVERIFY2(firstChangeAfter >= notBefore,
             qPrintable(
                 QStringLiteral("first change after %1 ms, not %2 ms or later").arg(firstChangeAfter).arg(notBefore)));
    const int top = Expected::RingLED(0);
    QVERIFY2(firstChanged.count(top) == 1,
             qPrintable(QStringLiteral("%1 was not the first to change, but [%2]")
                            .arg(Board::LEDName(top), Board::LEDNames(firstChanged))));

    // After some revolutions every ring LED has a colour of its own.
    QTRY_COMPARE_WITH_TIMEOUT(Board::ChangedRingLEDs(start, board.Grab()).size(), cRingLEDs, 30000);
    QString problem = Board::RingProblem(board.Grab());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Stop Timer freezes the board.
    board.Click(cByTimer);
    const TScreenArea stopped = board.Settled();
    QTest::qWait(cTenTicks);
    const TScreenArea later = board.Grab();
    QVERIFY2(later == stopped,
             qPrintable(QStringLiteral("the stopped board changed; of the ring: [%1]")
                            .arg(Board::LEDNames(Board::ChangedRingLEDs(stopped, later)))));
    problem = Board::RingProblem(stopped);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TOutsideCases::eachRunChoosesColoursOfItsOwn()
{
    // The generator is seeded from the clock, so two runs choose different
    // colours; that two chose the same is a chance of one in 255^3.
    std::array<std::uint32_t, 2> firstColours{};
    const Expected::TLED& top = Expected::StartLED(Expected::RingLED(0));
    for (std::uint32_t& colour : firstColours) {
        QString why;
        QVERIFY2(Launch(&why), qPrintable(why));
        const TShownBoard& board = fProgram.Board();
        board.Click(cByTimer);
        QTRY_VERIFY_WITH_TIMEOUT(board.LEDColour(top.Corner) != top.Colour, 30000);
        colour = board.LEDColour(top.Corner);
        fProgram.End();
    }
    QVERIFY2(firstColours[0] != firstColours[1],
             qPrintable(QStringLiteral("both runs first showed %1").arg(Board::Hex(firstColours[0]))));
}

void TOutsideCases::placeholderShowsItsBoxAndRedraws_data()
{
    QTest::addColumn<Expected::TButton>("button");
    for (const Expected::TPlaceholder& placeholder : Expected::cPlaceholders)
        QTest::newRow(placeholder.Button.Name) << placeholder.Button;
}

void TOutsideCases::placeholderShowsItsBoxAndRedraws()
{
    // A placeholder's box is a plain one, with no icon; once it is
    // answered, the board is drawn again from its model.
    if (std::empty(Expected::cPlaceholders))
        QSKIP("No button is a placeholder.");
    QFETCH(Expected::TButton, button);
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    const TShownBoard& board = fProgram.Board();
    // The colours stored last are not drawn yet, and a redraw shows them.
    const QString notRecoloured = board.Recolour();
    QVERIFY2(notRecoloured.isEmpty(), qPrintable(notRecoloured));
    const TScreenArea before = board.Settled();
    const TScreenArea windowBefore = fDesktop->Screen().Grab(board.WindowArea());

    board.Click(button);
    const QRect box = OpenedBox(windowBefore);
    QVERIFY2(!box.isEmpty(), "no one box opened that can be told apart on the screen");
    const QString icon = Board::IconIn(Settled(fDesktop->Screen(), fDesktop->BoxContents(box)));
    QVERIFY2(icon.isEmpty(), qPrintable(QStringLiteral("the box shows an icon: ") + icon));

    const TKeyboard keyboard(*fDesktop, fProgram);
    QVERIFY(keyboard.WaitUntilWith(TWindowSystem::TWindow::Box));
    QVERIFY(keyboard.Press("Return"));
    QTRY_COMPARE_WITH_TIMEOUT(fDesktop->OpenBoxes(), std::size_t(0), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(board.RingChangedSince(before), 20000);
    const QString problem = Board::RingProblem(board.Settled());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TOutsideCases::errorBoxIsModalAndStopsTheRing()
{
    // The first tick of the program whose every tick fails opens its error
    // box, a critical one, over the main window, and stops the ring: the
    // board stays as it started, and Start Timer's caption comes back.
    QString why;
    QVERIFY2(LaunchFailingTick(&why), qPrintable(why));
    const TShownBoard& board = fProgram.Board();
    const TScreenArea before = board.Grab();
    const TScreenArea windowBefore = fDesktop->Screen().Grab(board.WindowArea());

    board.Click(cByTimer);
    const QRect box = OpenedBox(windowBefore);
    QVERIFY2(!box.isEmpty(), "no one box opened that can be told apart on the screen");
    CheckBoxAtOpen(box);
    if (QTest::currentTestFailed())
        return;
    // Under Wine the box shows a blank page where Windows shows its
    // critical icon: there the icon tells nothing of the box.
    if (!fProgram.Program().Windows)
        QVERIFY2(Board::CriticalIconIn(Settled(fDesktop->Screen(), fDesktop->BoxContents(box))),
                 "the error box shows no critical icon");

    // The main window takes no clicks while the box is open: Start Timer
    // does not start the ring again, which would fail and open another
    // box, and nothing of the board that the box leaves uncovered changes.
    board.Click(cByTimer);
    QTest::qWait(cTenTicks + cTenTicks / 2);
    QCOMPARE(fDesktop->OpenBoxes(), std::size_t(1));
    QVERIFY(Board::SameOutside(board.Grab(), before, box.translated(-board.OnScreen(Expected::cBoardOrigin))));

    const TKeyboard keyboard(*fDesktop, fProgram);
    QVERIFY(keyboard.WaitUntilWith(TWindowSystem::TWindow::Box));
    QVERIFY(keyboard.Press("Return"));
    QTRY_COMPARE_WITH_TIMEOUT(fDesktop->OpenBoxes(), std::size_t(0), 20000);
    // The click made while the box was open was not kept for later, and
    // the ring stands still.
    QTest::qWait(cTenTicks);
    QCOMPARE(fDesktop->OpenBoxes(), std::size_t(0));
    const QString difference = board.DifferenceFromStart();
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // The caption is Start Timer again: a click starts the timer, and the
    // next tick opens the box again.
    board.Click(cByTimer);
    QTRY_COMPARE_WITH_TIMEOUT(fDesktop->OpenBoxes(), std::size_t(1), 20000);
}

void TOutsideCases::boxStaysWhereItWasMoved()
{
    // A box is centred over the window when it opens, and only then: one
    // that the user has moved aside stays where it was put while the
    // window is minimised and brought back.
    QString why;
    if (!fDesktop->MovesAndMinimises(&why))
        QSKIP(qPrintable(why));
    QVERIFY2(LaunchFailingTick(&why), qPrintable(why));
    const TShownBoard& board = fProgram.Board();
    const TScreenArea windowBefore = fDesktop->Screen().Grab(board.WindowArea());
    board.Click(cByTimer);
    const QRect opened = OpenedBox(windowBefore);
    QVERIFY2(!opened.isEmpty(), "no one box opened that can be told apart on the screen");

    fDesktop->MoveBox(QPoint(150, 100));
    QRect moved;
    QVERIFY2(
        QTest::qWaitFor([&] { return (moved = fDesktop->BoxArea(windowBefore, board)).topLeft() != opened.topLeft(); },
                        cWaitLimit),
        "the box did not move");
    fDesktop->Minimise();
    QTRY_COMPARE_WITH_TIMEOUT(fDesktop->OpenBoxes(), std::size_t(0), 20000);
    fDesktop->Restore();
    QTRY_COMPARE_WITH_TIMEOUT(fDesktop->OpenBoxes(), std::size_t(1), 20000);
    // A box that jumps back asks to as it shows again, before it paints,
    // and the window manager has moved it by the time it is seen painted;
    // ten ticks more leave a loaded machine time.
    Settled(fDesktop->Screen(), fDesktop->BoxContents(moved));
    QTest::qWait(cTenTicks);
    const QRect now = fDesktop->BoxArea(windowBefore, board);
    const auto said = [](const QRect& area) { return QStringLiteral("(%1, %2)").arg(area.x()).arg(area.y()); };
    QVERIFY2(now == moved,
             qPrintable(QStringLiteral("the box moved aside to %1 is at %2 once the window is back, "
                                       "where it opened at %3")
                            .arg(said(moved), said(now), said(opened))));
}

void TOutsideCases::keyboardAloneOpensAndClosesBoxes()
{
    // Return, Enter or Space presses the focused button, Start Timer once
    // Tab has brought the focus to it, and it keeps the focus when the box
    // that the failing tick opens closes; the box has the keyboard and
    // closes on the first Return, Enter or Escape; the keyboard then
    // belongs to the window again, even with no window manager and the
    // pointer elsewhere. Each key is pressed once the window that should
    // take it has the keyboard, as a person sees the box before answering
    // it.
    QString why;
    QVERIFY2(LaunchFailingTick(&why), qPrintable(why));
    const TKeyboard keyboard(*fDesktop, fProgram);
    fDesktop->GiveKeyboard(fProgram.Board());
    // Each round's key that opens the box, on Start Timer, and the key that
    // answers it, by their X keysym names.
    const std::pair<const char*, const char*> rounds[] = {
        {"Return", "Return"}, {"Return", "Return"}, {"KP_Enter", "KP_Enter"},
        {"space", "Escape"},  {"Return", "Escape"}, {"space", "Return"},
    };
    QVERIFY(keyboard.WaitUntilWith(TWindowSystem::TWindow::Main));
    QVERIFY2(keyboard.TabTo(Expected::cButtons.front(), cByTimer, &why), qPrintable(why));
    for (const auto& [opening, closing] : rounds) {
        QVERIFY(keyboard.WaitUntilWith(TWindowSystem::TWindow::Main));
        QVERIFY2(keyboard.Press(opening), opening);
        QTRY_COMPARE_WITH_TIMEOUT(fDesktop->OpenBoxes(), std::size_t(1), 20000);
        QVERIFY(keyboard.WaitUntilWith(TWindowSystem::TWindow::Box));
        // As a person answers: the box closes while the key is down, and
        // the key's release goes wherever the keyboard has gone by then.
        QVERIFY2(keyboard.Hold(closing), closing);
        QTRY_COMPARE_WITH_TIMEOUT(fDesktop->OpenBoxes(), std::size_t(0), 20000);
        QVERIFY2(keyboard.Release(closing), closing);
    }
}

void TOutsideCases::keyboardAloneGoesRoundTheButtonsAndStartsTheRing()
{
    // Tab takes the focus round the buttons in their tab order, to Start
    // Timer, and Space there starts the ring and stops it.
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    const TShownBoard& board = fProgram.Board();
    const TKeyboard keyboard(*fDesktop, fProgram);
    fDesktop->GiveKeyboard(board);
    QVERIFY(keyboard.WaitUntilWith(TWindowSystem::TWindow::Main));
    const TScreenArea start = board.Grab();
    QVERIFY2(keyboard.TabTo(Expected::cButtons.front(), cByTimer, &why), qPrintable(why));
    QVERIFY(keyboard.Press("space"));
    QTRY_VERIFY_WITH_TIMEOUT(board.RingChangedSince(start), 30000);
    QVERIFY(keyboard.Press("space"));
    const TScreenArea stopped = board.Settled();
    QTest::qWait(cTenTicks);
    const TScreenArea later = board.Grab();
    QVERIFY2(later == stopped,
             qPrintable(QStringLiteral("the stopped board changed; of the ring: [%1]")
                            .arg(Board::LEDNames(Board::ChangedRingLEDs(stopped, later)))));
    QCOMPARE(fDesktop->OpenBoxes(), std::size_t(0));
}

void TOutsideCases::endsWithStatusZero_data()
{
    // How the program is told to end; whether the timer runs then; and how
    // many times in a row it is started and ended so.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("timerRunning");
    QTest::addColumn<int>("runs");
    QTest::newRow("Quit") << QStringLiteral("mouse") << false << 1;
    QTest::newRow("Quit while the timer runs") << QStringLiteral("mouse") << true << 1;
    // Quit from the keyboard is where a missing wait for Qt's Wayland
    // readers hangs the program at its end (the wait and why:
    // src/platform/workarounds/wayland_threads.cpp); there the readers run
    // last, so that it hangs at the first run.
    QTest::newRow("Quit by keyboard") << QStringLiteral("keyboard") << false << 6;
    QTest::newRow("closed by the frame") << QStringLiteral("frame") << false << 1;
    QTest::newRow("closed by the frame while the timer runs") << QStringLiteral("frame") << true << 1;
}

void TOutsideCases::endsWithStatusZero()
{
    QFETCH(QString, how);
    QFETCH(bool, timerRunning);
    QFETCH(int, runs);
    for (int run = 1; run <= runs; ++run) {
        const QString inRun = runs > 1 ? QStringLiteral("run %1: ").arg(run) : QString();
        QString why;
        QVERIFY2(Launch(&why, {.KeepOutput = true}), qPrintable(inRun + why));
        const TShownBoard& board = fProgram.Board();
        if (timerRunning) {
            const TScreenArea start = board.Grab();
            board.Click(cByTimer);
            QTRY_VERIFY_WITH_TIMEOUT(board.RingChangedSince(start), 30000);
        }
        if (how == QLatin1String("mouse")) {
            board.Click(cQuit);
        } else if (how == QLatin1String("keyboard")) {
            const TKeyboard keyboard(*fDesktop, fProgram);
            fDesktop->GiveKeyboard(board);
            QVERIFY(keyboard.WaitUntilWith(TWindowSystem::TWindow::Main));
            QVERIFY2(keyboard.TabTo(Expected::cButtons.front(), cQuit, &why), qPrintable(inRun + why));
            fProgram.RunWaylandReadersLast();
            QVERIFY(keyboard.Press("space"));
        } else {
            QVERIFY2(fDesktop->Close(board, &why), qPrintable(inRun + why));
        }
        QVERIFY2(fProgram.EndedWithStatusZero(&why), qPrintable(inRun + why));
        // What Wine writes is Wine's.
        const QByteArray said = fProgram.OutputSoFar();
        if (!fProgram.Program().Windows)
            QVERIFY2(said.isEmpty(),
                     qPrintable(inRun + QStringLiteral("the program said: ") + QString::fromLocal8Bit(said)));
        fProgram.End();
    }
}
