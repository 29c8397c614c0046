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
#include "wayland_session.h"
#include "x_session.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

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
    void endsWhenItsDisplayGoesAtStart_data();
    void endsWhenItsDisplayGoesAtStart();
    void runsWithStandardStreamsClosed_data();
    void runsWithStandardStreamsClosed();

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
    // A desktop shows the running window under its launcher: the desktop
    // entry names the class the window gives itself.
    if (!ProgramUnderTest().Windows) {
        QFile entry(QStringLiteral(KTW305_DESKTOP_ENTRY));
        QVERIFY2(entry.open(QIODevice::ReadOnly), KTW305_DESKTOP_ENTRY);
        QString launcherClass;
        for (const QByteArray& line : entry.readAll().split('\n'))
            if (line.startsWith("StartupWMClass="))
                launcherClass = QString::fromUtf8(line.mid(int(std::strlen("StartupWMClass="))));
        QVERIFY2(fX.WindowClass(fWindow) == launcherClass,
                 qPrintable(QStringLiteral("the window's class is \"%1\", its desktop entry's StartupWMClass \"%2\"")
                                .arg(fX.WindowClass(fWindow), launcherClass)));
    }
    const auto geometry = fX.Geometry(fWindow);
    QVERIFY(geometry);
    QCOMPARE(geometry->size(), Expected::cWindowSize);
    // Under Wine the window manager sees the frame that Wine draws, whose
    // least size is Wine's to tell.
    if (!ProgramUnderTest().Windows)
        QCOMPARE(fX.MinimumSize(fWindow), std::optional(Expected::cWindowMinimumSize));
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

namespace {

// Where a display row's program is to be: ended with its line, or with
// status 1 and the words of Qt's own, its window on the row's X server or on
// its Wayland compositor, or running with no window to look for.
enum class TOutcome { Ends, EndsInQt, ShowsOnX, ShowsOnWayland, Runs };

// What a row starts for the program: nothing, an X server, or a Wayland
// compositor on an X server.
enum class TDesktop { None, X, Wayland };

// A pipe's ends, closed with the object.
struct TPipe {
    int Ends[2] = {-1, -1};
    TPipe() { QVERIFY(pipe(Ends) == 0); }
    ~TPipe()
    {
        for (const int end : Ends)
            if (end >= 0)
                close(end);
    }
    TPipe(const TPipe&) = delete;
    TPipe& operator=(const TPipe&) = delete;
};

// A descriptor that nothing in the test has open, as a launcher that has
// gone may leave in WAYLAND_SOCKET.
int ClosedDescriptor()
{
    int descriptor = 900;
    while (fcntl(descriptor, F_GETFD) != -1)
        ++descriptor;
    return descriptor;
}

// The calling environment with no display in it and the platform left to
// Qt to choose, as when started from a desktop: a case adds the displays
// it gives.
QProcessEnvironment WithoutDisplays()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DISPLAY"})
        environment.remove(QLatin1String(name));
    return environment;
}

// Whether the program has shown its start board on the compositor.
bool BoardOnWayland(const TXSession& x, const TWaylandSession& wayland)
{
    const auto board = Board::FindBoard(x.Grab(0, 0, wayland.Width(), wayland.Height()));
    return board && DifferenceFromStart(x.Grab(board->x(), board->y(), cBoardSize, cBoardSize)).isEmpty();
}

} // namespace

Q_DECLARE_METATYPE(TOutcome)
Q_DECLARE_METATYPE(TDesktop)

