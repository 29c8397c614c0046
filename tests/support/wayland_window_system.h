// SPDX-License-Identifier: MIT
#pragma once

// The program as a client of a Wayland compositor of the test's own
// (wayland_session.h), as a desktop of window_system.h, started as a
// Wayland session starts it. A client is not told where the compositor
// puts its windows: the main window is found on the screen by its board,
// and a box by what changes on the screen as it opens. What the program
// asks of the compositor, its windows and where the keyboard is, comes from
// its protocol log, which libwayland writes where the launch does not keep
// the program's output.

#include "protocol_log.h"
#include "wayland_session.h"
#include "window_system.h"
#include "x_session.h"

#include <memory>
#include <optional>

class TWaylandWindowSystem : public TWindowSystem {
public:
    struct TOptions {
        // The compositor's output this many times as many pixels across as
        // its logical size.
        int Scale = 1;
        // On the X server that DISPLAY names, as a benchmark runs, instead
        // of one of its own.
        bool OnDisplay = false;
    };
    explicit TWaylandWindowSystem(TOptions options)
        : fOptions(options)
    {
    }

    bool Start(QString* why) override;
    const TXSession& Screen() const override { return fX; }
    std::optional<QProcessEnvironment> Environment(QProcessEnvironment base, const TLaunch& how, int* handedOver,
                                                   QString* why) override;
    QString OutputFile(const TLaunch& how) const override;
    double Scale(const TLaunch&) const override { return fOptions.Scale; }
    std::optional<QPoint> FindWindow(double scale, QString* why) override;
    void Forget() override;
    std::size_t OpenBoxes() override;
    QRect BoxArea(const TScreenArea& before, const TShownBoard& board) override;
    QRect BoxContents(const QRect& area) const override;
    bool HasKeyboard(TWindow window) override;
    void GiveKeyboard(const TShownBoard& board) override;
    bool Close(const TShownBoard& board, QString* why) override;
    bool MovesAndMinimises(QString* whyNot) const override;
    // Never asked, as MovesAndMinimises says.
    void MoveBox(QPoint) override {}
    void Minimise() override {}
    void Restore() override {}

    // What the protocol log tells: the main window's top-level, and the
    // open boxes'; none where the program's output was kept instead.
    std::optional<TToplevel> MainToplevel();
    std::vector<TToplevel> Boxes();

private:
    QString LogPath() const { return fWayland.RuntimeDir() + QStringLiteral("/protocol.log"); }
    // The whole output as the screen shows it.
    TScreenArea Output() const { return fX.Grab(0, 0, fWayland.Width(), fWayland.Height()); }

    TOptions fOptions;
    TXSession fX;
    TWaylandSession fWayland;
    std::unique_ptr<TProtocolLog> fLog;
};
