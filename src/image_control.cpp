#include "image_control.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Posted to the control when its canvas has been taken, to repaint what was
// drawn on it.
const QEvent::Type cRepaintChanged = QEvent::Type(QEvent::registerEventType());

} // namespace

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent covers every pixel it is asked for, so Qt need not clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TCanvas& TImage::Canvas()
{
    if (!fCanvas) {
        fPicture = QImage(size(), QImage::Format_RGB32);
        fPicture.fill(Qt::black);
        fCanvas.emplace(reinterpret_cast<std::uint32_t*>(fPicture.bits()), fPicture.width(),
                        fPicture.height(), fPicture.bytesPerLine() / 4);
    }
    if (!fRepaintPosted) {
        fRepaintPosted = true;
        QCoreApplication::postEvent(this, new QEvent(cRepaintChanged));
    }
    return *fCanvas;
}

bool TImage::event(QEvent* event)
{
    if (event->type() != cRepaintChanged)
        return QWidget::event(event);
    fRepaintPosted = false;
    RepaintChanged();
    return true;
}

void TImage::RepaintChanged()
{
    const TPixelRect changed = fCanvas->TakeChanged();
    if (!changed.IsEmpty())
        update(QRect(changed.Left, changed.Top, changed.Right - changed.Left, changed.Bottom - changed.Top));
}

void TImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!fPicture.rect().contains(event->rect())) {
        for (const QRect& rect : event->region() - fPicture.rect())
            painter.fillRect(rect, palette().window());
    }
    // Copied pixel for pixel: on a high-density screen each pixel becomes a
    // sharp block, never a blur.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect exposed = event->rect() & fPicture.rect();
    if (!exposed.isEmpty())
        painter.drawImage(exposed.topLeft(), fPicture, exposed);
}
