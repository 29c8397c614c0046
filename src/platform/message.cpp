// SPDX-License-Identifier: MIT
#include "message.h"

#include "application.h"

#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>

#include <exception>

namespace {

// A message box centred on the window it belongs to. Qt centres a box on
// its owner too, but allows for the window frame by a guess (a caption of
// 40 pixels, a border of 10) wherever the frame has no border at its sides
// or no window manager draws one, and then the box stands off the middle.
// So once Qt has laid the text out and sized the box, the box's inside is
// centred on the owner's, at the size it is shown with.
class TMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (event->spontaneous() || !parentWidget())
            return;
        const QWidget& owner = *parentWidget()->window();
        QRect area(QPoint(), size());
        area.moveCenter(owner.geometry().center());
        // Kept on the owner's screen, with as much of the frame as the
        // window system has told of by now.
        if (const QScreen* screen = owner.screen()) {
            const QRect inside = geometry();
            const QRect frame = frameGeometry();
            const QMargins border(inside.left() - frame.left(), inside.top() - frame.top(),
                                  frame.right() - inside.right(), frame.bottom() - inside.bottom());
            const QRect available = screen->availableGeometry().marginsRemoved(border);
            area.moveLeft(qBound(available.left(), area.left(), available.right() + 1 - area.width()));
            area.moveTop(qBound(available.top(), area.top(), available.bottom() + 1 - area.height()));
        }
        setGeometry(area);
    }
};

void ShowBox(QMessageBox::Icon icon, const QString& text)
{
    const QString title = Application ? Application->Title() : QString();
    // Owned by, and centred on, the program's window that the user is at;
    // when none is active (there may be no window manager to make one so,
    // or another program is in front), the main window.
    QPointer<QWidget> owner = QApplication::activeWindow();
    if (!owner && Application)
        owner = Application->MainForm();
    TMessageBox box(icon, title, text, QMessageBox::Ok, owner);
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
