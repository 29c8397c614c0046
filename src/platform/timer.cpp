// SPDX-License-Identifier: MIT
#include "timer.h"

#include <QTimerEvent>

TTimer::TTimer(QWidget* parent)
    : QWidget(parent)
{
    hide();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled)
        Start();
    else
        fTimer.stop();
}

void TTimer::SetInterval(int milliseconds)
{
    fInterval = milliseconds;
    if (fTimer.isActive())
        Start();
}

// Starting a timer that runs starts it afresh. The period is kept to the
// millisecond, not rounded to save wake-ups.
void TTimer::Start()
{
    fTimer.start(fInterval, Qt::PreciseTimer, this);
}

void TTimer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != fTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    emit timeout();
}
