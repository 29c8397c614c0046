// SPDX-License-Identifier: MIT
// KTW305 from outside, as a person meets it: the built program on an X
// server of the test's own, driven by synthetic mouse and keyboard input,
// judged by the window properties and the pixels that the server holds.
//
// By default it runs the Linux program built beside it. With KTW305_PROGRAM
// naming another, the Windows program KTW305.exe, it runs that one through
// the command in KTW305_LAUNCHER (wine), in the Wine prefix that the
// environment names.

#include "board_on_screen.h"
#include "expected.h"
#include "wait_for.h"
#include "x_session.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <utility>

namespace {

struct TProgramUnderTest {
    QString Launcher; // empty: the program is started itself
    QString Path;
    bool Windows = false;
};

TProgramUnderTest ProgramUnderTest()
{
    TProgramUnderTest program;
    program.Path = qEnvironmentVariable("KTW305_PROGRAM", QStringLiteral(KTW305_PROGRAM));
    program.Launcher = qEnvironmentVariable("KTW305_LAUNCHER");
    program.Windows = program.Path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
    return program;
}

// Where the program was looked for, for a message.
QString Named(const TProgramUnderTest& program)
{
    return program.Launcher.isEmpty() ? program.Path : program.Launcher + QLatin1Char(' ') + program.Path;
}

using Expected::cBlack;
using Expected::cCaption;
using Expected::cGreen;
using Expected::cRed;
using Expected::cWhite;

// Where things are, relative to the window's client area.
constexpr int cBoardLeft = Expected::cBoardOrigin.x();
constexpr int cBoardTop = Expected::cBoardOrigin.y();
constexpr int cBoardSize = Expected::cBoardSize;
constexpr QPoint cByTimer = Expected::cByTimer.Geometry.center();
constexpr QPoint cQuit = Expected::cQuit.Geometry.center();
using Expected::cBesideBoard;

// The ring clockwise from the top, LEDs 0, 2, ... 14: the top-left corners
// of their squares; and the square in the centre.
using Expected::cRingLEDs;
constexpr std::array<QPoint, cRingLEDs> cRing = [] {
    std::array<QPoint, cRingLEDs> ring{};
    for (std::size_t i = 0; i < ring.size(); ++i)
        ring[i] = Expected::cStartBoard[2 * i].Corner;
    return ring;
}();
constexpr QPoint cCentre = Expected::cStartBoard[1].Corner;

using Board::ChangedRingLEDs;
using Board::DifferenceFromStart;
using Board::Hex;
using Board::IconIn;
using Board::RingProblem;
using Board::SameOutside;

} // namespace

Q_DECLARE_METATYPE(TXServerOptions)

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void windowAndBoardAtStart();
    void animationShowsAColourEightTicksAfterChoosingIt();
    void eachRunChoosesColoursOfItsOwn();
    void placeholderIsModalAndRedraws_data();
    void placeholderIsModalAndRedraws();
    void boardSurvivesUnmappingAndCovering();
    void keyboardAloneOpensAndClosesBoxes();
    void tickLeavesWhatAFullRepaintShows_data();
    void tickLeavesWhatAFullRepaintShows();
    void endsWithStatusZero_data();
    void endsWithStatusZero();
    void opensItsDisplayOrSaysWhichAndEnds_data();
    void opensItsDisplayOrSaysWhichAndEnds();

private:
    QProcessEnvironment ProgramEnvironment() const;
    // Starts the program, its window scaled by `scale` (QT_SCALE_FACTOR),
    // and waits for the window to show the board; at once false where an
    // earlier case's program never showed it.
    bool Launch(QString* why, double scale = 1);
    bool StartAndWaitForTheBoard(QString* why, double scale);
    // A point of the window's client area, given unscaled, on the screen.
    QPoint OnScreen(QPointF inWindow) const;
    // The board at scale 1.
    TScreenArea Board() const;
    // The board at any scale, with a pixel more on every side.
    QRect ScaledBoardArea() const;
    // The screen pixel at the middle of the LED square whose corner is given,
    // at any scale.
    QRect LEDMiddleOnScreen(QPoint corner) const;
    void ClickOn(QPoint inWindow) const;
    // Starts the animation, waits until every ring LED has changed, and
    // stops it; false if the ring never changed all through.
    bool RecolourTheRing() const;
    // The board once it has stood still for `still` milliseconds.
    TScreenArea SettledBoard(int still = 400) const;

    TXSession fX;
    TFirstLaunchFailure fLaunchFailure;
    QTemporaryDir fRuntimeDir;
    std::unique_ptr<QProcess> fProgram;
    Window fWindow = 0;
    QPoint fOrigin;
    double fScale = 1;
    bool fManaged = false; // under a window manager
};

