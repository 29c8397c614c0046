// SPDX-License-Identifier: MIT
#include "x_session.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include <QThread>
#include <linux/prctl.h>
#include <sys/prctl.h>

#include <X11/Xlib.h>
#include <X11/X.h>
#include <X11/Xatom.h>
#include <X11/Xauth.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// Windows come and go between two requests; a request about one that has
// gone fails, and the caller sees that in what it gets back.
int IgnoreError(Display*, XErrorEvent*)
{
    // Xlib ignores the value. What counts is returning at all, since Xlib's default handler prints
    // the error and exits the process. The failed call then returns its zero or failure status.
    return 0;
}

// A display number that no server has: no socket of that number is bound,
// abstract or in any folder, and it lies far above the numbers that servers
// pick for themselves, so that none takes it meanwhile.
QString UnusedDisplayNumber()
{
    QFile socketsFile(QStringLiteral("/proc/net/unix"));
    socketsFile.open(QIODevice::ReadOnly);
    const QByteArray sockets = socketsFile.readAll();
    for (;;) {
        const QString number = QString::number(QRandomGenerator::global()->bounded(1000, 30000));
        // The file lists bound sockets by path, abstract ones with an @ in front, so one search
        // finds both kinds. The newline ends the number: without it, a socket of X12345 would make
        // 1234 look taken.
        if (!sockets.contains("/tmp/.X11-unix/X" + number.toLatin1() + '\n'))
            return number;
    }
}

constexpr char cCookieName[] = "MIT-MAGIC-COOKIE-1";

// Writes an Xauthority file whose one entry gives `cookie` for every
// display of every host.
bool WriteAuthority(const QString& path, QByteArray cookie)
{
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    // Xauth takes pointers to non-const char, hence this copy and the cookie passed by value. The
    // entry only borrows both buffers, so they must live until XauWriteAuth returns.
    QByteArray name(cCookieName);
    // Zeroed, the entry has an empty address and display number, and with FamilyWild that makes it
    // match everywhere.
    Xauth entry{};
    entry.family = FamilyWild;
    entry.name_length = static_cast<unsigned short>(name.size());
    entry.name = name.data();
    entry.data_length = static_cast<unsigned short>(cookie.size());
    entry.data = cookie.data();
    const bool written = XauWriteAuth(file, &entry) == 1;
    // fclose comes first in the condition so that the file is closed even after a failed write. It
    // also flushes the buffer, so a full disk may show only here.
    return std::fclose(file) == 0 && written;
}

// Whether the window has the property, a window id, set.
bool HasWindowProperty(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Asks for one 32-bit unit, which is one window id. A property that is missing or of another
    // type still gives Success but no items, hence the test of both.
    const bool has = XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &items,
                                        &remaining, &data)
            == Success
        && items == 1;
    // Xlib may hand back a buffer even with no items, so freeing it depends on the pointer and not
    // on the result.
    if (data)
        XFree(data);
    return has;
}

// The frame a window manager has put the mapped window into, 0 while none.
Window ManagingFrame(Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    XWindowAttributes attributes;
    // An unframed window is still a child of the root. IsViewable also needs every ancestor
    // mapped, so a window already put into a frame that is not yet shown does not count.
    if (parent == root || !XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return 0;
    return parent;
}

} // namespace

