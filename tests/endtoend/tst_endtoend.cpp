// SPDX-License-Identifier: MIT
// KTW305 from outside, as a person meets it: the built program on an X
// server of the test's own, driven by synthetic mouse and keyboard input,
// judged by the window properties and the pixels that the server holds.
// The cases of outside_cases.h, which run on Wayland too, and those of X
// alone.
//
// By default it runs the Linux program built beside it. With KTW305_PROGRAM
// naming another, the Windows program KTW305.exe, it runs that one through
// the command in KTW305_LAUNCHER (wine), in the Wine prefix that the
// environment names; with KTW305_WINDOW_MANAGER naming a window manager,
// under that one, as on a desktop.

#include "board_on_screen.h"
#include "board_words.h"
#include "expected.h"
#include "launched_program.h"
#include "outside_cases.h"
#include "shown_board.h"
#include "wait_for.h"
#include "wayland_session.h"
#include "window_system.h"
#include "x_session.h"
#include "x_window_system.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Expected::cBesideBoard;
using Expected::cBlack;
using Expected::cByTimer;
using Expected::cCaption;

// The X desktop for the program that the environment names.
std::unique_ptr<TWindowSystem> XDesktop()
{
    const TProgramUnderTest program = TProgramUnderTest::Named("KTW305_PROGRAM", QStringLiteral(KTW305_PROGRAM));
    return std::make_unique<TXWindowSystem>(TXWindowSystem::FromEnvironment(program.Windows, program.Launcher));
}

} // namespace

Q_DECLARE_METATYPE(TXServerOptions)

class TestEndToEnd : public TOutsideCases {
    Q_OBJECT

public:
    TestEndToEnd()
        : TOutsideCases(XDesktop())
        , fX(static_cast<TXWindowSystem&>(*fDesktop))
    {
    }

protected:
    void CheckWindowAtStart() override;
    void CheckBoxAtOpen(const QRect& area) override;

private slots:
    void boardSurvivesUnmappingAndCovering();
    void tickLeavesWhatAFullRepaintShows_data();
    void tickLeavesWhatAFullRepaintShows();
    void opensItsDisplayOrSaysWhichAndEnds_data();
    void opensItsDisplayOrSaysWhichAndEnds();
    void refusesAStaleWaylandConnection_data();
    void refusesAStaleWaylandConnection();
    void endsWhenItsDisplayGoesAtStart_data();
    void endsWhenItsDisplayGoesAtStart();
    void runsWithStandardStreamsClosed_data();
    void runsWithStandardStreamsClosed();

private:
    TXWindowSystem& fX;
};

void TestEndToEnd::CheckWindowAtStart()
{
    const TXSession& x = fX.X();
    const Window window = fX.MainWindow();
    QCOMPARE(x.Title(window), cCaption);
    QCOMPARE(x.LegacyTitle(window), cCaption);
    // A desktop shows the running window under its launcher: the desktop
    // entry names the class the window gives itself.
    if (!fUnderTest.Windows) {
        QFile entry(QStringLiteral(KTW305_DESKTOP_ENTRY));
        QVERIFY2(entry.open(QIODevice::ReadOnly), KTW305_DESKTOP_ENTRY);
        QString launcherClass;
        for (const QByteArray& line : entry.readAll().split('\n'))
            if (line.startsWith("StartupWMClass="))
                launcherClass = QString::fromUtf8(line.mid(int(std::strlen("StartupWMClass="))));
        QVERIFY2(x.WindowClass(window) == launcherClass,
                 qPrintable(QStringLiteral("the window's class is \"%1\", its desktop entry's StartupWMClass \"%2\"")
                                .arg(x.WindowClass(window), launcherClass)));
    }
    const QRect geometry = x.Geometry(window).value_or(QRect());
    QVERIFY(geometry.isValid());
    QCOMPARE(geometry.size(), Expected::cWindowSize);
    // Under Wine the window manager sees the frame that Wine draws, whose
    // least size is Wine's to tell.
    if (!fUnderTest.Windows)
        QCOMPARE(x.MinimumSize(window), std::optional(Expected::cWindowMinimumSize));
    if (!fUnderTest.Windows && !fX.Managed()) {
        QCOMPARE(geometry.topLeft(), Expected::cWindowPosition);
    } else {
        // On Windows a window's Left and Top are those of its outer frame,
        // so the frame's corner is at (20, 20), and the client area lies
        // inside the frame's left border and under its caption; so it is
        // under a window manager on X. Under Wine with no window manager
        // nothing draws that frame, but the client area stands where it
        // would: at (20, 43) with Wine 8 and (20, 50) with Wine 10, whose
        // frames have no side border there and captions of 23 and 30
        // pixels; on Windows 10 it is at about (28, 51).
        const int border = geometry.left() - Expected::cWindowPosition.x();
        const int caption = geometry.top() - Expected::cWindowPosition.y();
        QVERIFY2(border >= 0 && border <= 10 && caption >= 18 && caption <= 45,
                 qPrintable(QStringLiteral("client area at (%1, %2)").arg(geometry.left()).arg(geometry.top())));
    }
}

