// SPDX-License-Identifier: MIT
#pragma once

// A Wayland compositor of the test's own: weston, drawing with its CPU
// renderer into a window on the test's X server, as a nested desktop. Its
// socket lies in a runtime folder of its own. What it shows is read from
// that X server's screen, and the X server's synthetic input reaches it,
// which hands it on to its clients.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TXSession;

class TWaylandSession {
public:
    TWaylandSession() = default;
    ~TWaylandSession();
    TWaylandSession(const TWaylandSession&) = delete;
    TWaylandSession& operator=(const TWaylandSession&) = delete;

    // Starts weston on the X server, its output `scale` times as many
    // pixels across as its logical size, and waits until it takes clients
    // and shows its desktop; false, with the reason, if it does not.
    bool Start(const TXSession& x, QString* error, int scale = 1);
    void Stop();

    // The socket's name, for WAYLAND_DISPLAY, and the folder it is in, for
    // XDG_RUNTIME_DIR.
    QString SocketName() const { return QStringLiteral("ktw305-test"); }
    QString RuntimeDir() const { return fRuntimeDir.path(); }
    QString SocketPath() const { return RuntimeDir() + QLatin1Char('/') + SocketName(); }

    // The compositor's output on the X screen: its window stands at (0, 0)
    // of a server without a window manager.
    int Width() const { return cWidth * fScale; }
    int Height() const { return cHeight * fScale; }

    // A new connection to the compositor, as a descriptor that a child
    // process inherits; -1 if it cannot connect.
    int Connect() const;

private:
    static constexpr int cWidth = 780;
    static constexpr int cHeight = 580;

    QTemporaryDir fRuntimeDir;
    QProcess fCompositor;
    int fScale = 1;
};