void TestEndToEnd::opensItsDisplayOrSaysWhichAndEnds_data()
{
    // What the row starts, and how its X server may be reached; the
    // variables to set ("NAME=value") or remove ("NAME"), and the program's
    // arguments, where "%1" stands for the X server's display number, "%2"
    // for its Xauthority file, "%3" for the compositor's socket, "%4" for
    // the compositor's runtime folder, "%5" for a connection to the
    // compositor handed over, "%6" for a descriptor that is not open and
    // "%7" for a pipe's end; where the program is to be; and when it ends,
    // what its one line names, after at most one line of a library's own
    // that holds `library`, or while its window shows, how lines that it
    // writes begin.
    QTest::addColumn<TDesktop>("desktop");
    QTest::addColumn<TXServerOptions>("serverOptions");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TOutcome>("outcome");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QString>("library");
    const QString dead = QStringLiteral(":64999");
    const TXServerOptions x;
    const TDesktop none = TDesktop::None;
    const TDesktop wayland = TDesktop::Wayland;
    const QStringList noArguments;
    QTest::newRow("no display") << none << x << QStringList() << noArguments << TOutcome::Ends
                                << QStringList{"DISPLAY", "WAYLAND_DISPLAY"} << QString();
    QTest::newRow("X display that does not answer") << none << x << QStringList{"DISPLAY=" + dead} << noArguments
                                                    << TOutcome::Ends << QStringList{dead} << QString();
    QTest::newRow("Wayland display that does not answer")
        << none << x << QStringList{"WAYLAND_DISPLAY=nonexistent"} << noArguments << TOutcome::Ends
        << QStringList{"nonexistent"} << QString();
    QTest::newRow("neither answers") << none << x << QStringList{"WAYLAND_DISPLAY=nonexistent", "DISPLAY=" + dead}
                                     << noArguments << TOutcome::Ends << QStringList{"nonexistent", dead} << QString();
    // libwayland says itself that it lacks the folder.
    QTest::newRow("Wayland display without XDG_RUNTIME_DIR")
        << none << x << QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR"} << noArguments << TOutcome::Ends
        << QStringList{"wayland-0"} << QStringLiteral("XDG_RUNTIME_DIR");
    QTest::newRow("Wayland, then X, as QT_QPA_PLATFORM asks, neither answering")
        << none << x << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "WAYLAND_DISPLAY=nonexistent", "DISPLAY=" + dead}
        << noArguments << TOutcome::Ends << QStringList{"nonexistent", dead} << QString();
    QTest::newRow("platform that does not exist")
        << TDesktop::X << x << QStringList{"QT_QPA_PLATFORM=nonexistent", "DISPLAY=:%1"} << noArguments
        << TOutcome::Ends << QStringList{"nonexistent"} << QString();
    QTest::newRow("offscreen platform") << none << x << QStringList{"QT_QPA_PLATFORM=offscreen", "DISPLAY=" + dead}
                                        << noArguments << TOutcome::Runs << QStringList() << QString();
    // libxcb writes the reason of a server that refuses the program itself.
    QTest::newRow("X server that wants a cookie the program lacks")
        << TDesktop::X << TXServerOptions{.Cookie = true} << QStringList{"DISPLAY=:%1", "XAUTHORITY=/dev/null"}
        << noArguments << TOutcome::Ends << QStringList{":%1"} << QStringLiteral("Authorization required");
    QTest::newRow("X server that wants a cookie the program has")
        << TDesktop::X << TXServerOptions{.Cookie = true} << QStringList{"DISPLAY=:%1", "XAUTHORITY=%2"} << noArguments
        << TOutcome::ShowsOnX << QStringList() << QString();
    // As a display forwarded through SSH is reached.
    QTest::newRow("X server over TCP") << TDesktop::X << TXServerOptions{.Tcp = true}
                                       << QStringList{"DISPLAY=127.0.0.1:%1"} << noArguments << TOutcome::ShowsOnX
                                       << QStringList() << QString();
    // Qt's messages while it opens the display pass on as they came.
    QTest::newRow("X server, with Qt's messages on the display shown")
        << TDesktop::X << x
        << QStringList{"DISPLAY=:%1", "QT_LOGGING_RULES=qt.qpa.*.debug=true",
                       "QT_MESSAGE_PATTERN=%{type} %{category}: %{message}"}
        << noArguments << TOutcome::ShowsOnX << QStringList{"debug qt.qpa.plugin: ", "debug qt.qpa.xcb: "} << QString();
    QTest::newRow("X server through its socket file alone")
        << TDesktop::X << TXServerOptions{.AbstractSocket = false} << QStringList{"DISPLAY=:%1"} << noArguments
        << TOutcome::ShowsOnX << QStringList() << QString();
    QTest::newRow("X screen that does not exist") << TDesktop::X << x << QStringList{"DISPLAY=:%1.1"} << noArguments
                                                  << TOutcome::Ends << QStringList{":%1.1"} << QString();
    QTest::newRow("X display on the command line that does not answer")
        << TDesktop::X << x << QStringList{"DISPLAY=:%1"} << QStringList{"-display", dead} << TOutcome::Ends
        << QStringList{dead} << QString();
    QTest::newRow("X display on the command line")
        << TDesktop::X << x << QStringList{"DISPLAY=" + dead} << QStringList{"-display", ":%1"} << TOutcome::ShowsOnX
        << QStringList() << QString();
    QTest::newRow("X alone, as QT_QPA_PLATFORM asks, with a Wayland connection handed over")
        << wayland << x << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_SOCKET=%5", "DISPLAY=" + dead} << noArguments
        << TOutcome::Ends << QStringList{dead} << QString();
    // The compositor's socket by its name in the runtime folder, and by its
    // path.
    QTest::newRow("Wayland display") << wayland << x
                                     << QStringList{"WAYLAND_DISPLAY=%3", "XDG_RUNTIME_DIR=%4", "DISPLAY=" + dead}
                                     << noArguments << TOutcome::ShowsOnWayland << QStringList() << QString();
    QTest::newRow("Wayland display by its path")
        << wayland << x << QStringList{"WAYLAND_DISPLAY=%4/%3", "DISPLAY=" + dead} << noArguments
        << TOutcome::ShowsOnWayland << QStringList() << QString();
    // A connection handed over is the one taken, even where a display is
    // named too; one that is stale ends the program, whatever the name.
    QTest::newRow("Wayland connection handed over")
        << wayland << x << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_SOCKET=%5", "WAYLAND_DISPLAY=nonexistent"}
        << noArguments << TOutcome::ShowsOnWayland << QStringList() << QString();
    for (const bool named : {false, true}) {
        const QStringList display = named ? QStringList{"WAYLAND_DISPLAY=%3", "XDG_RUNTIME_DIR=%4"} : QStringList();
        const char* const beside = named ? ", beside a Wayland display" : "";
        const auto row = [&](const char* what, const QString& value, TOutcome outcome) {
            QTest::addRow("stale WAYLAND_SOCKET: %s%s", what, beside)
                << wayland << x << (QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_SOCKET=" + value} + display)
                << noArguments << outcome << QStringList{"WAYLAND_SOCKET"} << QString();
        };
        row("a descriptor that is not open", QStringLiteral("%6"), TOutcome::Ends);
        row("not a number", QStringLiteral("abc"), TOutcome::Ends);
        // Qt 6.4 takes a pipe for a connection; writing to it fails once
        // the application object is made, and Qt ends the program itself.
        // Qt 6.8 finds out while it is made.
        row("a pipe", QStringLiteral("%7"),
            QT_VERSION < QT_VERSION_CHECK(6, 8, 0) ? TOutcome::EndsInQt : TOutcome::Ends);
    }
}