void TestEndToEnd::CheckBoxAtOpen(const QRect&)
{
    // The box is a window of its own, centred on the main window: no
    // window is active without a window manager, and it is centred all the
    // same.
    const Window box = fX.Box();
    QVERIFY(box != 0 && box != fX.MainWindow());
    const QRect boxArea = fX.X().Geometry(box).value_or(QRect());
    const QRect windowArea = fX.X().Geometry(fX.MainWindow()).value_or(QRect());
    QVERIFY(boxArea.isValid() && windowArea.isValid());
    const QPoint offset = boxArea.center() - windowArea.center();
    QVERIFY2(offset.manhattanLength() <= 4,
             qPrintable(QStringLiteral("the box's centre is %1, %2 off the window's").arg(offset.x()).arg(offset.y())));
}

void TestEndToEnd::boardSurvivesUnmappingAndCovering()
{
    QString why;
    QVERIFY2(Launch(&why), qPrintable(why));
    const TShownBoard& board = fProgram.Board();
    const TXSession& x = fX.X();
    const Window window = fX.MainWindow();
    const QString notRecoloured = board.Recolour();
    QVERIFY2(notRecoloured.isEmpty(), qPrintable(notRecoloured));
    const TScreenArea before = board.Settled();

    x.Unmap(window);
    QTRY_VERIFY_WITH_TIMEOUT(!x.Viewable(window), 20000);
    QTest::qWait(300);
    x.Map(window);
    QTRY_VERIFY_WITH_TIMEOUT(x.Viewable(window), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(board.Grab() == before, 20000);

    const Window cover = x.CreateCover(board.Origin().x(), board.Origin().y(), 400, 400);
    QTRY_VERIFY_WITH_TIMEOUT(board.Grab().At(160, 160) == cBlack, 20000);
    x.Destroy(cover);
    QTRY_VERIFY_WITH_TIMEOUT(board.Grab() == before, 20000);
}

void TestEndToEnd::tickLeavesWhatAFullRepaintShows_data()
{
    QTest::addColumn<double>("scale");
    // Whole ratios, where a tick repaints its square alone, and fractional
    // ones, where a tick's repaint and a whole one could disagree at the
    // edges of a square.
    for (const double scale : cScreenScales)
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
    if (fUnderTest.Windows && !fX.Managed())
        QSKIP("Under Wine a window that no window manager has taken does not grow from outside.");
    QFETCH(double, scale);
    QString why;
    QVERIFY2(Launch(&why, {.Scale = scale}), qPrintable(why));
    const TShownBoard& board = fProgram.Board();
    const TXSession& screen = fX.X();
    const QRect area = board.Area();

    // Until every ring LED has been drawn once over its start colour.
    const TShownBoard::TRingColours startColours = board.RingColours();
    board.Click(cByTimer);
    QTRY_COMPARE_WITH_TIMEOUT(board.RingLEDsStillAs(startColours), QStringList(), 30000);
    board.Click(cByTimer);
    const TScreenArea ticked = Settled(screen, area);

    // A window that grows is repainted whole; the strip it grows by shows
    // when that repaint has reached the screen.
    const QRect geometry = screen.Geometry(fX.MainWindow()).value_or(QRect());
    QVERIFY(geometry.isValid());
    const QRect background(board.OnScreen(cBesideBoard), QSize(1, 1));
    const QRect strip(board.Origin() + QPoint(geometry.width() + 4, cBesideBoard.y()), QSize(1, 1));
    screen.Resize(fX.MainWindow(), geometry.width() + 8, geometry.height());
    QTRY_VERIFY_WITH_TIMEOUT(screen.Grab(strip).At(0, 0) == screen.Grab(background).At(0, 0), 20000);
    const TScreenArea repainted = Settled(screen, area);

    int differing = 0;
    QString first;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (ticked.At(x, y) != repainted.At(x, y)) {
                if (differing++ == 0)
                    first = QStringLiteral("first at (%1, %2): %3 after the ticks, %4 repainted")
                                .arg(x)
                                .arg(y)
                                .arg(Board::Hex(ticked.At(x, y)), Board::Hex(repainted.At(x, y)));
            }
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ, ").arg(differing) + first));
}

namespace {

// Where a display row's program is to be: ended with its line and status
// 1, aborted by Qt as its user asked, its window on the row's X server or
// on its Wayland compositor, or running with no window to look for.
enum class TOutcome : std::uint8_t { Ends, AbortsAsAsked, ShowsOnX, ShowsOnWayland, Runs };

// What a row starts for the program: nothing, an X server, or a Wayland
// compositor on an X server.
enum class TDesktop : std::uint8_t { None, X, Wayland };

// Descriptors open in the test, and so in the program it starts (none of
// them close-on-exec), closed with the object.
struct TOpened {
    std::vector<int> Descriptors;
    TOpened() = default;
    ~TOpened()
    {
        for (const int descriptor : Descriptors)
            close(descriptor);
    }
    TOpened(const TOpened&) = delete;
    TOpened& operator=(const TOpened&) = delete;
    int Keep(int descriptor)
    {
        if (descriptor >= 0)
            Descriptors.push_back(descriptor);
        return descriptor;
    }
};

// A pipe's ends.
std::array<int, 2> Pipe(TOpened& opened)
{
    std::array<int, 2> ends{-1, -1};
    if (pipe(ends.data()) == 0)
        std::for_each(ends.begin(), ends.end(), [&](int end) { opened.Keep(end); });
    return ends;
}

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

// What WAYLAND_SOCKET may name that is no connection to a compositor.
enum class TStale : std::uint8_t {
    NotANumber,
    NotOpen,
    StandardInput, // on /dev/null
    StandardOutput,
    StandardError,
    PipeReadEnd,
    PipeWriteEnd,
    RegularFile,
    NullDevice,
    ClosedPeer,
    Listening,
    Unconnected,
    Tcp,
};

// What WAYLAND_SOCKET is set to for the kind, with a descriptor of that kind
// opened in `opened`, and where a socket needs a path, in `folder`.
QString StaleValue(TStale stale, TOpened& opened, const QString& folder)
{
    const auto local = [&] { return opened.Keep(socket(AF_UNIX, SOCK_STREAM, 0)); };
    const auto bound = [&](int descriptor) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/listening"));
        std::memcpy(address.sun_path, path.constData(),
                    std::min(std::size_t(path.size()), sizeof address.sun_path - 1));
        const bool done = bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
            && listen(descriptor, 1) == 0;
        return done ? descriptor : -1;
    };
    int descriptor = -1;
    switch (stale) {
    case TStale::NotANumber:
        return QStringLiteral("abc");
    case TStale::NotOpen:
        descriptor = ClosedDescriptor();
        break;
    case TStale::StandardInput:
        descriptor = STDIN_FILENO;
        break;
    case TStale::StandardOutput:
        descriptor = STDOUT_FILENO;
        break;
    case TStale::StandardError:
        descriptor = STDERR_FILENO;
        break;
    case TStale::PipeReadEnd:
        descriptor = Pipe(opened)[0];
        break;
    case TStale::PipeWriteEnd:
        descriptor = Pipe(opened)[1];
        break;
    case TStale::RegularFile:
        descriptor = opened.Keep(
            open(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(), O_RDONLY));
        break;
    case TStale::NullDevice:
        descriptor = opened.Keep(open("/dev/null", O_RDWR));
        break;
    case TStale::ClosedPeer: {
        std::array<int, 2> pair{-1, -1};
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()) == 0) {
            close(pair[1]);
            descriptor = opened.Keep(pair[0]);
        }
        break;
    }
    case TStale::Listening:
        descriptor = bound(local());
        break;
    case TStale::Unconnected:
        descriptor = local();
        break;
    case TStale::Tcp:
        descriptor = opened.Keep(socket(AF_INET, SOCK_STREAM, 0));
        break;
    }
    return descriptor >= 0 ? QString::number(descriptor) : QString();
}

