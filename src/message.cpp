#include "message.h"

#include "application.h"

#include <QMessageBox>

namespace {

void ShowBox(QMessageBox::Icon icon, const QString& text)
{
    const QString title = Application ? Application->Title() : QString();
    QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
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
