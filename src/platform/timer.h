// SPDX-License-Identifier: MIT
#pragma once

#include <QBasicTimer>
#include <QWidget>

class QTimerEvent;

// A timer that sits in a window's layout beside the controls, so that its
// tick is bound to a handler there like a click. It is never shown.
//
// Enabled says whether it ticks. The widget's own enabled flag has nothing
// to do with that, so its setters are hidden here.
class TTimer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)

public:
    explicit TTimer(QWidget* parent = nullptr);

    bool Enabled() const { return fTimer.isActive(); }
    // Enabling starts a new period; disabling stops further ticks.
    void SetEnabled(bool enabled);

    int Interval() const { return fInterval; }
    // A timer that ticks starts a new period of the new length.
    void SetInterval(int milliseconds);

    void setEnabled(bool) = delete;
    void setDisabled(bool) = delete;

signals:
    void timeout();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Start();

    // The control's own timer: each of its events is a tick, with no timer
    // object and no signal between it and timeout().
    QBasicTimer fTimer;
    int fInterval = 0;
};
