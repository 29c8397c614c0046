#pragma once

#include "canvas.h"

#include <QImage>
#include <QWidget>

#include <optional>

// An image control: a retained bitmap, the picture, shown at the control's
// top-left corner, unscaled. Drawing goes into the picture through its
// canvas; the control repaints only the pixels that changed, after the code
// that changed them has returned to the event loop, and otherwise whenever
// the window system asks, always from the picture.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    // The picture's canvas. The first call, while the control has no
    // picture yet, creates a bitmap of the control's current size.
    //
    // Take the canvas for each drawing: what is drawn on it is repainted
    // once control is back in the event loop.
    TCanvas& Canvas();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void RepaintChanged();

    QImage fPicture;
    std::optional<TCanvas> fCanvas;
    bool fRepaintPosted = false;
};