// How a program that has ended ended: "signal N" or "status N".
QString HowItEnded(const QProcess& program)
{
    return (program.exitStatus() == QProcess::CrashExit ? QStringLiteral("signal %1") : QStringLiteral("status %1"))
        .arg(program.exitCode());
}

// What is wrong with what a program that could not open its display said
// on standard error, or nothing: its last line, the program's, is to name
// each of `named`; the lines above it are Qt's and the libraries' own, none
// of them the program's, and where `above` is given, one of them holds it.
QString FaultInWhatItSaid(const QString& said, const QStringList& named, const QString& above)
{
    const QStringList lines = said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QLatin1String ours("KTW305: ");
    if (lines.isEmpty() || !lines.last().startsWith(ours + QLatin1String("cannot open ")))
        return QStringLiteral("its last line is not the program's");
    const auto unnamed = std::find_if(named.cbegin(), named.cend(),
                                      [&](const QString& name) { return !lines.last().contains(name); });
    if (unnamed != named.cend())
        return QStringLiteral("its line does not name %1").arg(*unnamed);
    const auto qtLines = lines.mid(0, lines.size() - 1);
    if (std::any_of(qtLines.cbegin(), qtLines.cend(), [&](const QString& line) { return line.startsWith(ours); }))
        return QStringLiteral("it wrote more than one line of its own");
    if (!above.isEmpty()
        && std::none_of(qtLines.cbegin(), qtLines.cend(), [&](const QString& line) { return line.contains(above); }))
        return QStringLiteral("no line above its own holds \"%1\"").arg(above);
    return {};
}

