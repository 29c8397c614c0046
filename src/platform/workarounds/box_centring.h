// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>

class QShowEvent;

// A message box centred on the window it belongs to, by its inside, at the
// size it is shown with, and kept on that window's screen. Why Qt's own
// centring is not enough, and until when: box_centring.cpp.
class TCentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override;
};
