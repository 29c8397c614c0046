// SPDX-License-Identifier: MIT
#include "message.h"

#include "application.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

namespace {

// The box answers only to keys pressed while it is open. A key held down
// from before repeats into it, and a repeated Return would close it the
// moment it shows (a repeated Space, Qt's buttons ignore already).
class TKeyRepeatFilter : public QObject {
public:
    explicit TKeyRepeatFilter(const QWidget& box)
        : fBox(box)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            return false;
        const auto* widget = qobject_cast<const QWidget*>(watched);
        return widget && widget->window() == &fBox;
    }

private:
    const QWidget& fBox;
};

// Centred on the owner and kept on its screen. Left to itself, Qt allows
// for a title bar of its own guessing where no window manager draws one,
// and sets the box 40 pixels above the middle.
void CentreOn(QMessageBox& box, const QWidget& owner)
{
    box.adjustSize();
    QRect area(QPoint(), box.size());
    area.moveCenter(owner.geometry().center());
    if (const QScreen* screen = owner.screen()) {
        const QRect available = screen->availableGeometry();
        area.moveLeft(qBound(available.left(), area.left(), available.right() + 1 - area.width()));
        area.moveTop(qBound(available.top(), area.top(), available.bottom() + 1 - area.height()));
    }
    box.setGeometry(area);
}

void ShowBox(QMessageBox::Icon icon, const QString& text)
{
    const QString title = Application ? Application->Title() : QString();
    // Owned by, and centred on, the program's window that the user is at;
    // when none is active (there may be no window manager to make one so,
    // or another program is in front), the main window.
    QPointer<QWidget> owner = QApplication::activeWindow();
    if (!owner && Application)
        owner = Application->MainForm();
    QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
    if (owner)
        CentreOn(box, *owner);
    TKeyRepeatFilter repeats(box);
    QApplication::instance()->installEventFilter(&repeats);
    box.exec();
    // The keyboard goes back to the owner. A window manager would see to
    // that; without one, it would be left with no window at all.
    if (owner)
        owner->activateWindow();
}

} // namespace

void ShowMessage(const QString& text)
{
    ShowBox(QMessageBox::NoIcon, text);
}

void ShowException(const std::exception& error, const QString& outcome)
{
    QString text = QString::fromLocal8Bit(error.what());
    if (!outcome.isEmpty())
        text += QStringLiteral("\n\n") + outcome;
    ShowBox(QMessageBox::Critical, text);
}