void TestEndToEnd::initTestCase()
{
    QString error;
    QVERIFY2(fX.Start(&error), qPrintable(error));
    // KTW305_WINDOW_MANAGER names a window manager to run the cases under,
    // as on a desktop; without it there is none.
    const QString windowManager = qEnvironmentVariable("KTW305_WINDOW_MANAGER");
    if (!windowManager.isEmpty()) {
        QVERIFY2(fX.StartWindowManager(windowManager, &error), qPrintable(error));
        fManaged = true;
    }
    QVERIFY(fRuntimeDir.isValid());
    const TProgramUnderTest program = ProgramUnderTest();
    QVERIFY2(QFileInfo(program.Path).isFile(),
             qPrintable(QStringLiteral("no program at %1: build the target KTW305, or name one in KTW305_PROGRAM")
                            .arg(program.Path)));
    if (program.Windows && !program.Launcher.isEmpty()) {
        // Wine's desktop process serves every program of a prefix while it
        // runs, on the display it started on: it starts here, on this one.
        QProcess boot;
        boot.setProcessEnvironment(ProgramEnvironment());
        boot.start(program.Launcher, {QStringLiteral("wineboot"), QStringLiteral("--init")});
        QVERIFY2(boot.waitForFinished(120000) && boot.exitCode() == 0, "wineboot --init failed");
    }
}

void TestEndToEnd::cleanupTestCase()
{
    fX.Stop();
}

void TestEndToEnd::cleanup()
{
    if (fProgram && fProgram->state() != QProcess::NotRunning) {
        fProgram->kill();
        fProgram->waitForFinished(10000);
    }
    fProgram.reset();
    fWindow = 0;
}

QProcessEnvironment TestEndToEnd::ProgramEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), fX.DisplayName());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), fRuntimeDir.path());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    // Wine hands a Windows program no QT_* variable, but WINEQT_* as QT_*.
    const QString scaleFactor = ProgramUnderTest().Windows ? QStringLiteral("WINEQT_SCALE_FACTOR")
                                                           : QStringLiteral("QT_SCALE_FACTOR");
    if (fScale == 1)
        environment.remove(scaleFactor);
    else
        environment.insert(scaleFactor, QString::number(fScale));
    return environment;
}

bool TestEndToEnd::Launch(QString* why, double scale)
{
    return fLaunchFailure.Launch(why, [&](QString* reason) { return StartAndWaitForTheBoard(reason, scale); });
}

bool TestEndToEnd::StartAndWaitForTheBoard(QString* why, double scale)
{
    fProgram = std::make_unique<QProcess>();
    fScale = scale;
    fProgram->setProcessEnvironment(ProgramEnvironment());
    fProgram->setProcessChannelMode(QProcess::ForwardedChannels);
    EndWithThisProcess(*fProgram);
    const TProgramUnderTest program = ProgramUnderTest();
    if (program.Launcher.isEmpty())
        fProgram->start(program.Path, {});
    else
        fProgram->start(program.Launcher, {program.Path});
    if (!fProgram->waitForStarted(10000)) {
        *why = QStringLiteral("cannot start %1: %2").arg(Named(program), fProgram->errorString());
        return false;
    }
    if (!WaitFor([&] { return fX.WindowsTitled(cCaption).size() == 1; })) {
        *why = QStringLiteral("no window titled \"%1\"").arg(cCaption);
        return false;
    }
    fWindow = fX.WindowsTitled(cCaption).front();
    const auto geometry = fX.Geometry(fWindow);
    if (!geometry) {
        *why = QStringLiteral("the window went away");
        return false;
    }
    fOrigin = geometry->topLeft();
    if (scale != 1) {
        // Scaled, the board's pixels are Qt's to place; the centres of the
        // top and the centre LEDs are enough to tell that it is drawn.
        if (!WaitFor([&] {
                return fX.Grab(LEDMiddleOnScreen(cRing[0])).At(0, 0) == cGreen
                    && fX.Grab(LEDMiddleOnScreen(cCentre)).At(0, 0) == cRed;
            })) {
            *why = QStringLiteral("the scaled start board never showed");
            return false;
        }
        return true;
    }
    if (!WaitFor([&] { return DifferenceFromStart(Board()).isEmpty(); })) {
        *why = QStringLiteral("the start board never showed: ") + DifferenceFromStart(Board());
        return false;
    }
    return true;
}

