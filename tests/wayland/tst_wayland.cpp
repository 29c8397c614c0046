// SPDX-License-Identifier: MIT
// KTW305 from outside on a Wayland desktop: the built program as a client
// of weston, which the test starts on an X server of its own. Input goes in
// through that X server and reaches the program through weston; what the
// program shows is read from the X server's screen, wherever weston put the
// window, and what it asked of weston from its protocol log.

#include "board_on_screen.h"
#include "expected.h"
#include "protocol_log.h"
#include "wait_for.h"
#include "wayland_session.h"
#include "x_session.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <memory>
#include <optional>
#include <utility>

#include <unistd.h>

namespace {

using Expected::cCaption;
using Expected::cTitle;
using Expected::cWhite;

constexpr QPoint cByTimer = Expected::cByTimer.Geometry.center();
constexpr QPoint cQuit = Expected::cQuit.Geometry.center();
using Expected::cBesideBoard;
using Expected::cRingLEDs;

// The bounding box, on the screen, of what differs between a grab of the
// whole output and a later grab of `area`.
QRect ChangedWithin(const TScreenArea& screen, const TScreenArea& later, const QRect& area)
{
    QRect changed;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (later.At(x, y) != screen.At(area.left() + x, area.top() + y))
                changed |= QRect(area.left() + x, area.top() + y, 1, 1);
    return changed;
}

} // namespace

class TestWayland : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void windowAndBoardAtStart();
    void onlyOnX_data();
    void onlyOnX();
    void animationShowsAColourEightTicksAfterChoosingIt();
    void placeholderIsModalTransientAndRedraws_data();
    void placeholderIsModalTransientAndRedraws();
    void keyboardAlone();
    void endsWithStatusZeroAndSaysNothing_data();
    void endsWithStatusZeroAndSaysNothing();
    void sharpAtScaleTwo();
    void takesTheConnectionHandedOver();

private:
    // How the program is started: as a session starts it, with its
    // protocol log, or on a connection handed over in WAYLAND_SOCKET.
    enum class TStart { Plain, Logged, HandedOver };
    // Starts the program as a client of `wayland` and waits until the
    // start board shows on the screen; the board is then at fBoard. At
    // once false where an earlier case's program never showed its board.
    bool Launch(QString* why, TStart how = TStart::Plain);
    bool Launch(QString* why, TStart how, const TXSession& x, const TWaylandSession& wayland);
    bool StartAndFindTheBoard(QString* why, TStart how, const TXSession& x, const TWaylandSession& wayland);
    // A point of the window's client area, given unscaled, on the screen.
    QPoint OnScreen(QPoint inWindow) const;
    TScreenArea Board() const;
    TScreenArea SettledBoard(int still = 400) const;
    void ClickOn(QPoint inWindow) const;
    bool RecolourTheRing() const;
    // Whether the button, given by its centre, shows the keyboard focus: a
    // frame in the highlight's blue.
    bool FocusShows(QPoint button) const;
    // Where the close button of Qt's decoration of the main window is on
    // the screen: the dark cross at the right end of its title bar.
    std::optional<QPoint> CloseButton() const;
    // The main window's top-level, from the protocol log; none if none.
    std::optional<TToplevel> MainToplevel();

    TXSession fX;
    TWaylandSession fWayland;
    TFirstLaunchFailure fLaunchFailure;
    std::unique_ptr<QProcess> fProgram;
    std::unique_ptr<TProtocolLog> fLog;
    // A desktop of a case's own, where it needs one.
    std::unique_ptr<TXSession> fOwnX;
    std::unique_ptr<TWaylandSession> fOwnWayland;
    const TXSession* fScreen = &fX;
    QSize fOutput;
    QPoint fBoard;
    int fScale = 1;
};

void TestWayland::initTestCase()
{
    QVERIFY2(QFileInfo(QStringLiteral(KTW305_PROGRAM)).isFile(),
             "no program at " KTW305_PROGRAM ": build the target KTW305 first");
    QString error;
    QVERIFY2(fX.Start(&error), qPrintable(error));
    QVERIFY2(fWayland.Start(fX, &error), qPrintable(error));
}