void TestEndToEnd::opensItsDisplayOrSaysWhichAndEnds()
{
    QFETCH(TDesktop, desktop);
    QFETCH(TXServerOptions, serverOptions);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(TOutcome, outcome);
    QFETCH(QStringList, named);
    QFETCH(QString, library);
    if (ProgramUnderTest().Windows)
        QSKIP("On Windows there is always a display.");
    TXSession server;
    TWaylandSession compositor;
    TPipe pipe;
    int handedOver = -1;
    QString error;
    if (desktop != TDesktop::None)
        QVERIFY2(server.Start(&error, serverOptions), qPrintable(error));
    if (desktop == TDesktop::Wayland) {
        QVERIFY2(compositor.Start(server, &error), qPrintable(error));
        handedOver = compositor.Connect();
        QVERIFY(handedOver >= 0);
    }
    const auto fill = [&](QStringList& list) {
        const QString number = server.DisplayName().mid(1);
        list.replaceInStrings(QStringLiteral("%1"), number);
        list.replaceInStrings(QStringLiteral("%2"), server.AuthorityFile());
        list.replaceInStrings(QStringLiteral("%3"), compositor.SocketName());
        list.replaceInStrings(QStringLiteral("%4"), compositor.RuntimeDir());
        list.replaceInStrings(QStringLiteral("%5"), QString::number(handedOver));
        list.replaceInStrings(QStringLiteral("%6"), QString::number(ClosedDescriptor()));
        list.replaceInStrings(QStringLiteral("%7"), QString::number(pipe.Ends[0]));
    };
    fill(environment);
    fill(arguments);
    fill(named);
    QProcessEnvironment programEnvironment = WithoutDisplays();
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
    program.start(ProgramUnderTest().Path, arguments);
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    if (handedOver >= 0)
        close(handedOver); // the program has its own copy now
    const auto ended = [&] { return program.state() == QProcess::NotRunning; };
    if (outcome != TOutcome::Ends && outcome != TOutcome::EndsInQt) {
        bool shown = false;
        if (outcome == TOutcome::ShowsOnX)
            shown = WaitFor([&] { return !server.WindowsTitled(cCaption).empty() || ended(); }) && !ended();
        else if (outcome == TOutcome::ShowsOnWayland)
            shown = WaitFor([&] { return BoardOnWayland(server, compositor) || ended(); }) && !ended();
        else
            shown = !WaitFor(ended, 3000);
        EndProcess(program);
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(shown, qPrintable(QStringLiteral("no window showed; the program said: ") + said));
        const QStringList lines = said.split('\n');
        for (const QString& beginning : std::as_const(named)) {
            QVERIFY2(std::any_of(lines.begin(), lines.end(),
                                 [&](const QString& line) { return line.startsWith(beginning); }),
                     qPrintable(QStringLiteral("no line begins \"%1\"; the program said: %2").arg(beginning, said)));
        }
        return;
    }
    QVERIFY2(program.waitForFinished(20000), "the program did not end");
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    const QString ending = program.exitStatus() == QProcess::NormalExit ? QStringLiteral("status %1")
                                                                        : QStringLiteral("signal %1");
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 1,
             qPrintable(ending.arg(program.exitCode()) + QStringLiteral("; the program said: ") + said));
    if (outcome == TOutcome::EndsInQt)
        return;
    QStringList lines = said.split('\n', Qt::SkipEmptyParts);
    if (!library.isEmpty() && lines.size() == 2 && lines.front().contains(library))
        lines.removeFirst();
    QVERIFY2(lines.size() == 1, qPrintable(said));
    QVERIFY2(lines.last().startsWith(QLatin1String("KTW305: cannot open ")), qPrintable(said));
    for (const QString& name : std::as_const(named))
        QVERIFY2(lines.last().contains(name), qPrintable(said));
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

