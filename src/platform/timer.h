// SPDX-License-Identifier: MIT
#pragma once

#include <QTimer>
#include <QWidget>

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

    int Interval() const { return fTimer.interval(); }
    void SetInterval(int milliseconds);

    void setEnabled(bool) = delete;
    void setDisabled(bool) = delete;

signals:
    void timeout();

private:
    // A child of the control, so that it can be found and looked at.
    QTimer fTimer;
};
