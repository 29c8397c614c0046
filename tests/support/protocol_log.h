// SPDX-License-Identifier: MIT
#pragma once

// What a Wayland client asked of the compositor, as libwayland writes it
// to standard error under WAYLAND_DEBUG=1: one line a request, such as
//   [ 574246.306]  -> xdg_toplevel@39.set_title("KTW305")
// and one line an event, without the arrow; libwayland 1.23 writes these
// otherwise than 1.21, and both are read (see protocol_log.cpp). Read here
// for the client's top-level windows and where the keyboard is.

#include <QSize>
#include <QString>

#include <map>
#include <vector>

struct TToplevel {
    int Id = 0;
    QString Title;
    QString AppId;
    int Surface = 0;    // the id of its wl_surface
    int XdgSurface = 0; // and of the xdg_surface it was made from
    int Parent = 0;     // the id of the top-level window it is transient for
    QSize MinimumSize;  // as last asked for; (0, 0) asks for none
    QSize Geometry;     // the window's size with its decoration, as last set
    bool Destroyed = false;
};

class TProtocolLog {
public:
    explicit TProtocolLog(const QString& path)
        : fPath(path)
    {
    }

    // Reads what has been written since the last call.
    void Update();

    // Every top-level window the client made, in order; an id that comes
    // again after a destroy is a new window.
    const std::vector<TToplevel>& Toplevels() const { return fToplevels; }
    // Those titled `title` that are not destroyed.
    std::vector<TToplevel> Open(const QString& title) const;
    // Whether the keyboard is with the top-level window, as the
    // compositor said in its last keyboard enter or leave event.
    bool HasKeyboard(const TToplevel& toplevel) const { return toplevel.Surface != 0 && toplevel.Surface == fKeyboard; }

private:
    void Read(const QString& line);
    TToplevel* Live(int id);

    QString fPath;
    qint64 fRead = 0;
    QByteArray fPartial;
    std::vector<TToplevel> fToplevels;
    std::map<int, int> fSurfaceOfXdgSurface;
    int fKeyboard = 0; // the surface that has the keyboard
};
