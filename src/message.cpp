#include "message.h"

#include "application.h"

#include <QMessageBox>
#include <QScreen>

namespace {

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
    QWidget* owner = QApplication::activeWindow();
    if (!owner && Application)
        owner = Application->MainForm();
    QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
    if (owner)
        CentreOn(box, *owner);
    box.exec();
}

} // namespace

void ShowMessage(const QString& text)
{
    ShowBox(QMessageBox::NoIcon, text);
}

void ShowException(const std::exception& error)
{
    ShowBox(QMessageBox::Critical, QString::fromLocal8Bit(error.what()));
}
