// SPDX-License-Identifier: MIT
#include "form.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRect>
#include <QShowEvent>

TForm::TForm(QWidget* parent)
    : QWidget(parent)
{
}

void TForm::showEvent(QShowEvent* event)
{
    // However a window manager or compositor sizes the window, it is not to
    // cut a control off: the window asks for at least the extent of its
    // controls, with the margin they keep at the top left also at the
    // bottom right. It is shown only after this, with the request.
    const QRect controls = childrenRect();
    if (controls.isValid())
        setMinimumSize(controls.right() + 1 + controls.left(), controls.bottom() + 1 + controls.top());
    QWidget::showEvent(event);
    if (!event->spontaneous())
        emit shown();
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    if (!PressFocusedButton(event))
        QWidget::keyPressEvent(event);
}

void TForm::keyReleaseEvent(QKeyEvent* event)
{
    if (!PressFocusedButton(event))
        QWidget::keyReleaseEvent(event);
}

// A push button outside a dialog leaves Return and Enter to its window.
// The window hands them back to it as Space, so that they press it just as
// Space does: down while the key is held, clicked once when it is let go,
// however long the key repeats, and not at all by a release alone, such as
// that of the Return that closed a message box.
//
// A message box closes on the press of Return, and the window system may
// then hand the key's release to no window at all. Qt, having seen no
// release, marks the key's next press as a repeat; while the button is not
// down, such a press is the first of its own.
bool TForm::PressFocusedButton(QKeyEvent* event)
{
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!button || !enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const bool repeat = event->isAutoRepeat() && button->isDown();
    QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
    QCoreApplication::sendEvent(button, &space);
    return true;
}