QPoint TestEndToEnd::OnScreen(QPointF inWindow) const
{
    return fOrigin + (inWindow * fScale).toPoint();
}

TScreenArea TestEndToEnd::Board() const
{
    return fX.Grab(fOrigin.x() + cBoardLeft, fOrigin.y() + cBoardTop, cBoardSize, cBoardSize);
}

QRect TestEndToEnd::ScaledBoardArea() const
{
    const QPoint topLeft = OnScreen(QPointF(cBoardLeft, cBoardTop)) - QPoint(1, 1);
    const QPoint bottomRight = OnScreen(QPointF(cBoardLeft, cBoardTop) + QPointF(cBoardSize, cBoardSize));
    return QRect(topLeft, bottomRight + QPoint(1, 1));
}

QRect TestEndToEnd::LEDMiddleOnScreen(QPoint corner) const
{
    // The screen pixel that holds the centre of the LED's middle pixel.
    const QPointF centre = (QPointF(Expected::cBoardOrigin + Expected::LEDMiddle(corner)) + QPointF(0.5, 0.5)) * fScale;
    return QRect(fOrigin + QPoint(int(std::floor(centre.x())), int(std::floor(centre.y()))), QSize(1, 1));
}

void TestEndToEnd::ClickOn(QPoint inWindow) const
{
    const QPoint onScreen = OnScreen(inWindow);
    fX.Click(onScreen.x(), onScreen.y());
}

bool TestEndToEnd::RecolourTheRing() const
{
    const TScreenArea start = Board();
    ClickOn(cByTimer);
    const bool changed = WaitFor([&] { return ChangedRingLEDs(start, Board()).size() == cRing.size(); }, 30000);
    ClickOn(cByTimer);
    return changed;
}

TScreenArea TestEndToEnd::SettledBoard(int still) const
{
    return Settled(fX, QRect(fOrigin + Expected::cBoardOrigin, QSize(cBoardSize, cBoardSize)), still);
}

void TestEndToEnd::windowAndBoardAtStart()
{
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    QCOMPARE(fX.Title(fWindow), cCaption);
    QCOMPARE(fX.LegacyTitle(fWindow), cCaption);
    const auto geometry = fX.Geometry(fWindow);
    QVERIFY(geometry);
    QCOMPARE(geometry->size(), Expected::cWindowSize);
    if (!ProgramUnderTest().Windows && !fManaged) {
        QCOMPARE(geometry->topLeft(), Expected::cWindowPosition);
    } else {
        // On Windows a window's Left and Top are those of its outer frame,
        // so the frame's corner is at (20, 20), and the client area lies
        // inside the frame's left border and under its caption; so it is
        // under a window manager on X. Under Wine with no window manager
        // nothing draws that frame, but the client area stands where it
        // would: at (20, 43) with Wine 8 and (20, 50) with Wine 10, whose
        // frames have no side border there and captions of 23 and 30
        // pixels; on Windows 10 it is at about (28, 51).
        const int border = geometry->left() - Expected::cWindowPosition.x();
        const int caption = geometry->top() - Expected::cWindowPosition.y();
        QVERIFY2(border >= 0 && border <= 10 && caption >= 18 && caption <= 45,
                 qPrintable(QStringLiteral("client area at (%1, %2)").arg(geometry->left()).arg(geometry->top())));
    }
    const QString difference = DifferenceFromStart(Board());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(fX.Grab(QRect(OnScreen(cBesideBoard), QSize(1, 1))).At(0, 0) != cWhite);
}