// Whether the program has shown its start board on the compositor.
bool BoardOnWayland(const TXSession& x, const TWaylandSession& wayland)
{
    const auto board = Board::FindBoard(x.Grab(0, 0, wayland.Width(), wayland.Height()));
    return board
        && Board::DifferenceFromStart(x.Grab(board->x(), board->y(), Expected::cBoardSize, Expected::cBoardSize))
               .isEmpty();
}

// What a display case has started for its program to be given: its X
// server's display (":N") and Xauthority file, its compositor's socket name
// and runtime folder, a connection to the compositor handed over, and a
// pipe's end, which is no Wayland connection; empty where it started none.
struct TDisplays {
    QString X;
    QString Authority;
    QString WaylandSocket;
    QString RuntimeDir;
    QString HandedOver;
    QString PipeEnd;
};

// Variables to set ("NAME=value") or remove ("NAME"), the program's
// arguments, or what its lines name, once the case's displays are known.
using TGiven = QStringList (*)(const TDisplays&);

QStringList Given(TGiven given, const TDisplays& displays)
{
    return given ? given(displays) : QStringList();
}

// An X display where no server answers.
const QString cNoAnswer = QStringLiteral(":64999");

// A display case: what it starts, and how its X server may be reached; the
// program's environment and arguments; where the program is to be; and
// when it ends, what its line, the last, names, and what one of Qt's or a
// library's lines above it holds (Above), or while its window shows, how
// lines that it writes begin (Named).
struct TDisplayRow {
    const char* Name = "";
    TDesktop Desktop = TDesktop::None;
    TXServerOptions Server{};
    TGiven Environment = nullptr;
    TGiven Arguments = nullptr;
    TOutcome Outcome = TOutcome::Ends;
    TGiven Named = nullptr;
    QString Above{};
};

// What a display case holds while its program runs.
struct TDisplayCase {
    TXSession Server;
    TWaylandSession Compositor;
    TOpened Opened;
    int HandedOver = -1;
    TDisplays Displays;
};

} // namespace

Q_DECLARE_METATYPE(TOutcome)
Q_DECLARE_METATYPE(TDesktop)
Q_DECLARE_METATYPE(TStale)
Q_DECLARE_METATYPE(TDisplayRow)

