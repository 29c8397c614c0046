// SPDX-License-Identifier: MIT
#include "image_control.h"

#include "canvas.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

TImageHook* gHook = nullptr;

} // namespace

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent covers every pixel it is asked for, so Qt need not clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::SetHook(TImageHook* hook)
{
    gHook = hook;
}

TCanvas& TImage::Canvas()
{
    if (!fCanvas) {
        fPicture = QImage(size(), QImage::Format_RGB32);
        fPicture.fill(Qt::black);
        fCanvas.emplace(reinterpret_cast<std::uint32_t*>(fPicture.bits()), fPicture.width(), fPicture.height(),
                        fPicture.bytesPerLine() / 4);
    }
    // Once the drawing code is back in the event loop, what it drew is
    // repainted.
    if (!fRepaintChanged.isActive())
        fRepaintChanged.start(0, this);
    return *fCanvas;
}

void TImage::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != fRepaintChanged.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    fRepaintChanged.stop();
    RepaintChanged();
}

void TImage::SetParts(std::vector<TImagePart> parts)
{
    fParts = std::move(parts);
    if (gHook)
        gHook->PartsSet(*this);
}

QRgb TImage::ShownColor(const TImagePart& part) const
{
    const QPoint middle = part.Area.center();
    return fPicture.valid(middle) ? fPicture.pixel(middle) : palette().window().color().rgb();
}

void TImage::RepaintChanged()
{
    if (!fCanvas)
        return; // nothing drawn yet
    const QRect area = fCanvas->TakeChanged();
    if (area.isEmpty())
        return;
    if (gHook)
        gHook->Drawn(*this, area);
    // On a screen whose pixel ratio is not whole (1.25, say), a picture
    // pixel covers a screen pixel and a part of the next, and the scaled
    // copy of a part of the picture need not meet the copy of the whole at
    // its edges. There the whole control is repainted: one a tick is cheap.
    const qreal ratio = devicePixelRatioF();
    if (ratio != std::floor(ratio))
        update();
    else
        update(area);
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
