// SPDX-License-Identifier: MIT
#include "window_system.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// A message of Qt's, held back with what its context says.
struct THeldMessage {
    QtMsgType Type;
    QByteArray File;
    int Line;
    QByteArray Function;
    QByteArray Category; // null where Qt gave none
    QString Text;
};

std::mutex gLock; // Qt may write from threads of its own meanwhile
std::vector<THeldMessage> gHeldBack;
QtMessageHandler gPrevious = nullptr;
// The displays Qt is to open, as the program was started: libwayland
// unsets WAYLAND_SOCKET once it has taken the connection.
QByteArray gXDisplay;
QByteArray gWaylandDisplay;
QByteArray gWaylandSocket;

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

// What Qt's X platform opens: the display that -display names among the
// arguments, else DISPLAY's.
QByteArray XDisplayName(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-display") == 0 || qstrcmp(argv[i], "--display") == 0)
            return argv[i + 1];
    }
    return qgetenv("DISPLAY");
}

QString Quoted(const QByteArray& name)
{
    return QLatin1Char('"') + QString::fromLocal8Bit(name) + QLatin1Char('"');
}

QString XDisplay()
{
    return gXDisplay.isEmpty() ? QStringLiteral("an X display (DISPLAY is not set)")
                               : QStringLiteral("the X display ") + Quoted(gXDisplay);
}

QString WaylandDisplay(const QString& reason)
{
    QString display;
    if (!gWaylandSocket.isNull())
        display = QStringLiteral("the Wayland connection handed over in WAYLAND_SOCKET ") + Quoted(gWaylandSocket);
    else
        display = QStringLiteral("the Wayland display ")
            + Quoted(gWaylandDisplay.isEmpty() ? QByteArrayLiteral("wayland-0") : gWaylandDisplay);
    return reason.isEmpty() ? display : display + QStringLiteral(" (") + reason + QLatin1Char(')');
}

// The program's line, from what Qt said while it failed. Qt says it in
// categories of its own: X's in qt.qpa.xcb, Wayland's in qt.qpa.wayland,
// and its attempts to load a platform in qt.qpa.plugin. Where Qt's Wayland
// platform passes on the error of a system call, such as a bad descriptor
// in WAYLAND_SOCKET, it gives no category: that is the reason told beside
// the display. X's message says no more than the display's name.
QString FailureLine()
{
    QStringList displays; // in the order Qt tried them
    QStringList pluginProblems;
    qsizetype wayland = -1; // where Wayland's stands among them
    QString waylandReason;
    bool x = false;
    for (const THeldMessage& message : gHeldBack) {
        const QByteArray& category = message.Category;
        if (category.startsWith("qt.qpa.xcb")) {
            if (!std::exchange(x, true))
                displays.append(QString());
        } else if (category.isNull() || category.startsWith("qt.qpa.wayland")) {
            if (wayland < 0) {
                wayland = displays.size();
                displays.append(QString());
            }
            if (category.isNull() && waylandReason.isEmpty())
                waylandReason = message.Text;
        } else if (category == "qt.qpa.plugin" && (message.Type == QtWarningMsg || message.Type == QtCriticalMsg)) {
            pluginProblems.append(message.Text);
        }
    }
    if (x && wayland < 0 && gXDisplay.isEmpty() && gWaylandDisplay.isEmpty() && gWaylandSocket.isNull())
        return QStringLiteral("KTW305: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    for (qsizetype i = 0; i < displays.size(); ++i)
        displays[i] = i == wayland ? WaylandDisplay(waylandReason) : XDisplay();
    if (!displays.isEmpty())
        return QStringLiteral("KTW305: cannot open ") + displays.join(QStringLiteral(", nor "));
    // No platform got as far as its display, as when QT_QPA_PLATFORM names
    // one that is not there.
    QString line = QStringLiteral("KTW305: cannot open the window system");
    if (!pluginProblems.isEmpty())
        line += QStringLiteral(": ") + pluginProblems.join(QStringLiteral("; "));
    return line;
}

void HoldBack(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const std::lock_guard lock(gLock);
    if (type != QtFatalMsg) {
        gHeldBack.push_back({type, context.file, context.line, context.function, context.category, text});
        return;
    }
    // Qt has given up on the window system. Ending here, at once, is sound:
    // no window has been shown, no file written, nothing made that is to be
    // kept; Qt would abort, with a core dump that tells nothing new.
    const QByteArray line = FailureLine().toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int& WatchWindowSystemOpening(int& argc, char** argv)
{
    OpenClosedStandardStreams();
    gXDisplay = XDisplayName(argc, argv);
    gWaylandDisplay = qgetenv("WAYLAND_DISPLAY");
    gWaylandSocket = qEnvironmentVariableIsSet("WAYLAND_SOCKET") ? qgetenv("WAYLAND_SOCKET") : QByteArray();
    gPrevious = qInstallMessageHandler(HoldBack);
    return argc;
}

void WindowSystemOpened()
{
    qInstallMessageHandler(gPrevious);
    std::vector<THeldMessage> held;
    {
        const std::lock_guard lock(gLock);
        held.swap(gHeldBack);
    }
    const auto orNull = [](const QByteArray& text) { return text.isNull() ? nullptr : text.constData(); };
    for (const THeldMessage& message : held) {
        const QMessageLogContext context(orNull(message.File), message.Line, orNull(message.Function),
                                         orNull(message.Category));
        gPrevious(message.Type, context, message.Text);
    }
}
