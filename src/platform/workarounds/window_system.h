// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Qt opens the window system while the application object is made, and
// the program watches that step. Qt's messages pass on at once, as they
// came, to the handler that was there before, so that QT_MESSAGE_PATTERN,
// QT_LOGGING_RULES and QT_FATAL_WARNINGS work as in any Qt program; the
// watch only notes whose they are. If Qt gives up, its own words for it
// are printed like any message, then the program's line, which begins with
// its name and says which display it could not open, and the program ends
// with status 1. Why, and until when: window_system.cpp.

// Begins the watch, with the program's name and arguments: to be called
// just before the application object is made, which takes argc back from
// it. On Unix it first opens standard input, output and error on /dev/null
// where they are closed, so that no connection or file that Qt opens takes
// their place, sees that a Wayland connection handed over is one
// (wayland_socket.h), and that a crash of Qt's meanwhile is told
// (fault_line.h).
int& WatchWindowSystemOpening(const QByteArray& program, int& argc, char** argv);

// Ends the watch, once the application object is made.
void WindowSystemOpened();

// What the watch notes of Qt's messages, and the line it makes of them.
class TWindowSystemFailure {
public:
    // The displays named where the program starts: the X display that the
    // last -display argument names, else DISPLAY; WAYLAND_DISPLAY; and
    // WAYLAND_SOCKET, null where it is not set, with why the connection it
    // hands over cannot be one, if it cannot.
    struct TDisplays {
        QByteArray X{};
        QByteArray Wayland{};
        QByteArray WaylandSocket{};
        QByteArray StaleWaylandSocket{};
    };

    // `program` is the name that the line begins with.
    TWindowSystemFailure(QByteArray program, TDisplays displays);

    // A message of Qt's other than the fatal one, with its category (null
    // where Qt gave none).
    void Note(const char* category);

    // The program's line: which displays Qt could not open, in the order
    // it tried them, as far as its messages tell.
    [[nodiscard]] QByteArray Line() const;

private:
    enum class TPlatform : std::uint8_t { X, Wayland };
    QByteArray fProgram;
    TDisplays fDisplays;
    std::vector<TPlatform> fTried; // in the order Qt tried them
};

// The X display that Qt's X platform opens: the one that the last
// -display (or --display) among the arguments names, else DISPLAY's.
QByteArray XDisplayName(int argc, char** argv);
