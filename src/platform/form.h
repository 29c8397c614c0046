// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QKeyEvent;
class QShowEvent;

// The base of the program's windows. Its two signals are the window's own
// events; a window's layout binds them to its handlers, as it binds the
// clicks of its buttons.
//
// As on the program's own platform, Return and Enter press the focused push
// button, as Space does. Shown, the window asks the window system for at
// least the size that its controls take.
class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    // The window's position on the screen, one coordinate at a time.
    void SetTop(int top) { move(x(), top); }
    void SetLeft(int left) { move(left, y()); }

signals:
    // Once, when the window has been built from its layout.
    void created();
    // Whenever the window is shown, but not when it comes back from being
    // minimised: the window system only uncovers it then.
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool PressFocusedButton(QKeyEvent* event);
};
