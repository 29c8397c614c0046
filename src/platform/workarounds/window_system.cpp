// SPDX-License-Identifier: MIT
//
// Qt 6.4.2 (Debian 12) and 6.8.2 (Debian 13), when they cannot open the
// window system, abort, with a core dump and advice to reinstall the
// program. And where standard input, output or error is closed, the first
// connection or file that Qt opens takes its descriptor, and Qt's first
// warning goes into it.
//
// tst_endtoend shows both. Its opensItsDisplayOrSaysWhichAndEnds looks, in
// each row that ends, for the program's line and status 1: the watch can go
// when Qt itself ends so, with a line that names the display, on every
// supported Qt, and those rows look for Qt's line instead. Its
// runsWithStandardStreamsClosed starts the program with them closed: their
// opening on /dev/null can go when that case passes without it.
#include "window_system.h"

#include "fault_line.h"
#include "wayland_socket.h"

#include <QByteArrayList>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::mutex gLock; // Qt may write from threads of its own meanwhile
TWindowSystemFailure gFailure{{}, {}};
QtMessageHandler gPrevious = nullptr;

void OpenClosedStandardStreams()
{
#ifdef Q_OS_UNIX
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() takes the lowest free descriptor, which is this one: those
        // below it are open by now.
        open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
#endif
}

QByteArray Quoted(const QByteArray& name)
{
    return '"' + name + '"';
}

// Whether a message in `category` comes from Qt's X platform: the
// categories that its library (libQt6XcbQpa) writes in, of Qt 6.4 to 6.8,
// but for those that Qt's GUI library shares.
bool IsX(const QByteArray& category)
{
    static const QByteArrayList cXCategories{
        "qt.qpa.clipboard",    "qt.qpa.events", "qt.qpa.events.reader", "qt.qpa.gl",   "qt.qpa.input",
        "qt.qpa.input.events", "qt.qpa.screen", "qt.qpa.window",        "qt.qpa.xdnd", "qt.qpa.xkeyboard"};
    return category == "qt.qpa.xcb" || category.startsWith("qt.qpa.xcb.") || cXCategories.contains(category);
}

// Whether a message in `category` comes from Qt's Wayland platform: those
// that its library (libQt6WaylandClient) writes in. Where that platform
// passes on the error of a system call, such as the connection breaking,
// it gives no category.
bool IsWayland(const char* category)
{
    const QByteArray name(category);
    return category == nullptr || name == "qt.qpa.wayland" || name.startsWith("qt.qpa.wayland.")
        || name == "qt.qpa.input.methods";
}

// Qt's messages pass on as they came; if Qt gives up on the window system,
// its own words for it are printed too, then the program's line.
void PassOn(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        {
            const std::lock_guard lock(gLock);
            gFailure.Note(context.category);
        }
        gPrevious(type, context, text);
        return;
    }
    gPrevious(type, context, text);
    QByteArray line;
    {
        const std::lock_guard lock(gLock);
        line = gFailure.Line() + '\n';
    }
    // Ending here, at once, is sound: no window has been shown, no file
    // written, nothing made that is to be kept; Qt would abort, with a
    // core dump that tells nothing new.
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

TWindowSystemFailure::TWindowSystemFailure(QByteArray program, TDisplays displays)
    : fProgram(std::move(program))
    , fDisplays(std::move(displays))
{
}

void TWindowSystemFailure::Note(const char* category)
{
    std::optional<TPlatform> platform;
    if (IsWayland(category))
        platform = TPlatform::Wayland;
    else if (IsX(category))
        platform = TPlatform::X;
    if (platform && std::find(fTried.cbegin(), fTried.cend(), *platform) == fTried.cend())
        fTried.push_back(*platform);
}

QByteArray TWindowSystemFailure::Line() const
{
    const TDisplays& named = fDisplays;
    if (fTried == std::vector{TPlatform::X} && named.X.isEmpty() && named.Wayland.isEmpty()
        && named.WaylandSocket.isNull())
        return fProgram + ": cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    // No platform got as far as its display, or none said so: Qt's own
    // words above say why.
    if (fTried.empty())
        return fProgram + ": cannot open the window system";
    QByteArrayList displays;
    for (const TPlatform platform : fTried) {
        if (platform == TPlatform::X) {
            displays.append(named.X.isEmpty() ? QByteArrayLiteral("an X display (DISPLAY is not set)")
                                              : "the X display " + Quoted(named.X));
        } else if (!named.WaylandSocket.isNull()) {
            QByteArray display = "the Wayland connection handed over in WAYLAND_SOCKET " + Quoted(named.WaylandSocket);
            if (!named.StaleWaylandSocket.isEmpty())
                display += " (" + named.StaleWaylandSocket + ')';
            displays.append(display);
        } else {
            displays.append("the Wayland display "
                            + Quoted(named.Wayland.isEmpty() ? QByteArrayLiteral("wayland-0") : named.Wayland));
        }
    }
    return fProgram + ": cannot open " + displays.join(", nor ");
}

QByteArray XDisplayName(int argc, char** argv)
{
    // Qt's X platform reads the arguments in turn, so the last one counts.
    QByteArray display = qgetenv("DISPLAY");
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-display") == 0 || qstrcmp(argv[i], "--display") == 0)
            display = argv[++i];
    }
    return display;
}

int& WatchWindowSystemOpening(const QByteArray& program, int& argc, char** argv)
{
    OpenClosedStandardStreams();
    TWindowSystemFailure::TDisplays displays;
    displays.X = XDisplayName(argc, argv);
    displays.Wayland = qgetenv("WAYLAND_DISPLAY");
    // libwayland unsets WAYLAND_SOCKET once it has taken the connection.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        displays.WaylandSocket = qgetenv("WAYLAND_SOCKET");
    displays.StaleWaylandSocket = RefuseStaleWaylandSocket();
    gFailure = TWindowSystemFailure(program, std::move(displays));
    gPrevious = qInstallMessageHandler(PassOn);
    LetWritesToABrokenConnectionFail();
    SayWhenQtCrashes(program);
    return argc;
}

void WindowSystemOpened()
{
    StopSayingWhenQtCrashes();
    qInstallMessageHandler(gPrevious);
}