void EndWithThisProcess(QProcess& process)
{
    // Runs in the child between fork and exec, and the setting outlives the exec. It must
    // therefore be in place before start(). Linux ties the signal to the thread that forked, so
    // start the process from a thread that lasts as long as the test.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void EndProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // SIGTERM first, then SIGKILL, with up to 10 s of waiting for each, so the call can block for
    // about 20 s.
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

TXSession::~TXSession()
{
    Stop();
}

bool TXSession::Start(QString* error, const TXServerOptions& options)
{
    // -displayfd: the server prints its display number once it listens.
    // It picks a free one by binding the abstract socket of each number in
    // turn; without that socket it would take over the socket file of a
    // server that has the number, so the number is chosen here.
    QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("1600x1200x24")};
    arguments << (options.Tcp ? QStringLiteral("-listen") : QStringLiteral("-nolisten")) << QStringLiteral("tcp");
    if (!options.AbstractSocket)
        arguments << QStringLiteral("-nolisten") << QStringLiteral("local");
    // The server reports its number through -displayfd in this case too, so the reading below
    // serves both.
    if (!options.AbstractSocket || options.NumberOfItsOwn)
        arguments << QLatin1Char(':') + UnusedDisplayNumber();
    QByteArray cookie;
    if (options.Cookie) {
        for (int i = 0; i < 16; ++i)
            cookie.append(char(QRandomGenerator::system()->bounded(256)));
        // open() creates the file and gives it its name, which WriteAuthority then opens a second
        // time. The cookie has to be in it before the server starts with -auth.
        if (!fAuthority.open() || !WriteAuthority(fAuthority.fileName(), cookie)) {
            *error = QStringLiteral("cannot write the Xauthority file ") + fAuthority.fileName();
            return false;
        }
        arguments << QStringLiteral("-auth") << fAuthority.fileName();
    }
    EndWithThisProcess(fServer);
    fServer.start(QStringLiteral("Xvfb"), arguments);
    if (!fServer.waitForStarted(10000)) {
        *error = QStringLiteral("Xvfb did not start: ") + fServer.errorString();
        return false;
    }
    QByteArray number;
    QElapsedTimer waited;
    waited.start();
    // The output can arrive in pieces: "12" may be the start of "123", and only the newline shows
    // that the number is complete. Output is read before the state is checked, so that what a
    // server printed just before it quit still counts.
    while (!number.contains('\n') && waited.elapsed() < 30000) {
        fServer.waitForReadyRead(1000);
        number += fServer.readAllStandardOutput();
        if (fServer.state() != QProcess::Running)
            break;
    }
    // Reached on a timeout as well as after an early exit. A server that still runs is left to
    // Stop().
    if (!number.contains('\n')) {
        *error = QStringLiteral("Xvfb gave no display number: ") + fServer.readAllStandardError();
        return false;
    }
    fDisplayName = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    // The handler holds for the whole process and every display in it. It covers failed requests
    // only, not a lost connection, on which Xlib by default exits.
    XSetErrorHandler(IgnoreError);
    if (options.Cookie) {
        QByteArray name(cCookieName);
        // Makes XOpenDisplay present this cookie, so the test's own environment need not name the
        // authority file.
        XSetAuthorization(name.data(), int(name.size()), cookie.data(), int(cookie.size()));
    }
    fDisplay = XOpenDisplay(fDisplayName.toLatin1().constData());
    XSetAuthorization(nullptr, 0, nullptr, 0); // later connections look in XAUTHORITY again
    if (!fDisplay) {
        *error = QStringLiteral("cannot connect to ") + fDisplayName;
        return false;
    }
    int event = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(fDisplay, &event, &errorBase, &major, &minor)) {
        *error = QStringLiteral("the X server has no XTEST");
        return false;
    }
    return true;
}

// fServer is never started on this path, so Stop() closes the connection and leaves the attached
// server running.
bool TXSession::Attach(QString* error)
{
    XSetErrorHandler(IgnoreError);
    fDisplay = XOpenDisplay(nullptr);
    if (!fDisplay) {
        *error = QStringLiteral("cannot connect to the display that DISPLAY names");
        return false;
    }
    fDisplayName = QString::fromLocal8Bit(DisplayString(fDisplay));
    return true;
}

bool TXSession::StartWindowManager(const QString& program, QString* error)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), fDisplayName);
    fWindowManager.setProcessEnvironment(environment);
    fWindowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fWindowManager.setStandardOutputFile(QProcess::nullDevice());
    EndWithThisProcess(fWindowManager);
    fWindowManager.start(program, {});
    if (!fWindowManager.waitForStarted(10000)) {
        *error = program + QStringLiteral(" did not start: ") + fWindowManager.errorString();
        return false;
    }
    // A window manager that has taken over the screen says so on the root
    // window, as the desktop's conventions ask; openbox says so before it
    // has finished starting, and a window mapped meanwhile may never be
    // framed. It manages windows once it frames one: a probe of the test's
    // own, made again until one is framed.
    const Atom check = XInternAtom(fDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    // One limit of 30 s covers both waits below, not 30 s for each.
    QElapsedTimer waited;
    waited.start();
    const auto running = [&] { return waited.elapsed() < 30000 && fWindowManager.state() == QProcess::Running; };
    while (running() && !HasWindowProperty(fDisplay, DefaultRootWindow(fDisplay), check))
        QThread::msleep(50);
    while (running()) {
        // The probe is an ordinary window without override-redirect, since a window manager leaves
        // override-redirect windows unframed.
        const Window probe = XCreateSimpleWindow(fDisplay, DefaultRootWindow(fDisplay), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(fDisplay, probe);
        XSync(fDisplay, False);
        QElapsedTimer probed;
        probed.start();
        Window frame = ManagingFrame(fDisplay, probe);
        // Each probe gets 1 s, looked at about every 50 ms, so the 30 s allow some thirty probes
        // at most.
        while (!frame && running() && probed.elapsed() < 1000) {
            QThread::msleep(50);
            frame = ManagingFrame(fDisplay, probe);
        }
        XDestroyWindow(fDisplay, probe);
        XSync(fDisplay, False);
        if (frame) {
            // The probe's frame goes too, so that it stands in no window's way.
            XWindowAttributes attributes;
            // The call fails once the frame's id is gone, which ends the loop; IgnoreError
            // swallows the error. Running out of time here still counts as success, as the probe
            // was framed.
            while (running() && XGetWindowAttributes(fDisplay, frame, &attributes))
                QThread::msleep(20);
            return true;
        }
    }
    *error = program + QStringLiteral(" did not frame a window within 30 s");
    return false;
}

// May be called again, or after a failed Start: ended processes and a null display are skipped.
void TXSession::Stop()
{
    EndProcess(fWindowManager);
    // The connection must close while the server still runs, because Xlib exits the process when
    // it finds the connection broken.
    if (fDisplay) {
        XCloseDisplay(fDisplay);
        fDisplay = nullptr;
    }
    EndProcess(fServer);
}

namespace {

QString TextProperty(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so 4096 of them let through 16384 bytes; a longer text is
    // cut there.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &items, &remaining,
                           &data)
            != Success
        || !data)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(items));
    XFree(data);
    return text;
}

} // namespace

