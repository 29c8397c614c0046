// SPDX-License-Identifier: MIT
#include "display.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wayland-client.h>
#include <xcb/xcb.h>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

void DropLog(const char* /*format*/, va_list /*arguments*/) {}

// What libwayland does with its messages unless told otherwise.
void LogToStandardError(const char* format, va_list arguments)
{
    std::vfprintf(stderr, format, arguments);
}

// libwayland reads WAYLAND_DISPLAY (a socket's path, or its name in
// XDG_RUNTIME_DIR; wayland-0 when unset) and connects, with no word to the
// compositor. Its complaints, such as a missing XDG_RUNTIME_DIR, would
// stand beside the program's own line: they are dropped meanwhile.
bool WaylandDisplayAnswers()
{
    wl_log_set_handler_client(DropLog);
    wl_display* display = wl_display_connect(nullptr);
    wl_log_set_handler_client(LogToStandardError);
    if (!display)
        return false;
    wl_display_disconnect(display);
    return true;
}

// libxcb reads DISPLAY in every form, connects through the abstract
// socket, the socket file or TCP, and presents the cookie that XAUTHORITY
// (or ~/.Xauthority) holds for it; the display answers when the server
// takes the program in. When it refuses, libxcb writes the server's reason
// to standard error itself.
bool XDisplayAnswers()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

} // namespace

std::string DisplayProblem()
{
    // The platforms Qt will try: those QT_QPA_PLATFORM names, or, without
    // it, Wayland where the session has it, and X.
    bool tryWayland = false;
    bool tryX = false;
    const std::string platforms = Environment("QT_QPA_PLATFORM");
    if (platforms.empty()) {
        tryWayland = std::getenv("WAYLAND_DISPLAY") || Environment("XDG_SESSION_TYPE") == "wayland";
        tryX = true;
    } else {
        // A list such as "wayland;xcb", each name perhaps with ":options".
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = std::min(platforms.find(';', start), platforms.size());
            const std::string entry = platforms.substr(start, end - start);
            const std::string platform = entry.substr(0, entry.find(':'));
            if (platform == "xcb")
                tryX = true;
            else if (platform.rfind("wayland", 0) == 0)
                tryWayland = true;
            else if (!platform.empty())
                return {}; // offscreen and the like: no display to open
            if (end == platforms.size())
                break;
            start = end + 1;
        }
        if (!tryWayland && !tryX)
            return {};
    }

    const std::string wayland = Environment("WAYLAND_DISPLAY");
    const std::string x = Environment("DISPLAY");
    if (platforms.empty() && wayland.empty() && x.empty() && !tryWayland)
        return "KTW305: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set";

    std::vector<std::string> failed;
    if (tryWayland) {
        // WAYLAND_SOCKET is a connection that the compositor has handed
        // over; libwayland would take it and unset the variable, leaving Qt
        // nothing to connect with. Qt is left to use it.
        if (std::getenv("WAYLAND_SOCKET"))
            return {};
        if (WaylandDisplayAnswers())
            return {};
        failed.push_back("the Wayland display \"" + (wayland.empty() ? "wayland-0" : wayland) + '"');
    }
    if (tryX) {
        if (!x.empty() && XDisplayAnswers())
            return {};
        failed.push_back(x.empty() ? "an X display (DISPLAY is not set)" : "the X display \"" + x + '"');
    }
    std::string line = "KTW305: cannot open " + failed.front();
    for (std::size_t i = 1; i < failed.size(); ++i)
        line += ", nor " + failed[i];
    return line;
}

#else

// Elsewhere the window system is always there.
std::string DisplayProblem()
{
    return {};
}

#endif