void TestEndToEnd::animationShowsAColourEightTicksAfterChoosingIt()
{
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    const TScreenArea start = Board();
    QElapsedTimer sinceClick;
    ClickOn(cByTimer);
    sinceClick.start();

    // Ticks 1 to 7 redraw black LEDs in black; the eighth draws LED 0 in
    // the colour the first chose, 700 ms after the click; a loaded machine
    // only adds to that. Under Wine ticks have come early, the first change
    // once after 607 ms; the bound leaves room for that and still tells the
    // eighth tick from the first few.
    const std::set<int> firstChanged = FirstRingChange(start, [&] { return Board(); });
    const qint64 firstChangeAfter = sinceClick.elapsed();
    QVERIFY2(!firstChanged.empty(), "the ring never changed");
    QVERIFY2(firstChangeAfter >= 500, qPrintable(QStringLiteral("first change after %1 ms").arg(firstChangeAfter)));
    QVERIFY2(*firstChanged.begin() == 0, "LED 0 was not the first to change");

    // After some revolutions every ring LED has a colour of its own.
    QTRY_VERIFY_WITH_TIMEOUT(ChangedRingLEDs(start, Board()).size() == cRing.size(), 30000);
    QString problem = RingProblem(Board());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Stop Timer freezes the board.
    ClickOn(cByTimer);
    const TScreenArea stopped = SettledBoard();
    QTest::qWait(1000);
    QVERIFY(Board() == stopped);
    problem = RingProblem(stopped);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestEndToEnd::eachRunChoosesColoursOfItsOwn()
{
    // The generator is seeded from the clock, so two runs choose different
    // colours; that two chose the same is a chance of one in 255^3.
    std::array<std::uint32_t, 2> firstColours{};
    for (std::uint32_t& colour : firstColours) {
        QString why;
        QVERIFY2(Launch(&why), qPrintable(why));
        const QRect top = LEDMiddleOnScreen(cRing[0]);
        ClickOn(cByTimer);
        QTRY_VERIFY_WITH_TIMEOUT(fX.Grab(top).At(0, 0) != cGreen, 30000);
        colour = fX.Grab(top).At(0, 0);
        cleanup();
    }
    QVERIFY2(firstColours[0] != firstColours[1],
             qPrintable(QStringLiteral("both runs first showed %1").arg(Hex(firstColours[0]))));
}

void TestEndToEnd::placeholderIsModalAndRedraws_data()
{
    QTest::addColumn<QPoint>("button");
    for (const Expected::TPlaceholder& placeholder : Expected::cPlaceholders)
        QTest::newRow(placeholder.Button.Name) << placeholder.Button.Geometry.center();
}

void TestEndToEnd::placeholderIsModalAndRedraws()
{
    QFETCH(QPoint, button);
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    // The colours stored last are not drawn yet, and a redraw shows them.
    QVERIFY(RecolourTheRing());
    const TScreenArea before = SettledBoard();

    ClickOn(button);
    QTRY_VERIFY_WITH_TIMEOUT(fX.WindowsTitled(Expected::cTitle).size() == 1, 20000);
    const Window box = fX.WindowsTitled(Expected::cTitle).front();
    QVERIFY(box != fWindow);

    // The main window takes no clicks while the box is open: Start Timer
    // does not start the ring, and nothing of the board that the box leaves
    // uncovered changes.
    const auto boxArea = fX.Geometry(box);
    QVERIFY(boxArea);
    const QString icon = IconIn(Settled(fX, *boxArea));
    QVERIFY2(icon.isEmpty(), qPrintable(QStringLiteral("the box shows an icon: ") + icon));
    // No window is active without a window manager; the box is centred on
    // the main window all the same.
    const auto windowArea = fX.Geometry(fWindow);
    QVERIFY(windowArea);
    const QPoint offset = boxArea->center() - windowArea->center();
    QVERIFY2(offset.manhattanLength() <= 4,
             qPrintable(QStringLiteral("the box's centre is %1, %2 off the window's").arg(offset.x()).arg(offset.y())));
    const auto boxFrame = fX.FrameGeometry(box);
    QVERIFY(boxFrame);
    const QRect hidden = boxFrame->translated(-fOrigin - Expected::cBoardOrigin);
    ClickOn(cByTimer);
    QTest::qWait(1500);
    QVERIFY(SameOutside(Board(), before, hidden));

    fX.Press(TXSession::TKey::Return);
    QTRY_VERIFY_WITH_TIMEOUT(!fX.Viewable(box), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!ChangedRingLEDs(before, Board()).empty(), 20000);
    const TScreenArea redrawn = SettledBoard();
    const QString problem = RingProblem(redrawn);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The click made while the box was open was not kept for later.
    QTest::qWait(1000);
    QVERIFY(Board() == redrawn);
}

void TestEndToEnd::keyboardAloneOpensAndClosesBoxes()
{
    // Return, Enter or Space presses the focused button, the placeholder
    // once Tab has brought the focus to it, and it keeps the focus when its
    // box closes; the box that opens has the keyboard and closes on the first
    // Return, Enter or Escape; the keyboard then belongs to the window
    // again, even with no window manager and the pointer elsewhere. Each
    // key is pressed once the window that should take it has the keyboard,
    // as a person sees the box before answering it.
    using TKey = TXSession::TKey;
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    fX.MovePointer(1000, 700);
    fX.Focus(fWindow);
    const auto boxes = [&] { return fX.WindowsTitled(Expected::cTitle); };
    // Wine leaves the X keyboard focus on the main window and hands keys on
    // to the window that is active in Windows' own sense, which cannot be
    // seen from here; it makes a new box active as it shows it.
    const auto hasKeyboard = [&](Window window) { return ProgramUnderTest().Windows || fX.Focused() == window; };
    const std::pair<TKey, TKey> rounds[] = {{TKey::Return, TKey::Return},           {TKey::Return, TKey::Return},
                                            {TKey::KeypadEnter, TKey::KeypadEnter}, {TKey::Space, TKey::Escape},
                                            {TKey::Return, TKey::Escape},           {TKey::Space, TKey::Return}};
    QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(fWindow), 20000);
    for (int tab = 0; tab < Expected::TabsTo(Expected::cPlaceholder.Button); ++tab)
        fX.Press(TKey::Tab);
    for (const auto& [opening, closing] : rounds) {
        QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(fWindow), 20000);
        fX.Press(opening);
        QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), std::size_t(1), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(boxes().front()), 20000);
        // As a person answers: the box closes while the key is down, and
        // the key's release goes wherever the keyboard has gone by then.
        fX.Hold(closing);
        QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), std::size_t(0), 20000);
        fX.Release(closing);
    }
}