QString TXSession::Title(Window window) const
{
    return TextProperty(fDisplay, window, XInternAtom(fDisplay, "_NET_WM_NAME", False),
                        XInternAtom(fDisplay, "UTF8_STRING", False));
}

QString TXSession::LegacyTitle(Window window) const
{
    // Any type is accepted because WM_NAME may be STRING, COMPOUND_TEXT or another text type.
    return TextProperty(fDisplay, window, XA_WM_NAME, AnyPropertyType);
}

QString TXSession::WindowClass(Window window) const
{
    XClassHint hint{};
    if (!XGetClassHint(fDisplay, window, &hint))
        return {};
    // WM_CLASS holds an instance name and a class. Xlib allocates both strings, so both are freed
    // though only the class is used.
    const QString windowClass = QString::fromLocal8Bit(hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
    return windowClass;
}

std::vector<Window> TXSession::WindowsTitled(const QString& title) const
{
    std::vector<Window> found;
    XSync(fDisplay, False);
    CollectTitled(DefaultRootWindow(fDisplay), title, found);
    return found;
}

void TXSession::CollectTitled(Window parent, const QString& title, std::vector<Window>& found) const
{
    Window root = 0, grandparent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(fDisplay, parent, &root, &grandparent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        // Nothing below an unmapped window can be viewable, so the whole subtree is skipped.
        if (!Viewable(children[i]))
            continue;
        // A match is not searched further, so a child with the same title adds no second entry. A
        // frame without that title is descended into, and the client window inside it is found.
        if (Title(children[i]) == title)
            found.push_back(children[i]);
        else
            CollectTitled(children[i], title, found);
    }
    if (children)
        XFree(children);
}

bool TXSession::Viewable(Window window) const
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(fDisplay, window, &attributes) && attributes.map_state == IsViewable;
}

std::optional<QRect> TXSession::Geometry(Window window) const
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(fDisplay, window, &attributes))
        return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a frame. Translating the
    // window's own origin gives root coordinates: a client at (4, 24) in a borderless frame at
    // (100, 80) yields (104, 104).
    XTranslateCoordinates(fDisplay, window, DefaultRootWindow(fDisplay), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

std::optional<QSize> TXSession::MinimumSize(Window window) const
{
    XSizeHints hints{};
    long supplied = 0;
    // The size fields mean something only when their flag is set.
    if (!XGetWMNormalHints(fDisplay, window, &hints, &supplied) || !(hints.flags & PMinSize))
        return std::nullopt;
    return QSize(hints.min_width, hints.min_height);
}

std::optional<QRect> TXSession::FrameGeometry(Window window) const
{
    // The frame is the window's ancestor that is a child of the root.
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(fDisplay, window, &root, &parent, &children, &count))
            return std::nullopt;
        if (children)
            XFree(children);
        // An unframed window meets this on the first pass and yields its own geometry. A framed
        // one climbs until its outermost ancestor below the root is reached.
        if (parent == root)
            return Geometry(window);
        window = parent;
    }
}