namespace {

// The display cases. Environments and arguments name the case's own
// displays through TDisplays, as `d`.
std::vector<TDisplayRow> DisplayRows()
{
    using enum TOutcome;
    const TDesktop x = TDesktop::X;
    const TDesktop wayland = TDesktop::Wayland;
    return {
        {.Name = "no display", .Named = [](const TDisplays&) { return QStringList{"DISPLAY", "WAYLAND_DISPLAY"}; }},
        {.Name = "X display that does not answer",
         .Environment = [](const TDisplays&) { return QStringList{"DISPLAY=" + cNoAnswer}; },
         .Named = [](const TDisplays&) { return QStringList{cNoAnswer}; }},
        {.Name = "Wayland display that does not answer",
         .Environment = [](const TDisplays&) { return QStringList{"WAYLAND_DISPLAY=nonexistent"}; },
         .Named = [](const TDisplays&) { return QStringList{"nonexistent"}; }},
        {.Name = "neither answers",
         .Environment =
             [](const TDisplays&) { return QStringList{"WAYLAND_DISPLAY=nonexistent", "DISPLAY=" + cNoAnswer}; },
         .Named = [](const TDisplays&) { return QStringList{"nonexistent", cNoAnswer}; }},
        // libwayland says itself that it lacks the folder.
        {.Name = "Wayland display without XDG_RUNTIME_DIR",
         .Environment = [](const TDisplays&) { return QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR"}; },
         .Named = [](const TDisplays&) { return QStringList{"wayland-0"}; },
         .Above = QStringLiteral("XDG_RUNTIME_DIR")},
        {.Name = "Wayland, then X, as QT_QPA_PLATFORM asks, neither answering",
         .Environment =
             [](const TDisplays&) {
                 return QStringList{"QT_QPA_PLATFORM=wayland;xcb", "WAYLAND_DISPLAY=nonexistent",
                                    "DISPLAY=" + cNoAnswer};
             },
         .Named = [](const TDisplays&) { return QStringList{"nonexistent", cNoAnswer}; }},
        // No platform gets as far as a display: Qt's words say which it lacks.
        {.Name = "platform that does not exist",
         .Desktop = x,
         .Environment = [](const TDisplays& d) { return QStringList{"QT_QPA_PLATFORM=nonexistent", "DISPLAY=" + d.X}; },
         .Named = [](const TDisplays&) { return QStringList{"the window system"}; },
         .Above = QStringLiteral("\"nonexistent\"")},
        // The user asked Qt to abort at its first warning: it says it first.
        {.Name = "warnings made fatal, with an X display that does not answer",
         .Environment = [](const TDisplays&) { return QStringList{"QT_FATAL_WARNINGS=1", "DISPLAY=" + cNoAnswer}; },
         .Outcome = AbortsAsAsked,
         .Above = cNoAnswer},
        {.Name = "offscreen platform",
         .Environment =
             [](const TDisplays&) { return QStringList{"QT_QPA_PLATFORM=offscreen", "DISPLAY=" + cNoAnswer}; },
         .Outcome = Runs},
        // libxcb writes the reason of a server that refuses the program itself.
        {.Name = "X server that wants a cookie the program lacks",
         .Desktop = x,
         .Server = {.Cookie = true},
         .Environment = [](const TDisplays& d) { return QStringList{"DISPLAY=" + d.X, "XAUTHORITY=/dev/null"}; },
         .Named = [](const TDisplays& d) { return QStringList{d.X}; },
         .Above = QStringLiteral("Authorization required")},
        {.Name = "X server that wants a cookie the program has",
         .Desktop = x,
         .Server = {.Cookie = true},
         .Environment = [](const TDisplays& d) { return QStringList{"DISPLAY=" + d.X, "XAUTHORITY=" + d.Authority}; },
         .Outcome = ShowsOnX},
        // As a display forwarded through SSH is reached.
        {.Name = "X server over TCP",
         .Desktop = x,
         .Server = {.Tcp = true},
         .Environment = [](const TDisplays& d) { return QStringList{"DISPLAY=127.0.0.1" + d.X}; },
         .Outcome = ShowsOnX},
        // Qt's messages while it opens the display pass on as they came.
        {.Name = "X server, with Qt's messages on the display shown",
         .Desktop = x,
         .Environment =
             [](const TDisplays& d) {
                 return QStringList{"DISPLAY=" + d.X, "QT_LOGGING_RULES=qt.qpa.*.debug=true",
                                    "QT_MESSAGE_PATTERN=%{type} %{category}: %{message}"};
             },
         .Outcome = ShowsOnX,
         .Named = [](const TDisplays&) { return QStringList{"debug qt.qpa.plugin: ", "debug qt.qpa.xcb: "}; }},
        {.Name = "X server through its socket file alone",
         .Desktop = x,
         .Server = {.AbstractSocket = false},
         .Environment = [](const TDisplays& d) { return QStringList{"DISPLAY=" + d.X}; },
         .Outcome = ShowsOnX},
        {.Name = "X screen that does not exist",
         .Desktop = x,
         .Environment = [](const TDisplays& d) { return QStringList{"DISPLAY=" + d.X + ".1"}; },
         .Named = [](const TDisplays& d) { return QStringList{d.X + ".1"}; }},
        {.Name = "X display on the command line that does not answer",
         .Desktop = x,
         .Environment = [](const TDisplays& d) { return QStringList{"DISPLAY=" + d.X}; },
         .Arguments = [](const TDisplays&) { return QStringList{"-display", cNoAnswer}; },
         .Named = [](const TDisplays&) { return QStringList{cNoAnswer}; }},
        {.Name = "X display on the command line",
         .Desktop = x,
         .Environment = [](const TDisplays&) { return QStringList{"DISPLAY=" + cNoAnswer}; },
         .Arguments = [](const TDisplays& d) { return QStringList{"-display", d.X}; },
         .Outcome = ShowsOnX},
        // As Qt's X platform reads them, the last counts.
        {.Name = "X display on the command line twice, the last not answering",
         .Desktop = x,
         .Environment = [](const TDisplays& d) { return QStringList{"DISPLAY=" + d.X}; },
         .Arguments = [](const TDisplays& d) { return QStringList{"-display", d.X, "-display", cNoAnswer}; },
         .Named = [](const TDisplays&) { return QStringList{cNoAnswer}; }},
        {.Name = "X display on the command line twice, the last answering",
         .Desktop = x,
         .Environment = [](const TDisplays&) { return QStringList{"DISPLAY=" + cNoAnswer}; },
         .Arguments = [](const TDisplays& d) { return QStringList{"-display", cNoAnswer, "-display", d.X}; },
         .Outcome = ShowsOnX},
        {.Name = "X alone, as QT_QPA_PLATFORM asks, with a Wayland connection handed over",
         .Desktop = wayland,
         .Environment =
             [](const TDisplays& d) {
                 return QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_SOCKET=" + d.HandedOver, "DISPLAY=" + cNoAnswer};
             },
         .Named = [](const TDisplays&) { return QStringList{cNoAnswer}; }},
        // Nor one that is stale: the window opens on X.
        {.Name = "X alone, as QT_QPA_PLATFORM asks, with a stale Wayland connection handed over",
         .Desktop = x,
         .Environment =
             [](const TDisplays& d) {
                 return QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_SOCKET=" + d.PipeEnd, "DISPLAY=" + d.X};
             },
         .Outcome = ShowsOnX},
        // The compositor's socket by its name in the runtime folder, and by its
        // path.
        {.Name = "Wayland display",
         .Desktop = wayland,
         .Environment =
             [](const TDisplays& d) {
                 return QStringList{"WAYLAND_DISPLAY=" + d.WaylandSocket, "XDG_RUNTIME_DIR=" + d.RuntimeDir,
                                    "DISPLAY=" + cNoAnswer};
             },
         .Outcome = ShowsOnWayland},
        {.Name = "Wayland display by its path",
         .Desktop = wayland,
         .Environment =
             [](const TDisplays& d) {
                 return QStringList{"WAYLAND_DISPLAY=" + d.RuntimeDir + "/" + d.WaylandSocket, "DISPLAY=" + cNoAnswer};
             },
         .Outcome = ShowsOnWayland},
        // A connection handed over is the one taken, even where a display is
        // named too.
        {.Name = "Wayland connection handed over",
         .Desktop = wayland,
         .Environment =
             [](const TDisplays& d) {
                 return QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_SOCKET=" + d.HandedOver,
                                    "WAYLAND_DISPLAY=nonexistent"};
             },
         .Outcome = ShowsOnWayland},
    };
}

// Starts what the row needs: an X server, and a compositor on it with a
// connection to hand over; and notes what the program may be given.
void StartDisplays(const TDisplayRow& row, TDisplayCase& session)
{
    const std::array<int, 2> pipe = Pipe(session.Opened);
    QString error;
    if (row.Desktop != TDesktop::None)
        QVERIFY2(session.Server.Start(&error, row.Server), qPrintable(error));
    if (row.Desktop == TDesktop::Wayland) {
        QVERIFY2(session.Compositor.Start(session.Server, &error), qPrintable(error));
        session.HandedOver = session.Compositor.Connect();
        QVERIFY(session.HandedOver >= 0);
    }
    session.Displays = {
        .X = session.Server.DisplayName(),
        .Authority = session.Server.AuthorityFile(),
        .WaylandSocket = session.Compositor.SocketName(),
        .RuntimeDir = session.Compositor.RuntimeDir(),
        .HandedOver = QString::number(session.HandedOver),
        .PipeEnd = QString::number(pipe[0]),
    };
}

// Starts the program with no display but the row's, in `runtimeDir` unless
// the row says otherwise.
void StartProgram(QProcess& program, const TDisplayRow& row, const TDisplayCase& session, const QString& path,
                  const QString& runtimeDir)
{
    QProcessEnvironment environment = WithoutDisplays();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    program.setProcessEnvironment(ChangedEnvironment(environment, Given(row.Environment, session.Displays)));
    EndWithThisProcess(program);
    program.start(path, Given(row.Arguments, session.Displays));
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    if (session.HandedOver >= 0)
        close(session.HandedOver); // the program has its own copy now
}

// For a row whose program stays: that its window showed where the row says,
// or that it ran on, and how the lines it wrote begin. Ends the program.
void CheckItStays(QProcess& program, const TDisplayRow& row, TDisplayCase& session)
{
    const auto ended = [&] { return program.state() == QProcess::NotRunning; };
    bool shown = false;
    if (row.Outcome == TOutcome::ShowsOnX)
        shown = QTest::qWaitFor([&] { return !session.Server.WindowsTitled(cCaption).empty() || ended(); }, cWaitLimit)
            && !ended();
    else if (row.Outcome == TOutcome::ShowsOnWayland)
        shown = QTest::qWaitFor([&] { return BoardOnWayland(session.Server, session.Compositor) || ended(); },
                                cWaitLimit)
            && !ended();
    else
        shown = !QTest::qWaitFor(ended, 3000);
    EndProcess(program);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(shown, qPrintable(QStringLiteral("no window showed; the program said: ") + said));
    const QStringList lines = said.split('\n');
    for (const QString& beginning : Given(row.Named, session.Displays)) {
        QVERIFY2(
            std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(beginning); }),
            qPrintable(QStringLiteral("no line begins \"%1\"; the program said: %2").arg(beginning, said)));
    }
}