void TestWayland::cleanup()
{
    if (fProgram && fProgram->state() != QProcess::NotRunning) {
        fProgram->kill();
        fProgram->waitForFinished(10000);
    }
    // The compositor takes the window away a moment after its client has
    // gone; the next program's board is not to be confused with it.
    if (fProgram)
        WaitFor([&] { return !Board::FindBoard(fScreen->Grab(0, 0, fOutput.width(), fOutput.height()), fScale); });
    fProgram.reset();
    fOwnWayland.reset();
    fOwnX.reset();
    fLog.reset();
    fScreen = &fX;
    fScale = 1;
}

bool TestWayland::Launch(QString* why, TStart how)
{
    return Launch(why, how, fX, fWayland);
}

bool TestWayland::Launch(QString* why, TStart how, const TXSession& x, const TWaylandSession& wayland)
{
    return fLaunchFailure.Launch(why, [&](QString* reason) { return StartAndFindTheBoard(reason, how, x, wayland); });
}

bool TestWayland::StartAndFindTheBoard(QString* why, TStart how, const TXSession& x, const TWaylandSession& wayland)
{
    fScreen = &x;
    fOutput = QSize(wayland.Width(), wayland.Height());
    // weston draws the pointer into what the screen shows: it waits in a
    // corner, off the board. There it is over weston's window too, where
    // the X server sends the keys.
    x.MovePointer(fOutput.width() - 2, fOutput.height() - 2);
    fProgram = std::make_unique<QProcess>();
    // As a Wayland session starts a program: no X display, and the
    // platform left to Qt.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET", "WAYLAND_DEBUG", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), wayland.RuntimeDir());
    int handedOver = -1;
    if (how == TStart::HandedOver) {
        handedOver = wayland.Connect();
        if (handedOver < 0) {
            *why = QStringLiteral("cannot connect to ") + wayland.SocketPath();
            return false;
        }
        environment.insert(QStringLiteral("WAYLAND_SOCKET"), QString::number(handedOver));
    } else {
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland.SocketName());
    }
    if (how == TStart::Logged) {
        const QString logPath = wayland.RuntimeDir() + QStringLiteral("/protocol.log");
        QFile::remove(logPath);
        environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
        fProgram->setStandardErrorFile(logPath);
        fProgram->setStandardOutputFile(QProcess::nullDevice());
        fLog = std::make_unique<TProtocolLog>(logPath);
    }
    fProgram->setProcessEnvironment(environment);
    EndWithThisProcess(*fProgram);
    fProgram->start(QStringLiteral(KTW305_PROGRAM), {});
    const bool started = fProgram->waitForStarted(10000);
    if (handedOver >= 0)
        close(handedOver); // the program has its own copy now
    if (!started) {
        *why = QStringLiteral("cannot start " KTW305_PROGRAM ": ") + fProgram->errorString();
        return false;
    }
    const auto found = [&] {
        const auto board = Board::FindBoard(x.Grab(0, 0, wayland.Width(), wayland.Height()), fScale);
        if (board)
            fBoard = *board;
        return board.has_value();
    };
    if (!WaitFor([&] { return found() || fProgram->state() == QProcess::NotRunning; }) || !found()) {
        const Expected::TLED& top = Expected::cStartBoard[0];
        *why = QStringLiteral("the board never showed on the screen: nowhere a square of the top LED's %1, "
                              "%2 x %2 pixels, with white left of it and above it")
                   .arg(Board::Hex(top.Colour))
                   .arg(Expected::cLEDSize * fScale);
        return false;
    }
    if (!WaitFor([&] { return Board::DifferenceFromStart(Board(), fScale).isEmpty(); })) {
        *why = QStringLiteral("the start board never showed whole: ") + Board::DifferenceFromStart(Board(), fScale);
        return false;
    }
    return true;
}

QPoint TestWayland::OnScreen(QPoint inWindow) const
{
    return fBoard + (inWindow - Expected::cBoardOrigin) * fScale;
}

