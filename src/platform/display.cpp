// SPDX-License-Identifier: MIT
#include "display.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether something accepts a connection on the Unix socket at `path`. A
// leading '@' names a socket in Linux's abstract namespace.
bool UnixSocketAnswers(const std::string& path)
{
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    if (path.front() == '@')
        address.sun_path[0] = '\0';
    const int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return false;
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size());
    const bool answers = connect(socketFd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(socketFd);
    return answers;
}

bool TcpAnswers(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool answers = false;
    for (const addrinfo* candidate = found; candidate && !answers; candidate = candidate->ai_next) {
        const int socketFd = socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC,
                                    candidate->ai_protocol);
        if (socketFd < 0)
            continue;
        answers = connect(socketFd, candidate->ai_addr, candidate->ai_addrlen) == 0;
        close(socketFd);
    }
    freeaddrinfo(found);
    return answers;
}

// DISPLAY is [host]:number[.screen]: without a host (or with "unix") the X
// server listens on a local socket, otherwise on TCP port 6000 + number.
// A form not of that shape is left to Qt to make sense of.
bool XDisplayAnswers(const std::string& display)
{
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return false;
    const std::string host = display.substr(0, colon);
    if (host.find_first_of("/:") != std::string::npos)
        return true;
    const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    if (!host.empty() && host != "unix")
        return TcpAnswers(host, 6000 + std::atoi(number.c_str()));
    const std::string socket = "/tmp/.X11-unix/X" + number;
    return UnixSocketAnswers('@' + socket) || UnixSocketAnswers(socket);
}

// WAYLAND_DISPLAY is a socket's path, or its name in XDG_RUNTIME_DIR.
bool WaylandDisplayAnswers(const std::string& display)
{
    if (display.front() == '/')
        return UnixSocketAnswers(display);
    const std::string runtimeDir = Environment("XDG_RUNTIME_DIR");
    return !runtimeDir.empty() && UnixSocketAnswers(runtimeDir + '/' + display);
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
        const std::string name = wayland.empty() ? "wayland-0" : wayland;
        if (WaylandDisplayAnswers(name))
            return {};
        failed.push_back("the Wayland display \"" + name + '"');
    }
    if (tryX) {
        if (!x.empty() && XDisplayAnswers(x))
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
