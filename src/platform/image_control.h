// SPDX-License-Identifier: MIT
#pragma once

#include "canvas.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <optional>

// An image control: a retained bitmap, the picture, shown at the control's
// top-left corner, unscaled. Drawing goes into the picture through its
// canvas; the control repaints only the pixels that changed, after the code
// that changed them has returned to the event loop, and otherwise whenever
// the window system asks, always from the picture.
//
// On a screen whose pixel ratio is not whole (1.25, say), a picture pixel
// covers a screen pixel and a part of the next. Qt's own scaled copy then
// decides such an edge pixel by where the repainted area starts, so a
// small repaint and a whole one could disagree about it. There the control
// keeps the picture scaled to the screen's pixels itself, every screen
// pixel taking the picture pixel under its centre, and Qt only copies that.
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
    // Brings fScaled up to date over `area` of the picture.
    void Rescale(const QRect& area);

    QImage fPicture;
    // The picture at the screen's pixel ratio, when that is not whole.
    QImage fScaled;
    std::optional<TCanvas> fCanvas;
    QTimer fRepaintChanged;
};