TScreenArea TestWayland::Board() const
{
    const int size = Expected::cBoardSize * fScale;
    return fScreen->Grab(fBoard.x(), fBoard.y(), size, size);
}

TScreenArea TestWayland::SettledBoard(int still) const
{
    const int size = Expected::cBoardSize * fScale;
    return Settled(*fScreen, QRect(fBoard, QSize(size, size)), still);
}

void TestWayland::ClickOn(QPoint inWindow) const
{
    const QPoint onScreen = OnScreen(inWindow);
    fScreen->Click(onScreen.x(), onScreen.y());
}

bool TestWayland::RecolourTheRing() const
{
    const TScreenArea start = Board();
    ClickOn(cByTimer);
    const bool changed = WaitFor([&] { return Board::ChangedRingLEDs(start, Board()).size() == cRingLEDs; }, 30000);
    ClickOn(cByTimer);
    return changed;
}

bool TestWayland::FocusShows(QPoint button) const
{
    for (const Expected::TButton& candidate : Expected::cButtons) {
        if (candidate.Geometry.center() != button)
            continue;
        const TScreenArea pixels = fScreen->Grab(
            QRect(OnScreen(candidate.Geometry.topLeft()), candidate.Geometry.size() * fScale));
        for (const std::uint32_t colour : pixels.Pixels)
            if (int(colour & 0xFF) - int(colour >> 16) > 60)
                return true;
    }
    return false;
}

std::optional<QPoint> TestWayland::CloseButton() const
{
    // The title bar is the 30 pixels above the client area; the close
    // button is the last of its buttons, within the last 24 pixels.
    const QPoint clientTopRight = OnScreen(QPoint(Expected::cWindowSize.width(), 0));
    const QRect strip(clientTopRight - QPoint(24 * fScale, 30 * fScale), QSize(24 * fScale, 30 * fScale));
    const TScreenArea pixels = fScreen->Grab(strip);
    QRect cross;
    for (int y = 0; y < pixels.Height; ++y)
        for (int x = 0; x < pixels.Width; ++x)
            if (const std::uint32_t colour = pixels.At(x, y);
                (colour >> 16) < 0x60 && (colour >> 8 & 0xFF) < 0x60 && (colour & 0xFF) < 0x60)
                cross |= QRect(x, y, 1, 1);
    if (cross.isEmpty())
        return std::nullopt;
    return strip.topLeft() + cross.center();
}

std::optional<TToplevel> TestWayland::MainToplevel()
{
    fLog->Update();
    for (const TToplevel& toplevel : fLog->Toplevels())
        if (!toplevel.Destroyed && toplevel.Title == cCaption)
            return toplevel;
    return std::nullopt;
}

void TestWayland::windowAndBoardAtStart()
{
    QString why;
    QVERIFY2(Launch(&why, TStart::Logged), qPrintable(why));
    // The caption and the desktop entry that the window belongs to go to
    // the compositor as the top-level's title and app id.
    const std::optional<TToplevel> main = MainToplevel();
    QVERIFY2(main, "no top-level window titled with the caption");
    QCOMPARE(main->AppId, QStringLiteral("ktw305"));
    QCOMPARE(main->Parent, 0);
    // The least size it asks for: that of its controls, and with Qt 6.8
    // what Qt's decoration adds, as the window's geometry holds it. Qt 6.4
    // asks for the controls' size alone, which a compositor takes for the
    // window's with its decoration.
    const QSize decoration = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) ? main->Geometry - Expected::cWindowSize
                                                                     : QSize(0, 0);
    QCOMPARE(main->MinimumSize, Expected::cWindowMinimumSize + decoration);
    const QString difference = Board::DifferenceFromStart(Board());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(fX.Grab(QRect(OnScreen(cBesideBoard), QSize(1, 1))).At(0, 0) != cWhite);
}

void TestWayland::onlyOnX_data()
{
    QTest::addColumn<QString>("why");
    // A Wayland client is not told where the compositor puts its windows,
    // nor can it put them anywhere itself.
    QTest::newRow("the window's position") << QStringLiteral("the compositor places the window");
    QTest::newRow("the frame around the client area")
        << QStringLiteral("the client draws its own decoration, and knows no frame of the compositor's");
    QTest::newRow("the places a screen reader reads")
        << QStringLiteral("a screen reader's places are screen positions, which a client cannot know");
}

