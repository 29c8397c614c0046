// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// A Wayland compositor may hand a program the connection it is to use, as
// the number of a descriptor in WAYLAND_SOCKET. Where WAYLAND_SOCKET is set
// and names no connected local stream socket, this changes it to a value
// that libwayland refuses at once, as it refuses any that is not a number,
// so that Qt's Wayland platform fails as it does then, and Qt goes on to
// another platform or gives up; a platform other than Wayland never reads
// it. The descriptor is left as it is. Returns why the connection cannot be
// one, for the program's line, or an empty text where it can be, or
// WAYLAND_SOCKET is not set. Why, and until when: wayland_socket.cpp.
QByteArray RefuseStaleWaylandSocket();