void TestEndToEnd::endsWhenItsDisplayGoesAtStart_data()
{
    // The display that goes, and how long after the program's start.
    QTest::addColumn<TDesktop>("desktop");
    QTest::addColumn<int>("after");
    for (int after = 0; after <= 50; after += 5)
        QTest::addRow("X, after %d ms", after) << TDesktop::X << after;
    for (int after = 0; after <= 50; after += 10)
        QTest::addRow("Wayland, after %d ms", after) << TDesktop::Wayland << after;
}

void TestEndToEnd::endsWhenItsDisplayGoesAtStart()
{
    QFETCH(TDesktop, desktop);
    QFETCH(int, after);
    if (ProgramUnderTest().Windows)
        QSKIP("On Windows the display does not go.");
    TXSession server;
    TWaylandSession compositor;
    QString error;
    QVERIFY2(server.Start(&error, TXServerOptions{.NumberOfItsOwn = true}), qPrintable(error));
    QProcessEnvironment environment = WithoutDisplays();
    if (desktop == TDesktop::Wayland) {
        QVERIFY2(compositor.Start(server, &error), qPrintable(error));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), compositor.SocketName());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), compositor.RuntimeDir());
    } else {
        environment.insert(QStringLiteral("DISPLAY"), server.DisplayName());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), fRuntimeDir.path());
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    EndWithThisProcess(program);
    program.start(ProgramUnderTest().Path, {});
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    QTest::qSleep(after);
    if (desktop == TDesktop::Wayland)
        compositor.Stop();
    else
        server.Stop();
    QVERIFY2(program.waitForFinished(20000), "the program did not end");
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    if (program.exitStatus() == QProcess::CrashExit) {
        // An abort is the program's to prevent: it ends with its line
        // instead. Qt 6.4's X platform, whose server goes while it sets up
        // the connection, reads replies that never came, and crashes
        // (QXcbConnection::initializeScreens, QXcbScreen::setMonitor): that
        // is Qt's to mend, and only told.
        QVERIFY2(program.exitCode() != SIGABRT, qPrintable(QStringLiteral("aborted; it said: ") + said));
        qWarning("ended by signal %d; it said: %s", program.exitCode(), qPrintable(said));
        return;
    }
    QVERIFY2(program.exitCode() != 0, qPrintable(QStringLiteral("status 0 without its display; it said: ") + said));
}

