// SPDX-License-Identifier: MIT
#pragma once

#include "canvas.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <optional>

// An image control: a retained bitmap, the picture, shown at the control's
// top-left corner, unscaled. Drawing goes into the picture through its
// canvas. What was drawn is repainted once the drawing code is back in the
// event loop, and the control repaints from the picture whenever the window
// system asks, so covering or minimising the window loses nothing.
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
    void paintEvent(QPaintEvent* event) override;

private:
    void RepaintChanged();

    QImage fPicture;
    std::optional<TCanvas> fCanvas;
    QTimer fRepaintChanged;
};