void TestWayland::onlyOnX()
{
    QFETCH(QString, why);
    QSKIP(qPrintable(QStringLiteral("Only on X: ") + why));
}

void TestWayland::animationShowsAColourEightTicksAfterChoosingIt()
{
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    const TScreenArea start = Board();
    QElapsedTimer sinceClick;
    ClickOn(cByTimer);
    sinceClick.start();

    // Ticks 1 to 7 redraw black LEDs in black; the eighth draws LED 0 in
    // the colour the first chose. Ticks come no faster than every 100 ms,
    // so nothing can show before 700 ms; a loaded machine only adds to that.
    const std::set<int> firstChanged = FirstRingChange(start, [&] { return Board(); });
    const qint64 firstChangeAfter = sinceClick.elapsed();
    QVERIFY2(!firstChanged.empty(), "the ring never changed");
    QVERIFY2(firstChangeAfter >= 650, qPrintable(QStringLiteral("first change after %1 ms").arg(firstChangeAfter)));
    QVERIFY2(*firstChanged.begin() == 0, "LED 0 was not the first to change");

    QTRY_VERIFY_WITH_TIMEOUT(Board::ChangedRingLEDs(start, Board()).size() == cRingLEDs, 30000);
    QString problem = Board::RingProblem(Board());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Stop Timer freezes the board.
    ClickOn(cByTimer);
    const TScreenArea stopped = SettledBoard();
    QTest::qWait(1000);
    QVERIFY(Board() == stopped);
}

void TestWayland::placeholderIsModalTransientAndRedraws_data()
{
    QTest::addColumn<QPoint>("button");
    for (const Expected::TPlaceholder& placeholder : Expected::cPlaceholders)
        QTest::newRow(placeholder.Button.Name) << placeholder.Button.Geometry.center();
}

void TestWayland::placeholderIsModalTransientAndRedraws()
{
    QFETCH(QPoint, button);
    QString why;
    QVERIFY2(Launch(&why, TStart::Logged), qPrintable(why));
    // The colours stored last are not drawn yet, and a redraw shows them.
    QVERIFY(RecolourTheRing());
    const TScreenArea before = SettledBoard();
    const TScreenArea screenBefore = fX.Grab(0, 0, fWayland.Width(), fWayland.Height());

    ClickOn(button);
    const auto boxes = [&] {
        fLog->Update();
        return fLog->Open(cTitle);
    };
    QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), std::size_t(1), 20000);
    // The box is a top-level of its own, transient for the main window.
    const std::optional<TToplevel> main = MainToplevel();
    QVERIFY(main);
    QCOMPARE(boxes().front().Parent, main->Id);

    // Where the compositor put the box: what changes on the screen, over
    // the main window's client area above its buttons. The box's edges may
    // match what lies under them, so this can come out a little small.
    const QRect client(OnScreen(QPoint(0, 0)), Expected::cWindowSize * fScale);
    const QRect watched(client.topLeft(), QSize(client.width(), Expected::cByTimer.Geometry.top()));
    QRect box;
    QTRY_VERIFY_WITH_TIMEOUT((box = ChangedWithin(screenBefore, Settled(fX, watched), watched)).width() > 100, 20000);
    // No icon beside the text: the box's own title bar, which shows the
    // window's icon in Qt's decoration, is left out.
    const int titleBar = 30;
    const QString icon = Board::IconIn(fX.Grab(box.adjusted(0, titleBar, 0, 0)));
    QVERIFY2(icon.isEmpty(), qPrintable(QStringLiteral("the box shows an icon: ") + icon));

    // The main window takes no clicks while the box is open: Start Timer
    // does not start the ring, and nothing of the board that the box leaves
    // uncovered changes.
    ClickOn(cByTimer);
    QTest::qWait(1500);
    QVERIFY(Board::SameOutside(Board(), before, box.translated(-fBoard)));

    QTRY_VERIFY_WITH_TIMEOUT(!boxes().empty() && fLog->HasKeyboard(boxes().front()), 20000);
    fX.Press(TXSession::TKey::Return);
    QTRY_VERIFY_WITH_TIMEOUT(boxes().empty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!Board::ChangedRingLEDs(before, Board()).empty(), 20000);
    const TScreenArea redrawn = SettledBoard();
    const QString problem = Board::RingProblem(redrawn);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The click made while the box was open was not kept for later.
    QTest::qWait(1000);
    QVERIFY(Board() == redrawn);
}

