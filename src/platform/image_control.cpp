// SPDX-License-Identifier: MIT
#include "image_control.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent covers every pixel it is asked for, so Qt need not clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Once the drawing code is back in the event loop, what it drew is
    // repainted.
    fRepaintChanged.setSingleShot(true);
    connect(&fRepaintChanged, &QTimer::timeout, this, &TImage::RepaintChanged);
}

TCanvas& TImage::Canvas()
{
    if (!fCanvas) {
        fPicture = QImage(size(), QImage::Format_RGB32);
        fPicture.fill(Qt::black);
        fCanvas.emplace(reinterpret_cast<std::uint32_t*>(fPicture.bits()), fPicture.width(),
                        fPicture.height(), fPicture.bytesPerLine() / 4);
    }
    if (!fRepaintChanged.isActive())
        fRepaintChanged.start();
    return *fCanvas;
}

void TImage::RepaintChanged()
{
    const TPixelRect changed = fCanvas->TakeChanged();
    if (changed.IsEmpty())
        return;
    // On a screen whose pixel ratio is not whole (1.25, say), a picture
    // pixel covers a screen pixel and a part of the next, and the scaled
    // copy of a part of the picture need not meet the copy of the whole at
    // its edges. There the whole control is repainted: one a tick is cheap.
    const qreal ratio = devicePixelRatioF();
    if (ratio != std::floor(ratio))
        update();
    else
        update(changed.Left, changed.Top, changed.Right - changed.Left, changed.Bottom - changed.Top);
}

void TImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!fPicture.rect().contains(event->rect())) {
        for (const QRect& rect : event->region() - fPicture.rect())
            painter.fillRect(rect, palette().window());
    }
    // Copied pixel for pixel (the painter does not smooth unless asked): on
    // a high-density screen each pixel becomes a sharp block, never a blur.
    // The painter keeps to the area that is being repainted.
    painter.drawImage(QPoint(0, 0), fPicture);
}
