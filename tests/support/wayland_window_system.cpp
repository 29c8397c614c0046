// SPDX-License-Identifier: MIT
#include "wayland_window_system.h"

#include "board_on_screen.h"
#include "board_words.h"
#include "expected.h"
#include "launched_program.h"
#include "protocol_log.h"
#include "shown_board.h"
#include "wait_for.h"
#include "x_session.h"

#include <QFile>
#include <QRect>
#include <QtTest>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

bool TWaylandWindowSystem::Start(QString* why)
{
    return (fOptions.OnDisplay ? fX.Attach(why) : fX.Start(why)) && fWayland.Start(fX, why, fOptions.Scale);
}

std::optional<QProcessEnvironment> TWaylandWindowSystem::Environment(QProcessEnvironment base, const TLaunch& how,
                                                                     int* handedOver, QString* why)
{
    // weston draws the pointer into what the screen shows: it waits in a
    // corner, off the board. There it is over weston's window too, where
    // the X server sends the keys.
    fX.MovePointer(fWayland.Width() - 2, fWayland.Height() - 2);
    // As a Wayland session starts a program: no X display, and the
    // platform left to Qt.
    for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET", "WAYLAND_DEBUG", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS"})
        base.remove(QLatin1String(name));
    base.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), fWayland.RuntimeDir());
    *handedOver = -1;
    if (how.HandedOver) {
        *handedOver = fWayland.Connect();
        if (*handedOver < 0) {
            *why = QStringLiteral("cannot connect to ") + fWayland.SocketPath();
            return std::nullopt;
        }
        base.insert(QStringLiteral("WAYLAND_SOCKET"), QString::number(*handedOver));
    } else {
        base.insert(QStringLiteral("WAYLAND_DISPLAY"), fWayland.SocketName());
    }
    fLog.reset();
    if (!how.KeepOutput) {
        QFile::remove(LogPath());
        base.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
        fLog = std::make_unique<TProtocolLog>(LogPath());
    }
    return base;
}

QString TWaylandWindowSystem::OutputFile(const TLaunch& how) const
{
    return how.KeepOutput ? QString() : LogPath();
}

std::optional<QPoint> TWaylandWindowSystem::FindWindow(double scale, QString* why)
{
    const auto board = Board::FindBoard(Output(), int(scale));
    if (!board) {
        const Expected::TLED& top = Expected::StartLED(Expected::RingLED(0));
        *why = QStringLiteral("the board never showed on the screen: nowhere the top LED in its %1, "
                              "%2 x %2 pixels, with white left of it and above it")
                   .arg(Board::Hex(top.Colour))
                   .arg(Expected::cLEDSize * int(scale));
        return std::nullopt;
    }
    return *board - Expected::cBoardOrigin * int(scale);
}

void TWaylandWindowSystem::Forget()
{
    // The compositor takes the window away a moment after its client has
    // gone; the next program's board is not to be confused with it. One
    // that stays past the wait is found by the next case, which says so.
    const bool gone = QTest::qWaitFor([&] { return !Board::FindBoard(Output(), fOptions.Scale); }, cWaitLimit);
    Q_UNUSED(gone);
    fLog.reset();
}

std::optional<TToplevel> TWaylandWindowSystem::MainToplevel()
{
    if (!fLog)
        return std::nullopt;
    fLog->Update();
    const std::vector<TToplevel> main = fLog->Open(Expected::cCaption);
    if (main.empty())
        return std::nullopt;
    return main.front();
}

std::vector<TToplevel> TWaylandWindowSystem::Boxes()
{
    if (!fLog)
        return {};
    fLog->Update();
    return fLog->Open(Expected::cTitle);
}

std::size_t TWaylandWindowSystem::OpenBoxes()
{
    return Boxes().size();
}