void TestWayland::keyboardAlone()
{
    // Return, Enter or Space presses the focused button, the placeholder
    // once Tab has brought the focus to it, and it keeps the focus when its
    // box closes; the box that opens has the keyboard and closes on the first
    // Return, Enter or Escape; the keyboard then belongs to the window
    // again. Each key is pressed once the window that should take it has
    // the keyboard, as the compositor tells the program.
    using TKey = TXSession::TKey;
    QString why;
    QVERIFY2(Launch(&why, TStart::Logged), qPrintable(why));
    const auto boxes = [&] {
        fLog->Update();
        return fLog->Open(cTitle);
    };
    const auto mainHasKeyboard = [&] {
        const std::optional<TToplevel> main = MainToplevel();
        return main && fLog->HasKeyboard(*main);
    };
    const std::pair<TKey, TKey> rounds[] = {{TKey::Return, TKey::Return},
                                            {TKey::KeypadEnter, TKey::KeypadEnter},
                                            {TKey::Space, TKey::Escape},
                                            {TKey::Return, TKey::Escape},
                                            {TKey::Space, TKey::Return}};
    const int placeholder = Expected::TabsTo(Expected::cPlaceholder.Button);
    QTRY_VERIFY_WITH_TIMEOUT(mainHasKeyboard(), 20000);
    for (int tab = 1; tab <= placeholder; ++tab) {
        fX.Press(TKey::Tab);
        QTRY_VERIFY_WITH_TIMEOUT(FocusShows(Expected::cButtons[std::size_t(tab)].Geometry.center()), 20000);
    }
    for (const auto& [opening, closing] : rounds) {
        QTRY_VERIFY_WITH_TIMEOUT(mainHasKeyboard(), 20000);
        fX.Press(opening);
        QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), std::size_t(1), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!boxes().empty() && fLog->HasKeyboard(boxes().front()), 20000);
        fX.Hold(closing);
        QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), std::size_t(0), 20000);
        fX.Release(closing);
    }

    // Tab goes on round the buttons in their tab order, to buByTimer, and
    // Space there starts the ring.
    QTRY_VERIFY_WITH_TIMEOUT(mainHasKeyboard(), 20000);
    const TScreenArea start = Board();
    const int buttons = int(Expected::cButtons.size());
    const int tabs = (Expected::TabsTo(Expected::cByTimer) - placeholder + buttons) % buttons;
    for (int tab = 1; tab <= tabs; ++tab) {
        fX.Press(TKey::Tab);
        const Expected::TButton& next = Expected::cButtons[std::size_t((placeholder + tab) % buttons)];
        QTRY_VERIFY_WITH_TIMEOUT(FocusShows(next.Geometry.center()), 20000);
    }
    fX.Press(TKey::Space);
    QTRY_VERIFY_WITH_TIMEOUT(!Board::ChangedRingLEDs(start, Board()).empty(), 30000);
    fX.Press(TKey::Space);
    const TScreenArea stopped = SettledBoard();
    QTest::qWait(1000);
    QVERIFY(Board() == stopped);
    QVERIFY(boxes().empty());
}