// For a row whose program ends: that it ended as the row says, and said why.
void CheckItEnds(QProcess& program, const TDisplayRow& row, const TDisplays& displays)
{
    QVERIFY2(program.waitForFinished(20000), "the program did not end");
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    const bool crashed = program.exitStatus() == QProcess::CrashExit;
    const QString ending = HowItEnded(program);
    if (row.Outcome == TOutcome::AbortsAsAsked) {
        QVERIFY2(crashed && program.exitCode() == SIGABRT,
                 qPrintable(ending + QStringLiteral(", not an abort; the program said: ") + said));
        QVERIFY2(said.contains(row.Above), qPrintable(QStringLiteral("Qt did not say why it aborted: ") + said));
        return;
    }
    QVERIFY2(!crashed && program.exitCode() == 1, qPrintable(ending + QStringLiteral("; the program said: ") + said));
    const QString fault = FaultInWhatItSaid(said, Given(row.Named, displays), row.Above);
    QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral("; the program said: ") + said));
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

} // namespace

void TestEndToEnd::opensItsDisplayOrSaysWhichAndEnds_data()
{
    QTest::addColumn<TDisplayRow>("row");
    for (const TDisplayRow& row : DisplayRows())
        QTest::newRow(row.Name) << row;
}

void TestEndToEnd::opensItsDisplayOrSaysWhichAndEnds()
{
    QFETCH(TDisplayRow, row);
    if (fUnderTest.Windows)
        QSKIP("On Windows there is always a display.");
    TDisplayCase session;
    StartDisplays(row, session);
    if (QTest::currentTestFailed())
        return;
    QProcess program;
    StartProgram(program, row, session, fUnderTest.Path, fX.RuntimeDir());
    if (QTest::currentTestFailed())
        return;
    if (row.Outcome == TOutcome::Ends || row.Outcome == TOutcome::AbortsAsAsked)
        CheckItEnds(program, row, session.Displays);
    else
        CheckItStays(program, row, session);
}

