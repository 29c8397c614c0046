#include "floor_window.h"

#include <QApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QRandomGenerator>

namespace {

const QPoint cRing[8] = {{150, 15}, {245, 50}, {290, 150}, {245, 255},
                         {150, 285}, {60, 255}, {15, 150}, {60, 50}};

} // namespace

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
    resize(550, 443);
    move(20, 20);
    Board = new TFloorBoard(this);
    Board->setGeometry(16, 16, 320, 320);
    StartStop = new QPushButton(QStringLiteral("Start Timer"), this);
    StartStop->setGeometry(16, 368, 115, 25);
    (new QPushButton(QStringLiteral("Button1"), this))->setGeometry(136, 368, 75, 25);
    (new QPushButton(QStringLiteral("Button2"), this))->setGeometry(216, 368, 75, 25);
    auto* quit = new QPushButton(QStringLiteral("Quit"), this);
    quit->setGeometry(296, 368, 75, 25);

    Timer.setInterval(100);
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

void TFloorWindow::Square(int x, int y, QRgb colour)
{
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 9; ++r)
            Board->Image.setPixel(x + c, y + r, colour);
}

void TFloorWindow::DrawAll()
{
    for (int i = 0; i < 8; ++i)
        Square(cRing[i].x(), cRing[i].y(), i == 0 ? qRgb(0, 128, 0) : qRgb(0, 0, 0));
    Square(150, 150, qRgb(255, 0, 0));
    Board->update();
}

void TFloorWindow::Tick()
{
    const QRgb colour = qRgb(QRandomGenerator::global()->bounded(255),
                             QRandomGenerator::global()->bounded(255),
                             QRandomGenerator::global()->bounded(255));
    const QPoint at = cRing[fNext];
    fNext = (fNext + 1) % 8;
    Square(at.x(), at.y(), colour);
    Board->update(at.x(), at.y(), 9, 9);
}