void TestEndToEnd::runsWithStandardStreamsClosed_data()
{
    // The shell's redirections that close them.
    QTest::addColumn<QString>("closing");
    QTest::newRow("standard input") << QStringLiteral("<&-");
    QTest::newRow("standard output") << QStringLiteral(">&-");
    QTest::newRow("standard error") << QStringLiteral("2>&-");
    QTest::newRow("all three") << QStringLiteral("<&- >&- 2>&-");
}

void TestEndToEnd::runsWithStandardStreamsClosed()
{
    // Started so, a program's first connection would take the descriptor
    // of standard error, and the first warning would go into it: without
    // XDG_RUNTIME_DIR, Qt warns as the program starts.
    QFETCH(QString, closing);
    if (ProgramUnderTest().Windows)
        QSKIP("A Windows program has no standard streams of this kind.");
    TXSession server;
    QString error;
    QVERIFY2(server.Start(&error), qPrintable(error));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_SESSION_TYPE", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("DISPLAY"), server.DisplayName());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(environment);
    EndWithThisProcess(program);
    program.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + closing, ProgramUnderTest().Path});
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    QVERIFY2(WaitFor([&] { return !server.WindowsTitled(cCaption).empty() || program.state() == QProcess::NotRunning; })
                 && program.state() == QProcess::Running,
             "no window showed");
    const auto geometry = server.Geometry(server.WindowsTitled(cCaption).front());
    QVERIFY(geometry);
    // Once the board shows, the buttons take clicks.
    const QRect board(geometry->topLeft() + Expected::cBoardOrigin, QSize(cBoardSize, cBoardSize));
    QVERIFY2(WaitFor([&] { return DifferenceFromStart(server.Grab(board)).isEmpty(); }), "the board never showed");
    const QPoint quit = geometry->topLeft() + cQuit;
    server.Click(quit.x(), quit.y());
    QVERIFY2(program.waitForFinished(20000), "Quit did not end the program");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
