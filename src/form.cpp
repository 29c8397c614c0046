/*
 * Emits shown when the program shows the form, not the window system.
 */
#include "form.h"

#include <QShowEvent>

TForm::TForm(QWidget* parent)
    : QWidget(parent)
{
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        emit shown();
}
