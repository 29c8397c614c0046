// SPDX-License-Identifier: MIT
//
// For Qt 6.4.2 (Debian 12) and 6.8.2 (Debian 13). Qt centres a message box
// on the window it belongs to, but allows for the window's frame by a guess
// (a caption of 40 pixels, a border of 10) wherever the frame has no border
// at its sides or no window manager draws one, and then the box stands off
// the middle. So once Qt has laid the text out and sized the box, the box's
// inside is centred on the owner's, and kept on the owner's screen. With a
// plain QMessageBox instead, on Qt 6.4.2, tst_endtoend's
// errorBoxIsModalAndStopsTheRing found the box's centre 9 pixels left of the
// window's and 41 above it, on X with no window manager, and tst_window's
// boxIsOwnedByAndCentredOnTheMainWindow found the box partly off the screen
// in its rows by the right and the bottom edge.
//
// It can go when those two cases pass with a plain QMessageBox on every
// supported Qt.
#include "box_centring.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <QtGlobal>

void TCentredMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    if (event->spontaneous() || !parentWidget())
        return;
    const QWidget& owner = *parentWidget()->window();
    QRect area(QPoint(), size());
    area.moveCenter(owner.geometry().center());
    // Kept on the owner's screen, with as much of the frame as the window
    // system has told of by now.
    if (const QScreen* screen = owner.screen()) {
        const QRect inside = geometry();
        const QRect frame = frameGeometry();
        const QMargins border(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                              frame.bottom() - inside.bottom());
        const QRect available = screen->availableGeometry().marginsRemoved(border);
        area.moveLeft(qBound(available.left(), area.left(), available.right() + 1 - area.width()));
        area.moveTop(qBound(available.top(), area.top(), available.bottom() + 1 - area.height()));
    }
    setGeometry(area);
}
