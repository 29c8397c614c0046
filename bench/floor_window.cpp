// SPDX-License-Identifier: MIT
#include "floor_window.h"

#include "expected.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>

// Shows a board of LEDs and recolours one of them on each timer tick. Drawing goes in two stages:
// the window writes pixels into the board's Image, then calls update() on the area it touched, and
// paintEvent later copies that area to the screen. A change to Image without an update() may stay
// unseen.
TFloorBoard::TFloorBoard(QWidget* parent)
    : QWidget(parent)
    , Image(320, 320, QImage::Format_RGB32)
{
    // Qt no longer clears the background first, so paintEvent has to cover what it is asked to
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Image.fill(Qt::white);
}

void TFloorBoard::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), Image, event->rect());
}

TFloorWindow::TFloorWindow()
    : fNext(Expected::RingLED(0))
{
    setWindowTitle(QStringLiteral("floor"));
    resize(Expected::cWindowSize);
    move(Expected::cWindowPosition);
    Board = new TFloorBoard(this);
    Board->setGeometry(QRect(Expected::cBoardOrigin, QSize(Expected::cBoardSize, Expected::cBoardSize)));
    // The buttons of expected.h, in the order the program's layout creates
    // them; the Start/Stop button and Quit do what the program's do.
    QPushButton* quit = nullptr;
    // The list must hold both names matched below, or the connects after the loop get a null
    // sender.
    for (const Expected::TButton& button : Expected::cButtons) {
        auto* pushButton = new QPushButton(QString::fromLatin1(button.Caption), this);
        pushButton->setGeometry(button.Geometry);
        const auto is = [&](const Expected::TButton& other) { return qstrcmp(button.Name, other.Name) == 0; };
        if (is(Expected::cByTimer))
            ByTimer = pushButton;
        if (is(Expected::cQuit))
            quit = pushButton;
    }

    Timer.setInterval(Expected::cTickPeriod);
    Timer.setTimerType(Qt::PreciseTimer);
    connect(&Timer, &QTimer::timeout, this, &TFloorWindow::Tick);
    connect(ByTimer, &QPushButton::clicked, this, [this] {
        // Stopping leaves fNext alone, so a restart carries on round the ring.
        if (Timer.isActive()) {
            Timer.stop();
            ByTimer->setText(Expected::cStartCaption);
        } else {
            Timer.start();
            ByTimer->setText(Expected::cStopCaption);
        }
    });
    connect(quit, &QPushButton::clicked, qApp, &QCoreApplication::quit);
    DrawAll();
}

void TFloorWindow::DrawLED(QPoint corner, QRgb colour)
{
    // c and r are offsets within the LED's square: with corner (10, 20), c = 3 and r = 4 set pixel
    // (13, 24). Pixels LEDCovers rejects keep their colour.
    for (int c = 0; c < Expected::cLEDSize; ++c)
        for (int r = 0; r < Expected::cLEDSize; ++r)
            if (Expected::LEDCovers(QPoint(c, r)))
                Board->Image.setPixel(corner.x() + c, corner.y() + r, colour);
}

void TFloorWindow::DrawAll()
{
    for (const Expected::TLED& led : Expected::cStartBoard)
        DrawLED(led.Corner, 0xFF000000u | led.Colour);
    Board->update();
}

void TFloorWindow::Tick()
{
    // bounded(255) excludes its limit, so each channel is 0 to 254.
    const QRgb colour = qRgb(QRandomGenerator::global()->bounded(255), QRandomGenerator::global()->bounded(255),
                             QRandomGenerator::global()->bounded(255));
    // Taken before fNext moves on, as both the drawing and the update need this LED's corner.
    const QPoint at = Expected::StartLED(fNext).Corner;
    fNext = Expected::NextRingLED(fNext);
    DrawLED(at, colour);
    Board->update(Expected::LEDSquare(at));
}
