// SPDX-License-Identifier: MIT
//
// libwayland takes any open descriptor in WAYLAND_SOCKET for a connection;
// Qt 6.4.2 (Debian 12) then ends the program from a thread of its own
// without a word it has time to print, or crashes, when the descriptor is a
// file, a pipe or a socket that leads nowhere. Qt 6.8.2 (Debian 13) says
// what is wrong of some kinds, but not of all.
//
// tst_endtoend's refusesAStaleWaylandConnection shows it: each of its rows
// hands over one such descriptor and looks for the program's line and
// status 1. The refusal can go when Qt refuses every one of them itself, on
// every supported Qt, and that case is then to look for Qt's words instead.
#include "wayland_socket.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why the descriptor `value` names cannot be a connection to a compositor,
// or nothing where it can be one.
QByteArray WhyNoConnection(const QByteArray& value)
{
    // A whole number in decimal, as libwayland reads it.
    bool number = false;
    const int descriptor = value.toInt(&number);
    if (!number)
        return QByteArrayLiteral("not a descriptor's number");
    struct stat status{};
    if (fstat(descriptor, &status) != 0)
        return QByteArrayLiteral("not an open descriptor");
    if (!S_ISSOCK(status.st_mode))
        return QByteArrayLiteral("not a socket");
    int type = 0;
    socklen_t length = sizeof type;
    if (getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
        return QByteArrayLiteral("not a stream socket");
    sockaddr_storage address{};
    length = sizeof address;
    if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.ss_family != AF_UNIX)
        return QByteArrayLiteral("not a local socket");
    int listening = 0;
    length = sizeof listening;
    if (getsockopt(descriptor, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || listening != 0)
        return QByteArrayLiteral("a socket that listens for connections");
    length = sizeof address;
    if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return QByteArrayLiteral("a socket that is not connected");
    // A compositor says nothing before the program does: a peek finds
    // the end of the stream at once where the far end has closed it.
    char byte = 0;
    iovec part{&byte, 1};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (recvmsg(descriptor, &message, MSG_PEEK | MSG_DONTWAIT) == 0)
        return QByteArrayLiteral("a connection whose other end is closed");
    return {};
}

} // namespace

QByteArray RefuseStaleWaylandSocket()
{
    if (!qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return {};
    QByteArray why = WhyNoConnection(qgetenv("WAYLAND_SOCKET"));
    if (!why.isEmpty())
        qputenv("WAYLAND_SOCKET", QByteArray(""));
    return why;
}

#else

// Elsewhere Qt has no Wayland platform.
QByteArray RefuseStaleWaylandSocket()
{
    return {};
}

#endif