void TestEndToEnd::boardSurvivesUnmappingAndCovering()
{
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    QVERIFY(RecolourTheRing());
    const TScreenArea before = SettledBoard();

    fX.Unmap(fWindow);
    QTRY_VERIFY_WITH_TIMEOUT(!fX.Viewable(fWindow), 20000);
    QTest::qWait(300);
    fX.Map(fWindow);
    QTRY_VERIFY_WITH_TIMEOUT(fX.Viewable(fWindow), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(Board() == before, 20000);

    const Window cover = fX.CreateCover(fOrigin.x(), fOrigin.y(), 400, 400);
    QTRY_VERIFY_WITH_TIMEOUT(Board().At(160, 160) == cBlack, 20000);
    fX.Destroy(cover);
    QTRY_VERIFY_WITH_TIMEOUT(Board() == before, 20000);
}

void TestEndToEnd::tickLeavesWhatAFullRepaintShows_data()
{
    QTest::addColumn<double>("scale");
    // Whole ratios, where a tick repaints its square alone, and fractional
    // ones, where a tick's repaint and a whole one could disagree at the
    // edges of a square.
    for (const double scale : {1.0, 1.1, 1.25, 1.5, 2.0, 2.25})
        QTest::addRow("scale %g", scale) << scale;
}

void TestEndToEnd::tickLeavesWhatAFullRepaintShows()
{
    // A tick repaints only its LED's square. Where the screen's pixels do
    // not fall on the board's, that small repaint must still leave every
    // pixel as a repaint of the whole window would.
    //
    // The whole window is repainted by growing it from outside. Wine 10,
    // unlike Wine 8, takes no such change for a window until a window
    // manager has taken it; under Wine the case runs under one.
    if (ProgramUnderTest().Windows && !fManaged)
        QSKIP("Under Wine a window that no window manager has taken does not grow from outside.");
    QFETCH(double, scale);
    QString why;
    QVERIFY2(Launch(&why, scale), qPrintable(why));
    const QRect board = ScaledBoardArea();

    // Until every ring LED has been drawn once over its start colour.
    std::array<std::uint32_t, cRingLEDs> startColours{};
    for (std::size_t i = 0; i < cRing.size(); ++i)
        startColours[i] = fX.Grab(LEDMiddleOnScreen(cRing[i])).At(0, 0);
    const auto allRedrawn = [&] {
        for (std::size_t i = 0; i < cRing.size(); ++i)
            if (fX.Grab(LEDMiddleOnScreen(cRing[i])).At(0, 0) == startColours[i])
                return false;
        return true;
    };
    ClickOn(cByTimer);
    QTRY_VERIFY_WITH_TIMEOUT(allRedrawn(), 30000);
    ClickOn(cByTimer);
    const TScreenArea ticked = Settled(fX, board);

    // A window that grows is repainted whole; the strip it grows by shows
    // when that repaint has reached the screen.
    const auto geometry = fX.Geometry(fWindow);
    QVERIFY(geometry);
    const QRect background(OnScreen(cBesideBoard), QSize(1, 1));
    const QRect strip(fOrigin + QPoint(geometry->width() + 4, cBesideBoard.y()), QSize(1, 1));
    fX.Resize(fWindow, geometry->width() + 8, geometry->height());
    QTRY_VERIFY_WITH_TIMEOUT(fX.Grab(strip).At(0, 0) == fX.Grab(background).At(0, 0), 20000);
    const TScreenArea repainted = Settled(fX, board);

    int differing = 0;
    QString first;
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            if (ticked.At(x, y) != repainted.At(x, y)) {
                if (differing++ == 0)
                    first = QStringLiteral("first at (%1, %2): %3 after the ticks, %4 repainted")
                                .arg(x)
                                .arg(y)
                                .arg(Hex(ticked.At(x, y)), Hex(repainted.At(x, y)));
            }
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ, ").arg(differing) + first));
}

void TestEndToEnd::endsWithStatusZero_data()
{
    QTest::addColumn<bool>("timerRunning");
    QTest::addColumn<bool>("byFrame");
    QTest::newRow("Quit") << false << false;
    QTest::newRow("Quit while the timer runs") << true << false;
    QTest::newRow("closed by the frame") << false << true;
    QTest::newRow("closed by the frame while the timer runs") << true << true;
}

void TestEndToEnd::endsWithStatusZero()
{
    QFETCH(bool, timerRunning);
    QFETCH(bool, byFrame);
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    if (timerRunning) {
        const TScreenArea start = Board();
        ClickOn(cByTimer);
        QTRY_VERIFY_WITH_TIMEOUT(!ChangedRingLEDs(start, Board()).empty(), 30000);
    }
    // The frame's close button: the window manager sends WM_DELETE_WINDOW.
    // Under Wine the frame is the window manager's too, and Wine turns
    // that message into the close command of Windows' own frame.
    if (byFrame)
        fX.SendDeleteWindow(fWindow);
    else
        ClickOn(cQuit);
    QVERIFY2(fProgram->waitForFinished(20000), "the program did not end");
    QCOMPARE(fProgram->exitStatus(), QProcess::NormalExit);
    QCOMPARE(fProgram->exitCode(), 0);
}

void TestEndToEnd::opensItsDisplayOrSaysWhichAndEnds_data()
{
    // Whether the row starts an X server of its own, and how; the variables
    // to set ("NAME=value") or remove ("NAME"), where "%1" stands for that
    // server's display number and "%2" for its Xauthority file; and whether
    // the window must show on that server, or else the program's one line
    // name each of `named`, after at most one line of the server's that
    // holds `refusal`.
    QTest::addColumn<bool>("ownServer");
    QTest::addColumn<TXServerOptions>("serverOptions");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("shows");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QString>("refusal");
    const QString dead = QStringLiteral(":64999");
    QTest::newRow("no display") << false << TXServerOptions() << QStringList() << false
                                << QStringList{"DISPLAY", "WAYLAND_DISPLAY"} << QString();
    QTest::newRow("X display that does not answer")
        << false << TXServerOptions() << QStringList{"DISPLAY=" + dead} << false << QStringList{dead} << QString();
    QTest::newRow("Wayland display that does not answer")
        << false << TXServerOptions() << QStringList{"WAYLAND_DISPLAY=nonexistent"} << false
        << QStringList{"nonexistent"} << QString();
    QTest::newRow("neither answers") << false << TXServerOptions()
                                     << QStringList{"WAYLAND_DISPLAY=nonexistent", "DISPLAY=" + dead} << false
                                     << QStringList{"nonexistent", dead} << QString();
    QTest::newRow("Wayland display without XDG_RUNTIME_DIR")
        << false << TXServerOptions() << QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR"} << false
        << QStringList{"wayland-0"} << QString();
    QTest::newRow("X server that wants a cookie the program lacks")
        << true << TXServerOptions{.Cookie = true} << QStringList{"DISPLAY=:%1", "XAUTHORITY=/dev/null"} << false
        << QStringList{":%1"} << QStringLiteral("Authorization required");
    QTest::newRow("X server that wants a cookie the program has")
        << true << TXServerOptions{.Cookie = true} << QStringList{"DISPLAY=:%1", "XAUTHORITY=%2"} << true
        << QStringList() << QString();
    // As a display forwarded through SSH is reached.
    QTest::newRow("X server over TCP") << true << TXServerOptions{.Tcp = true} << QStringList{"DISPLAY=127.0.0.1:%1"}
                                       << true << QStringList() << QString();
    QTest::newRow("X server through its socket file alone")
        << true << TXServerOptions{.AbstractSocket = false} << QStringList{"DISPLAY=:%1"} << true << QStringList()
        << QString();
}

void TestEndToEnd::opensItsDisplayOrSaysWhichAndEnds()
{
    QFETCH(bool, ownServer);
    QFETCH(TXServerOptions, serverOptions);
    QFETCH(QStringList, environment);
    QFETCH(bool, shows);
    QFETCH(QStringList, named);
    QFETCH(QString, refusal);
    if (ProgramUnderTest().Windows)
        QSKIP("On Windows there is always a display.");
    TXSession server;
    if (ownServer) {
        QString error;
        QVERIFY2(server.Start(&error, serverOptions), qPrintable(error));
        const QString number = server.DisplayName().mid(1);
        environment.replaceInStrings(QStringLiteral("%1"), number);
        environment.replaceInStrings(QStringLiteral("%2"), server.AuthorityFile());
        named.replaceInStrings(QStringLiteral("%1"), number);
    }
    QProcessEnvironment programEnvironment = QProcessEnvironment::systemEnvironment();
    // Left to choose its platform itself, as when started from a desktop,
    // with no display but those the row gives.
    for (const char* name : {"QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DISPLAY"})
        programEnvironment.remove(QLatin1String(name));
    programEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), fRuntimeDir.path());
    for (const QString& entry : std::as_const(environment)) {
        const qsizetype equals = entry.indexOf('=');
        if (equals < 0)
            programEnvironment.remove(entry);
        else
            programEnvironment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    QProcess program;
    program.setProcessEnvironment(programEnvironment);
    EndWithThisProcess(program);
    program.start(ProgramUnderTest().Path, {});
    if (shows) {
        const bool shown = WaitFor(
            [&] { return !server.WindowsTitled(cCaption).empty() || program.state() == QProcess::NotRunning; });
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(shown && program.state() != QProcess::NotRunning,
                 qPrintable(QStringLiteral("no window showed; the program said: ") + said));
        program.kill();
        program.waitForFinished(10000);
        return;
    }
    QVERIFY2(program.waitForFinished(20000), "the program did not end");
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    const QString ending = program.exitStatus() == QProcess::NormalExit ? QStringLiteral("status %1")
                                                                        : QStringLiteral("signal %1");
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 1,
             qPrintable(ending.arg(program.exitCode()) + QStringLiteral("; the program said: ") + said));
    QStringList lines = said.split('\n', Qt::SkipEmptyParts);
    // libxcb writes the reason of a server that refuses the program itself.
    if (!refusal.isEmpty() && lines.size() == 2 && lines.front().contains(refusal))
        lines.removeFirst();
    QVERIFY2(lines.size() == 1, qPrintable(said));
    QVERIFY2(lines.last().startsWith(QLatin1String("KTW305: ")), qPrintable(said));
    for (const QString& name : std::as_const(named))
        QVERIFY2(lines.last().contains(name), qPrintable(said));
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
