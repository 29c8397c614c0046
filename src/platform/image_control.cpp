// SPDX-License-Identifier: MIT
#include "image_control.h"

#include "canvas.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent covers every pixel it is asked for, so Qt need not clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QAccessible::installActivationObserver(this);
}

TImage::~TImage()
{
    QAccessible::removeActivationObserver(this);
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
    NoteShownColors();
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
    if (QAccessible::isActive())
        NotePartsChanged(area);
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

// A screen reader keeps what it has read of a part; it learns of the part's
// new colour from the description's change. Nothing is sent that it would
// speak unasked, and nothing at all while none listens.
void TImage::NotePartsChanged(const QRect& changed)
{
    for (std::size_t i = 0; i < fParts.size(); ++i) {
        if (!fParts[i].Area.intersects(changed))
            continue;
        const QRgb shown = ShownColor(fParts[i]);
        if (shown == fShown[i])
            continue;
        fShown[i] = shown;
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        event.setChild(int(i));
        QAccessible::updateAccessibility(&event);
    }
}

// While none listened, the parts were not followed: what they show now is
// where a screen reader that has just started begins.
void TImage::accessibilityActiveChanged(bool active)
{
    if (active)
        NoteShownColors();
}

void TImage::NoteShownColors()
{
    fShown.resize(fParts.size());
    std::transform(fParts.begin(), fParts.end(), fShown.begin(),
                   [this](const TImagePart& part) { return ShownColor(part); });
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