QRect TWaylandWindowSystem::BoxArea(const TScreenArea& before, const TShownBoard& board)
{
    // What changes on the screen over the main window's client area above
    // its buttons. The box's edges may match what lies under them, so this
    // can come out a little small; a box is wider than any of the buttons.
    const QRect client = board.WindowArea();
    const QRect watched(client.topLeft(),
                        QSize(client.width(), int(Expected::cByTimer.Geometry.top() * board.Scale())));
    const TScreenArea now = Settled(fX, watched);
    QRect changed;
    for (int y = 0; y < now.Height; ++y)
        for (int x = 0; x < now.Width; ++x)
            if (now.At(x, y) != before.At(now.Left - before.Left + x, now.Top - before.Top + y))
                changed |= QRect(now.Left + x, now.Top + y, 1, 1);
    return changed.width() > Expected::cByTimer.Geometry.width() ? changed : QRect();
}

QRect TWaylandWindowSystem::BoxContents(const QRect& area) const
{
    // The box's own title bar, which shows the window's icon in Qt's
    // decoration, is left out.
    const int titleBar = 30 * fOptions.Scale;
    return area.adjusted(0, titleBar, 0, 0);
}

bool TWaylandWindowSystem::HasKeyboard(TWindow window)
{
    if (!fLog)
        return true;
    if (window == TWindow::Main) {
        const std::optional<TToplevel> main = MainToplevel();
        return main && fLog->HasKeyboard(*main);
    }
    const std::vector<TToplevel> boxes = Boxes();
    return boxes.size() == 1 && fLog->HasKeyboard(boxes.front());
}

void TWaylandWindowSystem::GiveKeyboard(const TShownBoard&)
{
    // The compositor gives a new window the keyboard itself, with the
    // pointer in its corner, over weston's window.
}

namespace {

// Where the close button of Qt's decoration of the main window is on the
// screen: the dark cross at the right end of its title bar.
std::optional<QPoint> CloseButton(const TXSession& screen, const TShownBoard& board)
{
    // The title bar is the 30 pixels above the client area; the close
    // button is the last of its buttons, within the last 24 pixels.
    const int scale = int(board.Scale());
    const QPoint clientTopRight = board.OnScreen(QPoint(Expected::cWindowSize.width(), 0));
    const QRect strip(clientTopRight - QPoint(24 * scale, 30 * scale), QSize(24 * scale, 30 * scale));
    const TScreenArea pixels = screen.Grab(strip);
    QRect cross;
    for (int y = 0; y < pixels.Height; ++y)
        for (int x = 0; x < pixels.Width; ++x)
            if (const std::uint32_t colour = pixels.At(x, y);
                (colour >> 16) < 0x60 && (colour >> 8 & 0xFF) < 0x60 && (colour & 0xFF) < 0x60)
                cross |= QRect(x, y, 1, 1);
    if (cross.isEmpty())
        return std::nullopt;
    return strip.topLeft() + cross.center();
}

} // namespace

bool TWaylandWindowSystem::MovesAndMinimises(QString* whyNot) const
{
    // The compositor puts a client's windows where it will, and a client
    // asks in vain to be put elsewhere: a box cannot jump back.
    *whyNot = QStringLiteral("on Wayland the compositor places the box, wherever the program would put it");
    return false;
}

bool TWaylandWindowSystem::Close(const TShownBoard& board, QString* why)
{
    // weston has no binding that closes a window: Qt draws the decoration,
    // and its close button is clicked where it is seen. Dark once the
    // window is active and the pointer is not on it: a click beside the
    // board, which does nothing, makes sure of both, wherever weston put
    // the window and the last case left the pointer.
    board.Click(Expected::cBesideBoard);
    QPoint close;
    const bool found = QTest::qWaitFor(
        [&] {
            const std::optional<QPoint> seen = CloseButton(fX, board);
            close = seen.value_or(QPoint());
            return seen.has_value();
        },
        cWaitLimit);
    if (!found) {
        *why = QStringLiteral("no close button in the window's title bar");
        return false;
    }
    // As a person does, the pointer comes to rest on it first.
    fX.MovePointer(close.x(), close.y());
    QTest::qWait(500);
    fX.Click(close.x(), close.y());
    return true;
}
