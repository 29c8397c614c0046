// SPDX-License-Identifier: MIT
//
// Qt 6.4.2 (Debian 12) and 6.8.2 (Debian 13) centre a message box on the
// window it belongs to, but allow for the window's frame by a guess (a
// caption of 40 pixels, a border of 10) wherever the frame has no border at
// its sides or no window manager draws one, and then the box stands off the
// middle. So once Qt has laid the text out and sized the box, the box's
// inside is centred on the owner's.
//
// It can go when tst_window's boxIsOwnedByAndCentredOnTheMainWindow and
// tst_endtoend's errorBoxIsModalAndStopsTheRing pass on every supported Qt
// with a plain QMessageBox in message.cpp.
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
        const QMargins border(inside.left() - frame.left(), inside.top() - frame.top(),
                              frame.right() - inside.right(), frame.bottom() - inside.bottom());
        const QRect available = screen->availableGeometry().marginsRemoved(border);
        area.moveLeft(qBound(available.left(), area.left(), available.right() + 1 - area.width()));
        area.moveTop(qBound(available.top(), area.top(), available.bottom() + 1 - area.height()));
    }
    setGeometry(area);
}
