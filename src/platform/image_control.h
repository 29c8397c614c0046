// SPDX-License-Identifier: MIT
#pragma once

#include "canvas.h"

#include <QAccessible>
#include <QBasicTimer>
#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

// A part of a picture that assistive technology reads as a child of the
// image: one LED of a board, say. It is read by its name and by the colour
// that the picture shows at its middle.
struct TImagePart {
    QString Name;
    QRect Area; // in the picture
};

// An image control: a retained bitmap, the picture, shown at the control's
// top-left corner, unscaled. Drawing goes into the picture through its
// canvas. What was drawn is repainted once the drawing code is back in the
// event loop, and the control repaints from the picture whenever the window
// system asks, so covering or minimising the window loses nothing.
class TImage : public QWidget, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;
    TImage(const TImage&) = delete;
    TImage& operator=(const TImage&) = delete;

    // The picture's canvas. The first call, while the control has no
    // picture yet, creates a bitmap of the control's current size.
    //
    // Take the canvas for each drawing: what is drawn on it is repainted
    // once control is back in the event loop.
    TCanvas& Canvas();

    // The parts that assistive technology reads; none by default. When the
    // colour that a part shows changes, the control says so to assistive
    // technology, if any is listening.
    void SetParts(std::vector<TImagePart> parts);
    const std::vector<TImagePart>& Parts() const { return fParts; }
    // The colour the picture shows at a part's middle.
    QRgb ShownColor(const TImagePart& part) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void RepaintChanged();
    void NotePartsChanged(const QRect& changed);
    void NoteShownColors();
    void accessibilityActiveChanged(bool active) override;

    QImage fPicture;
    std::optional<TCanvas> fCanvas;
    // Runs, with no interval, from the first taking of the canvas until
    // control is back in the event loop.
    QBasicTimer fRepaintChanged;
    std::vector<TImagePart> fParts;
    // What each part was last known to show, while a screen reader listens.
    std::vector<QRgb> fShown;
};