void TestEndToEnd::refusesAStaleWaylandConnection_data()
{
    // What WAYLAND_SOCKET names, as a launcher that has gone or a mistake
    // may leave it; what the program's line says of it; and whether a
    // Wayland display that answers is named beside it, which is not read.
    QTest::addColumn<TStale>("stale");
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("beside");
    struct TKind {
        const char* What;
        const char* Why;
        TStale Stale;
        bool AlsoBeside;
    };
    const TKind kinds[] = {
        {"not a number", "not a descriptor's number", TStale::NotANumber, true},
        {"a descriptor that is not open", "not an open descriptor", TStale::NotOpen, true},
        {"standard input, on /dev/null", "not a socket", TStale::StandardInput, false},
        {"standard output", "not a socket", TStale::StandardOutput, false},
        {"standard error", "not a socket", TStale::StandardError, false},
        {"a pipe's read end", "not a socket", TStale::PipeReadEnd, true},
        {"a pipe's write end", "not a socket", TStale::PipeWriteEnd, false},
        {"a regular file", "not a socket", TStale::RegularFile, false},
        {"/dev/null", "not a socket", TStale::NullDevice, false},
        {"a socket pair whose other end is closed", "a connection whose other end is closed", TStale::ClosedPeer, true},
        {"a listening socket", "a socket that listens for connections", TStale::Listening, false},
        {"a local socket that is not connected", "a socket that is not connected", TStale::Unconnected, false},
        {"a TCP socket", "not a local socket", TStale::Tcp, false},
    };
    for (const bool beside : {false, true})
        for (const TKind& kind : kinds)
            if (!beside || kind.AlsoBeside)
                QTest::addRow("%s%s", kind.What, beside ? ", beside a Wayland display" : "")
                    << kind.Stale << QString::fromLatin1(kind.Why) << beside;
}

