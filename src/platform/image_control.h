// SPDX-License-Identifier: MIT
#pragma once

#include "canvas.h"

#include <QBasicTimer>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QPaintEvent;
class QTimerEvent;
class TImage;

// A part of a picture that assistive technology reads as a child of the
// image: one LED of a board, say. It is read by its name and by the colour
// that the picture shows at its middle.
struct TImagePart {
    QString Name;
    QRect Area; // in the picture
};

// Told, of every image, what may have changed the colours its parts show:
// the parts were set anew, or a drawing changed an area of the picture.
// What assistive technology reads of the images installs the one hook
// (accessibility/shown_colors.h); the image knows nothing more of it.
class TImageHook {
public:
    virtual ~TImageHook() = default;
    virtual void PartsSet(TImage& image) = 0;
    virtual void Drawn(TImage& image, const QRect& area) = 0;
};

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

    // The parts that assistive technology reads; none by default.
    void SetParts(std::vector<TImagePart> parts);
    const std::vector<TImagePart>& Parts() const { return fParts; }
    // The colour the picture shows at a part's middle.
    QRgb ShownColor(const TImagePart& part) const;

    // The hook that every image tells; none by default.
    static void SetHook(TImageHook* hook);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void RepaintChanged();

    QImage fPicture;
    std::optional<TCanvas> fCanvas;
    // Runs, with no interval, from the first taking of the canvas until
    // control is back in the event loop.
    QBasicTimer fRepaintChanged;
    std::vector<TImagePart> fParts;
};
