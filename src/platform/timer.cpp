// SPDX-License-Identifier: MIT
#include "timer.h"

TTimer::TTimer(QWidget* parent)
    : QWidget(parent)
    , fTimer(this)
{
    hide();
    // The period is kept to the millisecond, not rounded to save wake-ups.
    fTimer.setTimerType(Qt::PreciseTimer);
    connect(&fTimer, &QTimer::timeout, this, &TTimer::timeout);
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled)
        fTimer.start();
    else
        fTimer.stop();
}

void TTimer::SetInterval(int milliseconds)
{
    fTimer.setInterval(milliseconds);
}
