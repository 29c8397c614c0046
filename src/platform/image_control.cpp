// SPDX-License-Identifier: MIT
#include "image_control.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

bool IsWhole(qreal ratio)
{
    return ratio == std::floor(ratio);
}

// The picture pixel under the centre of a screen pixel, along one axis.
int PictureIndex(int screenIndex, qreal ratio, int pictureSize)
{
    return std::min(int((screenIndex + 0.5) / ratio), pictureSize - 1);
}

} // namespace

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
    QRect area(changed.Left, changed.Top, changed.Right - changed.Left, changed.Bottom - changed.Top);
    if (!fScaled.isNull()) {
        Rescale(area);
        // The screen pixels that show the change may reach a little past
        // it; a picture pixel more on every side holds them all.
        area.adjust(-1, -1, 1, 1);
    }
    update(area);
}

void TImage::Rescale(const QRect& area)
{
    const qreal ratio = fScaled.devicePixelRatio();
    // Every screen pixel whose centre may fall inside the area.
    const int left = std::max(int(std::floor(area.left() * ratio)) - 1, 0);
    const int top = std::max(int(std::floor(area.top() * ratio)) - 1, 0);
    const int right = std::min(int(std::ceil((area.right() + 1) * ratio)), fScaled.width());
    const int bottom = std::min(int(std::ceil((area.bottom() + 1) * ratio)), fScaled.height());
    for (int y = top; y < bottom; ++y) {
        const int pictureY = PictureIndex(y, ratio, fPicture.height());
        if (pictureY < area.top() || pictureY > area.bottom())
            continue;
        const auto* from = reinterpret_cast<const QRgb*>(fPicture.constScanLine(pictureY));
        auto* to = reinterpret_cast<QRgb*>(fScaled.scanLine(y));
        for (int x = left; x < right; ++x) {
            const int pictureX = PictureIndex(x, ratio, fPicture.width());
            if (pictureX >= area.left() && pictureX <= area.right())
                to[x] = from[pictureX];
        }
    }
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
    const qreal ratio = devicePixelRatioF();
    if (IsWhole(ratio) || fPicture.isNull()) {
        fScaled = QImage();
        const QRect exposed = event->rect() & fPicture.rect();
        if (!exposed.isEmpty())
            painter.drawImage(exposed.topLeft(), fPicture, exposed);
        return;
    }
    // Made anew when the window comes to a screen of another ratio.
    if (fScaled.isNull() || fScaled.devicePixelRatio() != ratio) {
        fScaled = QImage(qRound(fPicture.width() * ratio), qRound(fPicture.height() * ratio),
                         QImage::Format_RGB32);
        fScaled.setDevicePixelRatio(ratio);
        Rescale(fPicture.rect());
    }
    // One screen pixel to one: whichever part is repainted, each screen
    // pixel gets the same picture pixel.
    painter.drawImage(QPoint(0, 0), fScaled);
}
