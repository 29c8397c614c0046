// SPDX-License-Identifier: MIT
#include "message.h"

#include "application.h"
#include "platform/workarounds/box_centring.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <exception>

namespace {

void ShowBox(QMessageBox::Icon icon, const QString& text)
{
    const QString title = Application ? Application->Title() : QString();
    // Owned by, and centred on, the program's window that the user is at;
    // when none is active (there may be no window manager to make one so,
    // or another program is in front), the main window.
    QPointer<QWidget> owner = QApplication::activeWindow();
    if (!owner && Application)
        owner = Application->MainForm();
    TCentredMessageBox box(icon, title, text, QMessageBox::Ok, owner);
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
