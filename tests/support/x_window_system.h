// SPDX-License-Identifier: MIT
#pragma once

// The program on an X server of the test's own (x_session.h), as a
// desktop of window_system.h: the Linux program, or the Windows program
// through Wine; with a window manager, as on a desktop, or none. X tells
// where every window is and which has the keyboard, but under Wine the
// keyboard goes where Windows' own sense of the active window says, which
// cannot be seen from outside.

#include "window_system.h"
#include "x_session.h"

#include <QString>
#include <QTemporaryDir>

class TXWindowSystem : public TWindowSystem {
public:
    struct TOptions {
        // The window manager to run, openbox say; none if empty.
        QString WindowManager;
        // The launcher of the Windows program (wine); empty for the Linux
        // program. Wine's desktop process is started on the server with it.
        QString Wine;
        // How the server is reached.
        TXServerOptions Server;
    };
    // As KTW305_WINDOW_MANAGER names the window manager, for `program`.
    static TOptions FromEnvironment(bool windowsProgram, const QString& launcher);

    explicit TXWindowSystem(TOptions options)
        : fOptions(std::move(options))
    {
    }

    bool Start(QString* why) override;
    const TXSession& Screen() const override { return fX; }
    std::optional<QProcessEnvironment> Environment(QProcessEnvironment base, const TLaunch& how, int* handedOver,
                                                   QString* why) override;
    QString OutputFile(const TLaunch&) const override { return {}; }
    double Scale(const TLaunch& how) const override;
    std::optional<QPoint> FindWindow(double scale, QString* why) override;
    void Forget() override;
    std::size_t OpenBoxes() override;
    QRect BoxArea(const TScreenArea& before, const TShownBoard& board) override;
    QRect BoxContents(const QRect& area) const override;
    bool HasKeyboard(TWindow window) override;
    void GiveKeyboard(const TShownBoard& board) override;
    bool Close(const TShownBoard& board, QString* why) override;
    bool MovesAndMinimises(QString* whyNot) const override;
    void MoveBox(QPoint offset) override;
    void Minimise() override;
    void Restore() override;

    // What X alone tells.
    TXSession& X() { return fX; }
    // The main window, once found; 0 before.
    Window MainWindow() const { return fMain; }
    // The one open message box; 0 if not one is open.
    Window Box() const;
    bool Managed() const { return !fOptions.WindowManager.isEmpty(); }
    // The runtime folder the program is given, XDG_RUNTIME_DIR.
    QString RuntimeDir() const { return fRuntimeDir.path(); }
    bool Wine() const { return !fOptions.Wine.isEmpty(); }

private:
    TOptions fOptions;
    TXSession fX;
    QTemporaryDir fRuntimeDir;
    Window fMain = 0;
};
