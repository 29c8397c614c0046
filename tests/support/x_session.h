// SPDX-License-Identifier: MIT
#pragma once

// An X server of the test's own (Xvfb on a free display) and what the test
// asks of it: windows and their properties, the screen's pixels, and
// synthetic input through XTEST, as if a person used the keyboard and mouse.

#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryFile>

#include <cstdint>
#include <optional>
#include <vector>

// Xlib's own header stays out of here: its macros clash with Qt's names.
struct _XDisplay;
using Window = unsigned long; // an X window id, as Xlib's XID

struct TScreenArea {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels; // 0xRRGGBB, row by row

    std::uint32_t At(int x, int y) const { return Pixels[std::size_t(y * Width + x)]; }
    bool operator==(const TScreenArea&) const = default;
};

// Makes a process that the test starts end when the test ends, however it
// ends, so that a test killed on a timeout leaves nothing running.
void EndWithThisProcess(QProcess& process);
// Ends a process that the test started, if it runs: politely first, then
// by force.
void EndProcess(QProcess& process);

// How a session's X server may be reached: always through its socket file
// /tmp/.X11-unix/XN, and as chosen here.
struct TXServerOptions {
    bool AbstractSocket = true; // through a socket in Linux's abstract namespace too
    bool Tcp = false;           // on TCP port 6000 + N too
    // On a number chosen at random, not the lowest free one: once the
    // server has gone, the next server that a test starts does not take
    // its number, and a client that comes late does not reach that one.
    bool NumberOfItsOwn = false;
    // Only by clients that present a cookie of its own (MIT-MAGIC-COOKIE-1),
    // as the session does; AuthorityFile() holds it.
    bool Cookie = false;
};

class TXSession {
public:
    TXSession() = default;
    ~TXSession();
    TXSession(const TXSession&) = delete;
    TXSession& operator=(const TXSession&) = delete;

    // Starts Xvfb and connects to it; false, with the reason, if it fails.
    bool Start(QString* error, const TXServerOptions& options = {});
    // Connects to the server that DISPLAY names, without starting one.
    bool Attach(QString* error);
    void Stop();
    // Starts a window manager on the server (`program`, openbox say) and
    // waits until it manages windows; false, with the reason, if it does not.
    bool StartWindowManager(const QString& program, QString* error);

    const QString& DisplayName() const { return fDisplayName; }
    // An Xauthority file with the server's cookie, for XAUTHORITY; empty
    // when the server asks for none.
    QString AuthorityFile() const { return fAuthority.fileName(); }

    // The viewable windows whose title is `title`: top-level windows, or,
    // under a window manager, the windows in its frames.
    std::vector<Window> WindowsTitled(const QString& title) const;
    QString Title(Window window) const;       // _NET_WM_NAME
    QString LegacyTitle(Window window) const; // WM_NAME
    // The class the window gives itself (WM_CLASS), by which a desktop
    // matches it to its launcher; empty if it gives none.
    QString WindowClass(Window window) const;
    // The window's client area on the screen.
    std::optional<QRect> Geometry(Window window) const;
    // The least size the window asks the window manager for
    // (WM_NORMAL_HINTS); none if it asks for none.
    std::optional<QSize> MinimumSize(Window window) const;
    // The area on the screen of the window with its frame, where a window
    // manager draws one.
    std::optional<QRect> FrameGeometry(Window window) const;

    TScreenArea Grab(int left, int top, int width, int height) const;
    TScreenArea Grab(const QRect& area) const { return Grab(area.left(), area.top(), area.width(), area.height()); }

    void Click(int x, int y) const;
    void MovePointer(int x, int y) const;
    // Presses the key named by its X keysym name ("Return", "KP_Enter",
    // "Escape", "space", "Tab", "r", ...) and lets it go at once; or one of
    // the two. False, with a warning, if the keyboard has no such key.
    [[nodiscard]] bool Press(const char* key) const;
    [[nodiscard]] bool Hold(const char* key) const;
    [[nodiscard]] bool Release(const char* key) const;
    // Gives the window the keyboard, as a window manager would.
    void Focus(Window window) const;
    // The window that has the keyboard.
    Window Focused() const;
    void Unmap(Window window) const;
    // Resizes the window's client area, as a window manager would.
    void Resize(Window window, int width, int height) const;
    void Map(Window window) const;
    // Asks the window manager to minimise the window, as a frame's button
    // does; Map brings it back.
    void Iconify(Window window) const;
    // Asks for the window's client area to stand at (left, top), as a
    // person who drags it by its frame puts it.
    void Move(Window window, int left, int top) const;
    bool Viewable(Window window) const;
    // Asks the window to close, as a frame's close button does.
    void SendDeleteWindow(Window window) const;
    // A plain window of the test's own, to cover others with.
    Window CreateCover(int left, int top, int width, int height) const;
    void Destroy(Window window) const;

private:
    void CollectTitled(Window parent, const QString& title, std::vector<Window>& found) const;

    QProcess fServer;
    QProcess fWindowManager;
    QTemporaryFile fAuthority;
    QString fDisplayName;
    _XDisplay* fDisplay = nullptr;
};