void TestEndToEnd::refusesAStaleWaylandConnection()
{
    // libwayland takes any open descriptor for a connection; Qt 6.4 then
    // ends the program from a thread of its own, or crashes. The program
    // sees that there is no connection before Qt reads it, and says so.
    QFETCH(TStale, stale);
    QFETCH(QString, why);
    QFETCH(bool, beside);
    if (fUnderTest.Windows)
        QSKIP("On Windows there is no Wayland.");
    TXSession server;
    TWaylandSession compositor;
    TOpened opened;
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString value = StaleValue(stale, opened, folder.path());
    QVERIFY2(!value.isEmpty(), "the descriptor could not be made");
    QProcessEnvironment environment = WithoutDisplays();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), fX.RuntimeDir());
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("WAYLAND_SOCKET"), value);
    if (beside) {
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));
        QVERIFY2(compositor.Start(server, &error), qPrintable(error));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), compositor.SocketName());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), compositor.RuntimeDir());
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setStandardInputFile(QProcess::nullDevice());
    EndWithThisProcess(program);
    program.start(fUnderTest.Path, {});
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    QVERIFY2(program.waitForFinished(20000), "the program did not end");
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    const bool crashed = program.exitStatus() == QProcess::CrashExit;
    QVERIFY2(!crashed && program.exitCode() == 1,
             qPrintable(HowItEnded(program) + QStringLiteral("; the program said: ") + said));
    const QString fault = FaultInWhatItSaid(said, {QStringLiteral("WAYLAND_SOCKET \"%1\" (%2)").arg(value, why)},
                                            QString());
    QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral("; the program said: ") + said));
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
    if (fUnderTest.Windows)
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
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), fX.RuntimeDir());
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    EndWithThisProcess(program);
    program.start(fUnderTest.Path, {});
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    QTest::qSleep(after);
    if (desktop == TDesktop::Wayland)
        compositor.Stop();
    else
        server.Stop();
    QVERIFY2(program.waitForFinished(20000), "the program did not end");
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    // Whatever ends it, Qt or the program says why.
    const bool crashed = program.exitStatus() == QProcess::CrashExit;
    QVERIFY2(!said.trimmed().isEmpty(),
             qPrintable(QStringLiteral("ended by ") + HowItEnded(program) + QStringLiteral(" without a word of why")));
    if (crashed) {
        // An abort is the program's to prevent: it ends with its line
        // instead. Qt 6.4's X platform, whose server goes while it sets up
        // the connection, reads replies that never came, and crashes
        // (QXcbConnection::initializeScreens, QXcbScreen::setMonitor): that
        // is Qt's to mend, and only told, as the program tells it.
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
    if (fUnderTest.Windows)
        QSKIP("A Windows program has no standard streams of this kind.");
    QString why;
    QVERIFY2(Launch(&why, {.Changes = {QStringLiteral("XDG_RUNTIME_DIR")}, .Redirections = closing}), qPrintable(why));
    // Once the board shows, the buttons take clicks.
    fProgram.Board().Click(Expected::cQuit);
    QVERIFY2(fProgram.EndedWithStatusZero(&why), qPrintable(QStringLiteral("after Quit: ") + why));
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
