// SPDX-License-Identifier: MIT
#include "x_window_system.h"

#include "expected.h"
#include "launched_program.h"
#include "shown_board.h"
#include "x_session.h"

#include <cstddef>
#include <optional>
#include <vector>

TXWindowSystem::TOptions TXWindowSystem::FromEnvironment(bool windowsProgram, const QString& launcher)
{
    TOptions options;
    options.WindowManager = qEnvironmentVariable("KTW305_WINDOW_MANAGER");
    if (windowsProgram)
        options.Wine = launcher;
    return options;
}

bool TXWindowSystem::Start(QString* why)
{
    if (!fRuntimeDir.isValid()) {
        *why = QStringLiteral("no runtime folder: ") + fRuntimeDir.errorString();
        return false;
    }
    if (!fX.Start(why, fOptions.Server))
        return false;
    if (Managed() && !fX.StartWindowManager(fOptions.WindowManager, why))
        return false;
    if (Wine()) {
        // Wine's desktop process serves every program of a prefix while it
        // runs, on the display it started on: it starts here, on this one.
        QProcess boot;
        boot.setProcessEnvironment(
            Environment(QProcessEnvironment::systemEnvironment(), {}, nullptr, why).value_or(QProcessEnvironment()));
        boot.start(fOptions.Wine, {QStringLiteral("wineboot"), QStringLiteral("--init")});
        if (!boot.waitForFinished(120000) || boot.exitCode() != 0) {
            *why = QStringLiteral("wineboot --init failed");
            return false;
        }
    }
    return true;
}

std::optional<QProcessEnvironment> TXWindowSystem::Environment(QProcessEnvironment base, const TLaunch& how,
                                                               int* handedOver, QString*)
{
    if (handedOver)
        *handedOver = -1;
    base.insert(QStringLiteral("DISPLAY"), fX.DisplayName());
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), fRuntimeDir.path());
    for (const char* name : {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_SCREEN_SCALE_FACTORS"})
        base.remove(QLatin1String(name));
    // Wine hands a Windows program no QT_* variable, but WINEQT_* as QT_*.
    const QString scaleFactor = Wine() ? QStringLiteral("WINEQT_SCALE_FACTOR") : QStringLiteral("QT_SCALE_FACTOR");
    if (how.Scale == 1)
        base.remove(scaleFactor);
    else
        base.insert(scaleFactor, QString::number(how.Scale));
    return base;
}

double TXWindowSystem::Scale(const TLaunch& how) const
{
    return how.Scale;
}

std::optional<QPoint> TXWindowSystem::FindWindow(double, QString* why)
{
    const std::vector<Window> windows = fX.WindowsTitled(Expected::cCaption);
    if (windows.size() != 1) {
        *why = QStringLiteral("not one window titled \"%1\" but %2").arg(Expected::cCaption).arg(windows.size());
        return std::nullopt;
    }
    const auto geometry = fX.Geometry(windows.front());
    if (!geometry) {
        *why = QStringLiteral("the window went away");
        return std::nullopt;
    }
    fMain = windows.front();
    return geometry->topLeft();
}

void TXWindowSystem::Forget()
{
    fMain = 0;
}

std::size_t TXWindowSystem::OpenBoxes()
{
    return fX.WindowsTitled(Expected::cTitle).size();
}

Window TXWindowSystem::Box() const
{
    const std::vector<Window> boxes = fX.WindowsTitled(Expected::cTitle);
    return boxes.size() == 1 ? boxes.front() : 0;
}

QRect TXWindowSystem::BoxArea(const TScreenArea&, const TShownBoard&)
{
    const Window box = Box();
    return box ? fX.FrameGeometry(box).value_or(QRect()) : QRect();
}

QRect TXWindowSystem::BoxContents(const QRect& area) const
{
    // The box's own window in its frame, where a window manager draws one.
    const Window box = Box();
    const auto client = box ? fX.Geometry(box) : std::nullopt;
    return client ? *client : area;
}

bool TXWindowSystem::HasKeyboard(TWindow window)
{
    // Wine leaves the X keyboard focus on the main window and hands keys on
    // to the window that is active in Windows' own sense, which cannot be
    // seen from here; it makes a new box active as it shows it.
    if (Wine())
        return true;
    const Window focused = fX.Focused();
    return focused != 0 && focused == (window == TWindow::Main ? fMain : Box());
}

void TXWindowSystem::GiveKeyboard(const TShownBoard&)
{
    // The pointer far off the window, which a window manager may otherwise
    // give the keyboard to wherever it goes; then the keyboard to the
    // window, as a window manager gives it, which none does here.
    fX.MovePointer(1000, 700);
    fX.Focus(fMain);
}

bool TXWindowSystem::MovesAndMinimises(QString* whyNot) const
{
    // A window manager minimises a window, and its boxes with it.
    if (!Managed())
        *whyNot = QStringLiteral("no window manager runs to minimise the window");
    return Managed();
}

void TXWindowSystem::MoveBox(QPoint offset)
{
    // The window manager moves the frame as the box asks, as it does when
    // its frame is dragged, and tells the box where it is now.
    const Window box = Box();
    if (const std::optional<QRect> client = box ? fX.Geometry(box) : std::nullopt) {
        const QPoint to = client->topLeft() + offset;
        fX.Move(box, to.x(), to.y());
    }
}

void TXWindowSystem::Minimise()
{
    fX.Iconify(fMain);
}

void TXWindowSystem::Restore()
{
    // Mapped again, a minimised window is brought back, its boxes with it.
    fX.Map(fMain);
}

bool TXWindowSystem::Close(const TShownBoard&, QString*)
{
    // The frame's close button: the window manager sends WM_DELETE_WINDOW.
    // Under Wine the frame is the window manager's too, and Wine turns that
    // message into the close command of Windows' own frame.
    fX.SendDeleteWindow(fMain);
    return true;
}