void TestWayland::endsWithStatusZeroAndSaysNothing_data()
{
    // How the program is told to end; whether the timer runs then; and how
    // many times in a row it is started and ended so.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("timerRunning");
    QTest::addColumn<int>("runs");
    QTest::newRow("Quit by mouse") << QStringLiteral("mouse") << false << 1;
    QTest::newRow("Quit by mouse while the timer runs") << QStringLiteral("mouse") << true << 1;
    // Quit from the keyboard once ended the event loop before Qt's Wayland
    // thread had taken up its read, and the program hung at its end.
    QTest::newRow("Quit by keyboard") << QStringLiteral("keyboard") << false << 6;
    QTest::newRow("the decoration's close button") << QStringLiteral("decoration") << false << 1;
    QTest::newRow("the decoration's close button while the timer runs") << QStringLiteral("decoration") << true << 1;
}

void TestWayland::endsWithStatusZeroAndSaysNothing()
{
    QFETCH(QString, how);
    QFETCH(bool, timerRunning);
    QFETCH(int, runs);
    for (int run = 1; run <= runs; ++run) {
        QString why;
        QVERIFY2(Launch(&why), qPrintable(QStringLiteral("run %1: ").arg(run) + why));
        if (timerRunning) {
            const TScreenArea start = Board();
            ClickOn(cByTimer);
            QTRY_VERIFY_WITH_TIMEOUT(!Board::ChangedRingLEDs(start, Board()).empty(), 30000);
        }
        if (how == QLatin1String("mouse")) {
            ClickOn(cQuit);
        } else if (how == QLatin1String("keyboard")) {
            // Tab from the first button to Quit. Nothing shows when the window has
            // the keyboard: a Tab that comes before is lost, and a person
            // presses it again, and on round the buttons until Quit shows
            // the focus.
            bool onQuit = false;
            for (int tab = 0; tab < 12 && !onQuit; ++tab) {
                fX.Press(TXSession::TKey::Tab);
                onQuit = WaitFor([&] { return FocusShows(cQuit); }, 5000);
            }
            QVERIFY2(onQuit, "Tab never brought the focus to Quit");
            fX.Press(TXSession::TKey::Space);
        } else {
            // weston has no binding that closes a window: Qt draws the
            // decoration, and its close button is clicked where it is seen.
            // Dark once the window is active and the pointer is not on it:
            // a click beside the board, which does nothing, makes sure of
            // both, wherever weston put the window and the last case left
            // the pointer.
            ClickOn(Expected::cBesideBoard);
            std::optional<QPoint> close;
            QVERIFY2(WaitFor([&] { return (close = CloseButton()).has_value(); }),
                     "no close button in the window's title bar");
            // As a person does, the pointer comes to rest on it first.
            fX.MovePointer(close->x(), close->y());
            QTest::qWait(500);
            fX.Click(close->x(), close->y());
        }
        QVERIFY2(fProgram->waitForFinished(20000),
                 qPrintable(QStringLiteral("run %1: the program did not end").arg(run)));
        QCOMPARE(fProgram->exitStatus(), QProcess::NormalExit);
        QCOMPARE(fProgram->exitCode(), 0);
        const QByteArray said = fProgram->readAllStandardOutput() + fProgram->readAllStandardError();
        QVERIFY2(said.isEmpty(), said.constData());
        cleanup();
    }
}

void TestWayland::sharpAtScaleTwo()
{
    // An output of scale 2, on a desktop of its own: the program draws at
    // twice the pixels, each board pixel a block of 2 x 2 of its colour.
    fOwnX = std::make_unique<TXSession>();
    fOwnWayland = std::make_unique<TWaylandSession>();
    QString error;
    QVERIFY2(fOwnX->Start(&error), qPrintable(error));
    QVERIFY2(fOwnWayland->Start(*fOwnX, &error, 2), qPrintable(error));
    fScale = 2;
    QString why;
    QVERIFY2(Launch(&why, TStart::Plain, *fOwnX, *fOwnWayland), qPrintable(why));
    const QString difference = Board::DifferenceFromStart(Board(), 2);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestWayland::takesTheConnectionHandedOver()
{
    // In a Wayland session whose compositor handed the program a connection
    // of its own, with no display to look up by name.
    QString why;
    QVERIFY2(Launch(&why, TStart::HandedOver), qPrintable(why));
    const QString difference = Board::DifferenceFromStart(Board());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
