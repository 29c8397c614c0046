// SPDX-License-Identifier: MIT
#pragma once

// The floor: the same visible work as KTW305, done the obvious way with
// bare Qt and nothing else, so that the program's figures have something
// to stand beside.

#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

class TFloorBoard : public QWidget {
public:
    explicit TFloorBoard(QWidget* parent);
    QImage Image;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TFloorWindow : public QWidget {
public:
    TFloorWindow();

    // One tick: the next ring LED gets a random colour, a setPixel call for
    // every pixel of its square, and an update of just that square.
    void Tick();
    // All sixteen LEDs, as at start.
    void DrawAll();

    TFloorBoard* Board;
    QPushButton* ByTimer = nullptr;
    QTimer Timer;

private:
    void DrawLED(QPoint corner, QRgb colour);
    int fNext; // the ring LED the next tick draws
};