TScreenArea TXSession::Grab(int left, int top, int width, int height) const
{
    TScreenArea area{left, top, width, height, {}};
    XImage* image = XGetImage(fDisplay, DefaultRootWindow(fDisplay), left, top, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    // XGetImage fails if the area reaches beyond the screen. The result then keeps its width and
    // height but has no pixels, so check Pixels before calling At().
    if (!image)
        return area;
    area.Pixels.reserve(std::size_t(width) * std::size_t(height));
    // Rows outside, columns inside: At() relies on this order when it computes y * Width + x.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            area.Pixels.push_back(std::uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return area;
}

void TXSession::Click(int x, int y) const
{
    // Screen -1 means the one the pointer is on. The last argument of the XTest calls is a delay
    // in milliseconds, and CurrentTime is 0, so there is none. The motion comes first so that the
    // button goes down at (x, y).
    XTestFakeMotionEvent(fDisplay, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(fDisplay, 1, True, CurrentTime);
    XTestFakeButtonEvent(fDisplay, 1, False, CurrentTime);
    // Waits until the server has processed the requests, not until the program has reacted;
    // callers must wait for the effect themselves. The same holds for the other methods that end
    // in XSync.
    XSync(fDisplay, False);
}

void TXSession::MovePointer(int x, int y) const
{
    XTestFakeMotionEvent(fDisplay, -1, x, y, CurrentTime);
    XSync(fDisplay, False);
}

void TXSession::Focus(Window window) const
{
    // The server refuses a window that is not viewable; the error is swallowed and the focus stays
    // where it was, which Focused() can show.
    XSetInputFocus(fDisplay, window, RevertToParent, CurrentTime);
    XSync(fDisplay, False);
}

Window TXSession::Focused() const
{
    // Can come back as None (0) or PointerRoot (1), which are not real windows.
    Window focused = 0;
    int revertTo = 0;
    XGetInputFocus(fDisplay, &focused, &revertTo);
    return focused;
}

bool TXSession::Press(const char* key) const
{
    return Hold(key) && Release(key);
}

namespace {

// The key of the X keysym named `key`; 0, with a warning, if the keyboard
// has none.
KeyCode CodeOf(Display* display, const char* key)
{
    const KeySym symbol = XStringToKeysym(key);
    // Only a key is looked up, without modifiers: "R" finds the same key as "r", and Shift has to
    // be held separately.
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0)
        qWarning("the X keyboard has no key for the keysym named \"%s\"", key);
    return code;
}

// Presses the key, or lets it go; false if the keyboard has no such key.
bool Send(Display* display, const char* key, bool down)
{
    const KeyCode code = CodeOf(display, key);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    XSync(display, False);
    return true;
}

} // namespace

bool TXSession::Hold(const char* key) const
{
    // The key stays down on the server until Release() is called with the same name.
    return Send(fDisplay, key, true);
}

bool TXSession::Release(const char* key) const
{
    return Send(fDisplay, key, false);
}

void TXSession::Unmap(Window window) const
{
    XUnmapWindow(fDisplay, window);
    XSync(fDisplay, False);
}

void TXSession::Resize(Window window, int width, int height) const
{
    // Both sizes must be above 0; the server refuses a zero, and the error is swallowed.
    XResizeWindow(fDisplay, window, unsigned(width), unsigned(height));
    XSync(fDisplay, False);
}

void TXSession::Map(Window window) const
{
    XMapWindow(fDisplay, window);
    XSync(fDisplay, False);
}

void TXSession::Iconify(Window window) const
{
    // Sends a message to the root window for a window manager to act on; without one, nothing
    // happens.
    XIconifyWindow(fDisplay, window, DefaultScreen(fDisplay));
    XSync(fDisplay, False);
}

void TXSession::Move(Window window, int left, int top) const
{
    XMoveWindow(fDisplay, window, left, top);
    XSync(fDisplay, False);
}

void TXSession::SendDeleteWindow(Window window) const
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(fDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // Xlib keeps format 32 data in longs, even where a long has 64 bits.
    event.xclient.data.l[0] = long(XInternAtom(fDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, whatever
    // events it selected. That client decides whether to close.
    XSendEvent(fDisplay, window, False, NoEventMask, &event);
    XSync(fDisplay, False);
}

Window TXSession::CreateCover(int left, int top, int width, int height) const
{
    const Window root = DefaultRootWindow(fDisplay);
    const int screen = DefaultScreen(fDisplay);
    XSetWindowAttributes attributes{};
    // Keeps a window manager from framing or moving the cover, so it stands exactly where asked.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(fDisplay, screen);
    // The server reads only the attributes named in the mask, so a field set above needs its flag
    // here.
    const Window cover = XCreateWindow(fDisplay, root, left, top, unsigned(width), unsigned(height), 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(fDisplay, cover);
    XSync(fDisplay, False);
    return cover;
}

void TXSession::Destroy(Window window) const
{
    XDestroyWindow(fDisplay, window);
    XSync(fDisplay, False);
}
