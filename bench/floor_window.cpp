// SPDX-License-Identifier: MIT
#include "floor_window.h"

#include "expected.h"

#include <QApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QRandomGenerator>

TFloorBoard::TFloorBoard(QWidget* parent)
    : QWidget(parent)
    , Image(320, 320, QImage::Format_RGB32)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    Image.fill(Qt::white);
}

void TFloorBoard::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), Image, event->rect());
}

TFloorWindow::TFloorWindow()
{
    setWindowTitle(QStringLiteral("floor"));
    resize(Expected::cWindowSize);
    move(Expected::cWindowPosition);
    Board = new TFloorBoard(this);
    Board->setGeometry(QRect(Expected::cBoardOrigin, QSize(Expected::cBoardSize, Expected::cBoardSize)));
    const auto addButton = [this](const Expected::TButton& button) {
        auto* pushButton = new QPushButton(QString::fromLatin1(button.Caption), this);
        pushButton->setGeometry(button.Geometry);
        return pushButton;
    };
    StartStop = addButton(Expected::cByTimer);
    addButton(Expected::cButton1);
    addButton(Expected::cButton2);
    QPushButton* quit = addButton(Expected::cQuit);

    Timer.setInterval(Expected::cTickPeriod);
    Timer.setTimerType(Qt::PreciseTimer);
    connect(&Timer, &QTimer::timeout, this, &TFloorWindow::Tick);
    connect(StartStop, &QPushButton::clicked, this, [this] {
        if (Timer.isActive()) {
            Timer.stop();
            StartStop->setText(QStringLiteral("Start Timer"));
        } else {
            Timer.start();
            StartStop->setText(QStringLiteral("Stop Timer"));
        }
    });
    connect(quit, &QPushButton::clicked, qApp, &QCoreApplication::quit);
    DrawAll();
}

void TFloorWindow::Square(QPoint corner, QRgb colour)
{
    for (int c = 0; c < Expected::cLEDSize; ++c)
        for (int r = 0; r < Expected::cLEDSize; ++r)
            Board->Image.setPixel(corner.x() + c, corner.y() + r, colour);
}

void TFloorWindow::DrawAll()
{
    for (const Expected::TLED& led : Expected::cStartBoard)
        Square(led.Corner, 0xFF000000u | led.Colour);
    Board->update();
}

void TFloorWindow::Tick()
{
    const QRgb colour = qRgb(QRandomGenerator::global()->bounded(255),
                             QRandomGenerator::global()->bounded(255),
                             QRandomGenerator::global()->bounded(255));
    const QPoint at = Expected::cStartBoard[std::size_t(fNext)].Corner;
    fNext = (fNext + 2) % 16;
    Square(at, colour);
    Board->update(QRect(at, QSize(Expected::cLEDSize, Expected::cLEDSize)));
}
